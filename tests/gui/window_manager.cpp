// The windows on a real screen under a real window manager: run-under-openbox.sh
// runs this program on a 1280x1024 virtual screen with openbox, at QT_SCALE_FACTOR 1
// and 2. Once framed, each window has its standard outer size as far as the
// screen's available area holds it, lies within that area, and the settings store
// the outer sizes; at scale 2 the main window gets lower and every control stays
// on the screen.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QComboBox>
#include <QtTest>

#include <memory>
#include <string>

#include "MainWindowDriver.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProfileFile.h"
#include "util/ExtractField.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ResultViewer.h"

using vantor::testing::CloseMainWindow;
using vantor::testing::ShowMainWindow;
using vantor::testing::TempFolder;

namespace {

// "top,left,height,width": the size fields.
QSize StoredSize(const std::string& value)
{
    return QSize(std::stoi(vantor::ExtractField(value, ",", 4, 1)), std::stoi(vantor::ExtractField(value, ",", 3, 1)));
}

bool Framed(const QWidget& window)
{
    return window.frameGeometry().size() != window.size();
}

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;

    QRect available() const { return windows->main->screen()->availableGeometry(); }
    std::string stored(const char* section, const char* key) const
    {
        return vantor::ProfileFile(settings.file("settings.ini")).ReadString(section, key, "");
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ShowMainWindow(windows, &dialogs, settings.path());
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    void mainWindowFitsTheScreen()
    {
        MainWindow& main = *windows->main;
        QTRY_VERIFY_WITH_TIMEOUT(Framed(main), 5000);
        const QSize wanted = QSize(MainWindow::kDesignedWidth, MainWindow::kDesignedHeight).boundedTo(available().size());
        QTRY_COMPARE_WITH_TIMEOUT(main.frameGeometry().size(), wanted, 5000);
        QVERIFY2(available().contains(main.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(main.frameGeometry().x()).arg(main.frameGeometry().y())
                                .arg(main.frameGeometry().width()).arg(main.frameGeometry().height())));
        // Every control is inside the window and on the screen.
        std::vector<QWidget*> controls = {main.driveBox, main.folderList, main.optionGroup, main.searchCaption,
                                          main.searchField, main.fileList, main.selectionHint, main.summaryLabel,
                                          main.labelCaption, main.labelBox, main.closeButton, main.undoButton,
                                          main.selectAllButton, main.okButton};
        for (QRadioButton* option : main.optionButtons())
            controls.push_back(option);
        for (QWidget* control : controls) {
            const QRect inWindow(control->mapTo(&main, QPoint(0, 0)), control->size());
            QVERIFY2(main.rect().contains(inWindow), qPrintable(control->objectName() + control->accessibleName()));
            const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(available().contains(onScreen), qPrintable(control->objectName() + control->accessibleName()));
        }
        QVERIFY(main.folderList->height() >= 60);
        const QRect options(main.optionGroup->mapTo(&main, QPoint(0, 0)), main.optionGroup->size());
        const QRect drive(main.driveBox->mapTo(&main, QPoint(0, 0)), main.driveBox->size());
        QVERIFY(!options.intersects(drive));
        // The window can be made as small as the screen needs, not smaller than its controls.
        const QSize frame = main.frameGeometry().size() - main.size();
        QVERIFY((main.minimumSize() + frame).height() <= available().height());
        // The settings keep the outer size, not the client size with the frame added.
        main.saveSettings();
        QCOMPARE(StoredSize(stored("MainForm", "fFiles")), wanted);
    }

    void secondaryWindowsKeepTheirOuterSizes()
    {
        windows->copyWindow->showWindow();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*windows->copyWindow), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(windows->copyWindow->frameGeometry().size(), QSize(292, 273), 5000);
        QVERIFY(available().contains(windows->copyWindow->frameGeometry()));
        windows->copyWindow->saveSettings();
        QCOMPARE(StoredSize(stored("CopyForm_1", "fCopy")), QSize(292, 273));

        windows->viewer->showViewer();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*windows->viewer), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(windows->viewer->frameGeometry().size(), QSize(395, 337), 5000);
        QVERIFY(available().contains(windows->viewer->frameGeometry()));
        windows->viewer->saveSettings();
        QCOMPARE(StoredSize(stored("Form3_1", "fMemo")), QSize(395, 337));
    }
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager.moc"
