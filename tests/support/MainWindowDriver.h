#pragma once
// Driving the real main window as a user would, for the widget tests: open a
// folder, choose an option, type, press OK and wait for the run's end.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <string>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"

namespace vantor::testing {

// Creates the windows with the test's settings folder and dialogs and shows the
// main window.
inline void ShowMainWindow(GuiDialogs* dialogs, const std::string& settingsFolder)
{
    SetSettingsFolderForTesting(settingsFolder);
    SetDialogs(dialogs);
    CreateForms();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
}

inline void CloseMainWindow()
{
    DestroyForms();
    SetDialogs(nullptr);
}

// As a click in the folder list does.
inline void OpenFolder(const std::string& path)
{
    MainForm->folderList->setDirectory(path);
    MainForm->folderChanged();
}

// The file list and the summary line read the folder again.
inline void RefreshList()
{
    MainForm->fileList->reread();
    MainForm->folderChanged();
}

// A click on the option's round button.
inline void Choose(QRadioButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
    QVERIFY(option->isChecked());
}

// Replaces the field's text by typing.
inline void TypeText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Runs go on a worker thread: their end is awaited here.
inline void WaitForRun()
{
    QTRY_VERIFY_WITH_TIMEOUT(!MainForm->runInProgress(), 60000);
}

inline void PressOk()
{
    QTest::mouseClick(MainForm->okButton, Qt::LeftButton);
    WaitForRun();
}

}  // namespace vantor::testing
