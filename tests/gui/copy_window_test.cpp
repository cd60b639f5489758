// The copy window's start: the folder it shows when its settings hold a folder
// that is gone, none at all, or a place value that stops its creation early.
#include <QDir>
#include <QLabel>
#include <QtTest>

#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "windows/CopyTargetWindow.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"

using vantor::testing::CurrentFolderGuard;
using vantor::testing::TempFolder;

namespace {

std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

char driveOf(const std::string& folder)
{
    return vantor::DriveTable::System().driveOf(folder);
}

}  // namespace

class CopyWindowTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settings;
    // The process runs in a folder of its own, so that each start folder is visible.
    std::unique_ptr<TempFolder> current;
    std::unique_ptr<CurrentFolderGuard> inCurrent;

    void store(const char* key, const std::string& value)
    {
        vantor::ProfileFile(SettingsFilePath()).WriteString("CopyForm_1", key, value);
    }

    // The window as start-up creates it: construction, then its creation handler,
    // whose error goes to the error box.
    std::unique_ptr<CopyTargetWindow> createWindow()
    {
        auto window = std::make_unique<CopyTargetWindow>();
        RunGuarded([&] { window->restoreSettings(); });
        return window;
    }

private slots:
    void init()
    {
        dialogs.clear();
        SetDialogs(&dialogs);
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
        current = std::make_unique<TempFolder>();
        current->write("in current.txt", "c");
        inCurrent = std::make_unique<CurrentFolderGuard>(current->path());
    }

    void cleanup()
    {
        inCurrent.reset();
        current.reset();
        SetSettingsFolderForTesting("");
        settings.reset();
        SetDialogs(nullptr);
    }

    void missingSavedFolderFallsBack_data()
    {
        QTest::addColumn<QString>("folder");   // "deleted" or "none"
        QTest::addColumn<QString>("drive");
        QTest::addColumn<bool>("portable");
        for (const bool portable : {false, true}) {
            const char* mode = portable ? "portable" : "installed";
            QTest::addRow("%s, deleted folder", mode) << "deleted" << "c" << portable;
            QTest::addRow("%s, deleted folder, missing drive", mode) << "deleted" << "q" << portable;
            QTest::addRow("%s, nothing stored", mode) << "none" << "" << portable;
        }
    }

    void missingSavedFolderFallsBack()
    {
        QFETCH(QString, folder);
        QFETCH(QString, drive);
        QFETCH(bool, portable);
        SetSettingsFolderForTesting(settings->path(), portable);
        if (folder == QLatin1String("deleted")) {
            const std::string gone = TempFolder().path();   // removed at once
            QVERIFY(!vantor::FolderExists(gone));
            store("Directory2", gone);
        }
        if (!drive.isEmpty())
            store("Drive2", drive.toStdString());

        auto window = createWindow();
        QVERIFY(dialogs.errors.empty());
        // The executable's folder only for a program in its own folder: an installed
        // program's folder (/usr/bin) must never become the copy target.
        const std::string expected = portable ? withoutTrailingSlash(vantor::ExecutableFolder())
                                              : withoutTrailingSlash(QDir::homePath().toStdString());
        QVERIFY(expected != current->path());
        QCOMPARE(window->targetFolder(), expected);
        QCOMPARE(window->fileList->directory(), expected);
        QCOMPARE(window->driveBox->drive(), driveOf(expected));
    }

    void storedFolderIsKept()
    {
        TempFolder target;
        target.write("a.txt", "a");
        SetSettingsFolderForTesting(settings->path(), false);
        store("Directory2", target.path());
        auto window = createWindow();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(window->targetFolder(), target.path());
        QCOMPARE(window->fileList->names(), std::vector<std::string>{"a.txt"});
    }

    void brokenPlaceStartsAtTheCurrentFolder_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty fields") << "," << "'' is not a valid integer value";
        QTest::newRow("word") << "abc" << "'abc' is not a valid integer value";
        QTest::newRow("bad width") << "1,2,3,x" << "'x' is not a valid integer value";
    }

    void brokenPlaceStartsAtTheCurrentFolder()
    {
        QFETCH(QString, place);
        QFETCH(QString, error);
        TempFolder stored;   // never reached: the creation stops at the place
        store("fCopy", place.toStdString());
        store("Directory2", stored.path());

        auto window = createWindow();
        QCOMPARE(dialogs.errors, std::vector<std::string>{error.toStdString()});
        // The lists show the process's current folder, as before the settings are
        // read: the user can browse, and a copy run has that folder as its target.
        QCOMPARE(window->targetFolder(), current->path());
        QCOMPARE(window->fileList->directory(), current->path());
        QCOMPARE(window->fileList->names(), std::vector<std::string>{"in current.txt"});
        QCOMPARE(window->driveBox->drive(), driveOf(current->path()));
        QVERIFY2(window->summaryLabel->text().contains(QStringLiteral("1 files")), qPrintable(window->summaryLabel->text()));
        QVERIFY(window->folderList->count() > 0);

        // Browsing works from there.
        const std::string sub = current->makeFolder("sub");
        window->folderList->setDirectory(sub);
        window->folderChanged();
        QCOMPARE(window->targetFolder(), sub);
    }
};

QTEST_MAIN(CopyWindowTest)
#include "copy_window_test.moc"
