#pragma once
// Driving the real main window as a user would, for the widget tests: open a
// folder, choose an option, type, press OK and wait for the run's end.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <string>

#include "app/Dialogs.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"

namespace vantor::testing {

// Creates the program's windows with the test's settings folder and dialogs and
// shows the main window; the test keeps them in 'windows'.
inline void ShowMainWindow(std::unique_ptr<ProgramWindows>& windows, GuiDialogs* dialogs,
                           const std::string& settingsFolder)
{
    SetSettingsFolderForTesting(settingsFolder);
    SetDialogs(dialogs);
    windows = std::make_unique<ProgramWindows>();
    windows->main->show();
    QVERIFY(QTest::qWaitForWindowExposed(windows->main));
}

inline void CloseMainWindow(std::unique_ptr<ProgramWindows>& windows)
{
    windows.reset();
    SetDialogs(nullptr);
}

// As a click in the folder list does.
inline void OpenFolder(MainWindow& window, const std::string& path)
{
    window.folderList->setDirectory(path);
    window.folderChanged();
}

// The file list and the summary line read the folder again.
inline void RefreshList(MainWindow& window)
{
    window.fileList->reread();
    window.folderChanged();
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
inline void WaitForRun(const MainWindow& window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.runInProgress(), 60000);
}

inline void PressOk(MainWindow& window)
{
    QTest::mouseClick(window.okButton, Qt::LeftButton);
    WaitForRun(window);
}

}  // namespace vantor::testing
