// The main window's settings: what its creation restores from settings.ini and
// what closing it writes back, on a temporary settings folder.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QCheckBox>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/LeftoverBackups.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/Drives.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveComboBox.h"
#include "widgets/FileListBox.h"

using vantor::testing::CurrentFolderGuard;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;

namespace {

const char* const kMissing = "<missing>";

std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string executableFolder()
{
    return withoutTrailingSlash(vantor::ExecutableFolder());
}

// Outside portable mode a window without a usable folder starts in the home folder
// (HOME points into the build tree under ctest).
std::string homeFolder()
{
    return withoutTrailingSlash(QDir::homePath().toStdString());
}

char driveOf(const std::string& folder)
{
    return vantor::DriveTable::System().driveOf(folder);
}

}  // namespace

class StartupSettingsTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settingsFolder;
    // The process starts in a folder other than the executable's, so that
    // restoring a folder is visible.
    std::unique_ptr<TempFolder> startFolder;
    std::unique_ptr<CurrentFolderGuard> inStartFolder;

    std::string settingsFile() const { return SettingsFilePath(); }

    std::string setting(const char* key) const
    {
        return vantor::ProfileFile(settingsFile()).ReadString("MainForm", key, kMissing);
    }

    void store(const char* key, const std::string& value)
    {
        vantor::ProfileFile(settingsFile()).WriteString("MainForm", key, value);
    }

    // Creates the window as start-up does: construction, then the creation
    // handler, whose error goes to the error box.
    std::unique_ptr<MainWindow> createForm()
    {
        auto form = std::make_unique<MainWindow>();
        RunGuarded([&] { form->restoreSettings(); });
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("main window not exposed");
        return form;
    }

private slots:
    void init()
    {
        dialogs.clear();
        SetDialogs(&dialogs);
        settingsFolder = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settingsFolder->path());
        startFolder = std::make_unique<TempFolder>();
        inStartFolder = std::make_unique<CurrentFolderGuard>(startFolder->path());
    }

    void cleanup()
    {
        inStartFolder.reset();
        startFolder.reset();
        settingsFolder.reset();
        SetDialogs(nullptr);
    }

    void firstRunOpensAsDesignedAndWritesItsSettings()
    {
        QVERIFY(!vantor::FileExists(settingsFile()));
        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(form->frameGeometry(), QRect(0, 2, 391, 627));
        QCOMPARE(form->windowTitle(), QStringLiteral("Vantor"));
        QVERIFY(homeFolder() != executableFolder());
        QCOMPARE(form->driveBox->drive(), driveOf(homeFolder()));
        QCOMPARE(form->folder(), homeFolder());
        QCOMPARE(form->fileList->directory(), homeFolder());
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.*"));
        QCOMPARE(form->fileList->label(), std::string("*.*"));
        QCOMPARE(form->labelBox->count(), 16);
        // The folder changed from the start folder, so the summary line was made.
        QVERIFY(form->summaryLabel->text().contains(QStringLiteral(" files  (")));

        form->close();
        QVERIFY(dialogs.errors.empty());
        QVERIFY(!form->isVisible());
        QCOMPARE(setting("Drive"), std::string(1, driveOf(homeFolder())));
        QVERIFY(std::islower(static_cast<unsigned char>(setting("Drive")[0])));
        QCOMPARE(setting("Directory"), homeFolder());
        QCOMPARE(setting("Lbls"), std::string("*.*"));
        QCOMPARE(setting("fFiles"), std::string("2,0,627,391"));

        // The keys come in the order of the save.
        const std::string text = ReadAll(settingsFile());
        const auto drive = text.find("Drive=");
        const auto directory = text.find("Directory=");
        const auto labels = text.find("Lbls=");
        const auto geometry = text.find("fFiles=");
        QVERIFY(text.find("[MainForm]") < drive);
        QVERIFY(drive < directory && directory < labels && labels < geometry);
        QVERIFY(geometry != std::string::npos);
    }

    void storedSettingsComeBack()
    {
        TempFolder data;
        data.write("a.txt", "1");
        data.write("b.bat", "2");
        store("Drive", "C");
        store("Directory", data.path());
        store("Lbls", "*.txt");
        store("fFiles", "100,200,300,400");

        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        // Only the place is restored; the size stays the standard one.
        QCOMPARE(form->frameGeometry(), QRect(200, 100, 391, 627));
        QCOMPARE(form->driveBox->drive(), vantor::DriveTable::System().driveOf(data.path()));
        QCOMPARE(form->folder(), data.path());
        QCOMPARE(form->fileList->directory(), data.path());
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.txt"));
        QCOMPARE(form->fileList->names(), std::vector<std::string>{"a.txt"});
        // The label list is filled without replacing the restored label.
        QCOMPARE(form->labelBox->count(), 16);
        QCOMPARE(form->labelBox->itemText(0), QStringLiteral("*.*"));
        QCOMPARE(form->labelBox->itemText(15), QStringLiteral("*.~cfg;*.~dcu;*.~dfm;*.~ddp;*.~dof;*.~dpr;*.~pas"));

        form->close();
        QCOMPARE(setting("fFiles"), std::string("100,200,627,391"));
        QCOMPARE(setting("Directory"), data.path());
        QCOMPARE(setting("Lbls"), std::string("*.txt"));
    }

    // The pattern switches and the review box: "1" is on, anything else off; a
    // switch turned off again is written "0" where its key was.
    void patternSwitchesComeBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("yes") << QStringLiteral("yes") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void patternSwitchesComeBack()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        store("RegularExpression", stored.toStdString());
        vantor::ProfileFile(settingsFile()).WriteString("Replace", "Review", stored.toStdString());
        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(form->regularExpressionButton->isChecked(), on);
        QVERIFY(!form->wholeWordButton->isChecked());
        ReplaceDialog dialog;
        dialog.restoreSettings();
        QCOMPARE(dialog.reviewBox->isChecked(), on);
        QVERIFY(!dialog.wholeWordBox->isChecked() && !dialog.regularExpressionBox->isChecked());
        form->regularExpressionButton->setChecked(false);
        form->close();
        dialog.saveSettings();
        QCOMPARE(setting("RegularExpression"), std::string(stored.isEmpty() ? "" : "0"));
        QCOMPARE(vantor::ProfileFile(settingsFile()).ReadString("Replace", "Review", kMissing),
                 std::string(stored.isEmpty() ? "" : on ? "1" : "0"));
        QCOMPARE(setting("WholeWord"), std::string(kMissing));
    }

    void badGeometryStopsTheCreation_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QPoint>("place");   // frame position after the failure
        // Field 1 (Top) is applied before field 2 fails.
        QTest::newRow("one field") << "100" << "'' is not a valid integer value" << QPoint(0, 100);
        QTest::newRow("word") << "abc,5" << "'abc' is not a valid integer value" << QPoint(0, 2);
        QTest::newRow("decimal") << "7,1.5" << "'1.5' is not a valid integer value" << QPoint(0, 7);
        QTest::newRow("too large") << "1,2147483648" << "'2147483648' is not a valid integer value" << QPoint(0, 1);
    }

    void badGeometryStopsTheCreation()
    {
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QPoint, place);
        TempFolder data;
        data.write("a.txt", "1");
        store("fFiles", value.toStdString());
        store("Directory", data.path());
        store("Lbls", "*.txt");

        auto form = createForm();
        QCOMPARE(dialogs.errors, std::vector<std::string>{error.toStdString()});
        QCOMPARE(form->frameGeometry().topLeft(), place);
        QCOMPARE(form->frameGeometry().size(), QSize(391, 627));
        // Drive, folder and label keep their defaults: the start folder, an empty
        // label, an empty label list, the summary's placeholder caption.
        QCOMPARE(form->folder(), startFolder->path());
        QCOMPARE(form->labelBox->currentText(), QString());
        QCOMPARE(form->labelBox->count(), 0);
        QCOMPARE(form->fileList->label(), std::string("*.*"));
        QCOMPARE(form->summaryLabel->text(), QStringLiteral("Files"));
    }

    void negativePlaceRoundTrips()
    {
        // Checked before the first showing: the offscreen platform pushes shown
        // windows back onto the screen, which a desktop does not.
        store("fFiles", "-10,-20,5,5");
        MainWindow form;
        RunGuarded([&] { form.restoreSettings(); });
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(form.frameGeometry(), QRect(-20, -10, 391, 627));
        form.saveSettings();
        QCOMPARE(setting("fFiles"), std::string("-10,-20,627,391"));
    }

    void unusableStoredValuesFallBack_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("folder");   // "kept", "deleted" or "none"
        QTest::addColumn<bool>("portable");
        for (const bool portable : {false, true}) {
            const char* mode = portable ? "portable" : "installed";
            QTest::addRow("%s, missing drive letter", mode) << "q" << "kept" << portable;
            QTest::addRow("%s, not a letter", mode) << "7" << "kept" << portable;
            QTest::addRow("%s, deleted folder", mode) << "c" << "deleted" << portable;
            QTest::addRow("%s, deleted folder and missing drive", mode) << "q" << "deleted" << portable;
            QTest::addRow("%s, no folder stored", mode) << "" << "none" << portable;
        }
    }

    void unusableStoredValuesFallBack()
    {
        QFETCH(QString, drive);
        QFETCH(QString, folder);
        QFETCH(bool, portable);
        SetSettingsFolderForTesting(settingsFolder->path(), portable);
        auto data = std::make_unique<TempFolder>();
        const std::string stored = data->path();
        if (folder != QLatin1String("kept"))
            data.reset();
        if (!drive.isEmpty())
            store("Drive", drive.toStdString());
        if (folder != QLatin1String("none"))
            store("Directory", stored);

        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        // The executable's folder only for a program in its own folder; an installed
        // program (/usr/bin) must never list or fill its own folder.
        const std::string fallback = portable ? executableFolder() : homeFolder();
        const std::string expected = folder == QLatin1String("kept") ? stored : fallback;
        QCOMPARE(form->folder(), expected);
        QCOMPARE(form->fileList->directory(), expected);
        QCOMPARE(form->driveBox->drive(), driveOf(expected));
        form->close();
        QCOMPARE(setting("Directory"), expected);
    }

    void emptyLabelIsWrittenEmptyAndReadAsAll()
    {
        {
            auto form = createForm();
            form->labelBox->lineEdit()->selectAll();
            QTest::keyClick(form->labelBox->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(form->labelBox->currentText(), QString());
            form->close();
        }
        QCOMPARE(setting("Lbls"), std::string());
        QVERIFY(ReadAll(settingsFile()).find("Lbls=\r\n") != std::string::npos);

        auto form = createForm();
        QCOMPARE(form->labelBox->currentText(), QStringLiteral("*.*"));
        QCOMPARE(form->fileList->label(), std::string("*.*"));
    }

    void minimisedWindowKeepsItsStoredPlace()
    {
        store("fFiles", "5,6,7,8");
        auto form = createForm();
        form->labelBox->setEditText(QStringLiteral("*.bat"));
        form->setWindowState(Qt::WindowMinimized);
        form->close();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(setting("fFiles"), std::string("5,6,7,8"));
        QCOMPARE(setting("Lbls"), std::string("*.bat"));
        QCOMPARE(setting("Directory"), homeFolder());
    }

    void failedWriteIsShownAndTheWindowStillCloses()
    {
        // A settings folder below a plain file cannot be written, not even by root.
        const std::string blocker = settingsFolder->write("blocker", "x");
        SetSettingsFolderForTesting(blocker);
        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(dialogs.errors, std::vector<std::string>{"Unable to write to " + blocker + "/settings.ini"});
        QCOMPARE(ReadAll(blocker), std::string("x"));
    }

    // A folder name with blanks at an end is written in double quotes, which reading
    // removes, so the next start opens the same folder.
    void folderNamesWithBlanksComeBackAtTheNextStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("quoted");   // as written in the file
        QTest::newRow("leading blank (inside the path)") << " lead" << false;
        QTest::newRow("trailing blank") << "trail " << true;
        QTest::newRow("blanks at both ends") << "  both  " << true;
        QTest::newRow("in double quotes itself") << "\"quoted\"" << false;
        QTest::newRow("quotes and a trailing blank") << "\"quoted\" " << true;
        QTest::newRow("inner blank only") << "My Files" << false;
    }

    void folderNamesWithBlanksComeBackAtTheNextStart()
    {
        QFETCH(QString, name);
        QFETCH(bool, quoted);
        TempFolder data;
        const std::string folder = data.path() + "/" + name.toStdString();
        data.write(name.toStdString() + "/a.txt", "1");
        {
            auto form = createForm();
            form->folderList->setDirectory(folder);
            QCOMPARE(form->folder(), folder);
            form->close();
        }
        QVERIFY(dialogs.errors.empty());
        const std::string line = "Directory=" + (quoted ? "\"" + folder + "\"" : folder) + "\r\n";
        QVERIFY2(ReadAll(settingsFile()).find(line) != std::string::npos, ReadAll(settingsFile()).c_str());
        QCOMPARE(setting("Directory"), folder);

        auto form = createForm();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(form->folder(), folder);
        QCOMPARE(form->fileList->names(), std::vector<std::string>{"a.txt"});
    }

    // A folder name holding a line break cannot be stored: that key keeps its old
    // value, the error box says so once, and the other keys are written.
    void folderNameWithALineBreakLeavesOnlyThatKeyUnwritten()
    {
        TempFolder data;
        const std::string folder = data.path() + "/two\nlines";
        data.write("two\nlines/a.txt", "1");
        store("Directory", data.path());
        auto form = createForm();
        QCOMPARE(form->folder(), data.path());
        form->folderList->setDirectory(folder);
        QCOMPARE(form->folder(), folder);
        form->labelBox->setEditText(QStringLiteral("*.bat"));
        form->move(30, 40);
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(dialogs.errors, std::vector<std::string>{"Unable to write to " + settingsFile()});
        QCOMPARE(setting("Directory"), data.path());
        QCOMPARE(setting("Lbls"), std::string("*.bat"));
        QCOMPARE(setting("fFiles"), std::string("40,30,627,391"));
        QCOMPARE(setting("Drive"), std::string(1, form->driveBox->drive()));
        QVERIFY(ReadAll(settingsFile()).find("lines") == std::string::npos);
    }

    void otherSectionsSurviveTheSave()
    {
        vantor::ProfileFile(settingsFile()).WriteString("Form3_1", "fMemo", "1,2,3,4");
        auto form = createForm();
        form->close();
        QCOMPARE(vantor::ProfileFile(settingsFile()).ReadString("Form3_1", "fMemo", kMissing), std::string("1,2,3,4"));
        QCOMPARE(setting("fFiles"), std::string("2,0,627,391"));
    }

    // A rewrite cut short by the end of the program left the original in a backup:
    // the next start says which file and where the original is, and offers to
    // put it back. No keeps the backup and asks no more about it; backups that no
    // rewrite needs (without their record, records being written) are listed with
    // the offer to remove them, and No leaves them too.
    void aBackupLeftByAnUnfinishedRewriteIsReportedOnce()
    {
        TempFolder backups;
        backups.write("backup-17", "the original content\n");
        backups.write("backup-17.origin", "/home/user/notes.txt\n");
        backups.write("backup-18", "a backup without its record: not yet complete\n");
        backups.write("backup-18.part-5", "/home/user/other.txt\n");

        dialogs.answers = {false, false};
        ReportLeftovers({}, {backups.path()});
        QCOMPARE(dialogs.questions.size(), std::size_t(2));
        const std::string& question = dialogs.questions[0];
        QVERIFY2(question.find("\"/home/user/notes.txt\"") != std::string::npos, question.c_str());
        QVERIFY2(question.find("\"" + backups.file("backup-17") + "\"") != std::string::npos, question.c_str());
        QVERIFY2(question.find("Put the original content back now?") != std::string::npos, question.c_str());
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].first, std::string("2 files left behind"));
        QCOMPARE(dialogs.lists[0].second,
                 (std::vector<std::string>{backups.file("backup-18"), backups.file("backup-18.part-5")}));

        // Told once: backup-17 is now a backup without its record, kept.
        dialogs.clear();
        dialogs.answers = {true};
        ReportLeftovers({}, {backups.path()});
        QCOMPARE(dialogs.questions.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].second,
                 (std::vector<std::string>{backups.file("backup-17"), backups.file("backup-18"),
                                           backups.file("backup-18.part-5")}));
        QVERIFY(dialogs.messages.empty());
        QVERIFY(vantor::testing::EntryNames(backups.path()).empty());
    }

    // Yes puts the original content back into the very file, with its old time,
    // and the backup goes; a file that is another one now is left alone.
    void aBackupIsPutBackIntoItsFileOnYes()
    {
        TempFolder backups;
        TempFolder files;
        const std::string notes = files.write("notes.txt", "the new content, cut sh");
        const std::string other = files.write("other.txt", "someone else's file");
        struct stat info {};
        QCOMPARE(::stat(notes.c_str(), &info), 0);
        const long long oldTime = 1'577'836'800'123'456'789LL;   // 2020-01-01
        const auto record = [&](const std::string& path, const struct stat& of) {
            return path + "\n21 " + std::to_string(oldTime) + " " + std::to_string(of.st_dev) + " "
                + std::to_string(of.st_ino) + "\n";
        };
        backups.write("backup-1", "the original content\n");
        backups.write("backup-1.origin", record(notes, info));
        backups.write("backup-2", "not other's content\n");
        struct stat stale = info;
        stale.st_ino += 1000000;   // the record's file is gone; another has its name
        backups.write("backup-2.origin", record(other, stale));

        dialogs.answers = {true, true};
        ReportLeftovers({}, {backups.path()});
        QCOMPARE(ReadAll(notes), std::string("the original content\n"));
        QCOMPARE(::stat(notes.c_str(), &info), 0);
        QCOMPARE(info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec, oldTime);
        QCOMPARE(ReadAll(other), std::string("someone else's file"));
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QVERIFY2(dialogs.messages[0].find("\"" + backups.file("backup-2") + "\"") != std::string::npos,
                 dialogs.messages[0].c_str());
        QCOMPARE(vantor::testing::EntryNames(backups.path()),
                 (std::vector<std::string>{"backup-2", "backup-2.origin"}));
    }

    // The new contents a run left waiting beside their files are found through
    // the run's unfinished journal and removed on Yes; a rewrite going on (its
    // temporary file locked) and a finished run are passed by.
    void temporariesOfARunThatEndedUncleanlyAreListedAndRemoved()
    {
        TempFolder history;
        TempFolder work;
        const std::string crashed = work.makeFolder("crashed");
        const std::string finished = work.makeFolder("finished");
        const auto journal = [&](const std::string& run, const std::string& folder, bool end) {
            history.makeFolder(run);
            history.write(run + "/journal", "vantor-undo\t1\noption\treplace\nfolder\t" + folder
                                                + "\ntime\t0\n" + (end ? "end\n" : ""));
        };
        journal("0000000001", crashed, false);
        journal("0000000002", finished, true);
        work.write("crashed/a.txt", "a");
        const std::string left1 = work.write("crashed/.vantor-rewrite-11", "new a");
        const std::string left2 = work.write("crashed/.vantor-rewrite-12", "new b");
        const std::string live = work.write("crashed/.vantor-rewrite-13", "being written");
        const std::string other = work.write("finished/.vantor-rewrite-14", "not this run's");
        const int held = ::open(live.c_str(), O_RDONLY);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_SH), 0);
        TempFolder backups;

        dialogs.answers = {true};
        ReportLeftovers(history.path(), {backups.path()});
        ::close(held);
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].second, (std::vector<std::string>{left1, left2}));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(left1)));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(left2)));
        QVERIFY(QFileInfo::exists(QString::fromStdString(live)));
        QVERIFY(QFileInfo::exists(QString::fromStdString(other)));
        QCOMPARE(ReadAll(work.file("crashed/a.txt")), std::string("a"));
    }

    // Nothing left behind: no question, and nothing made, not even the folders.
    void aCleanStartAsksNothingAndMakesNothing()
    {
        TempFolder state;
        const std::string backups = state.path() + "/backups";
        ReportLeftovers(state.path() + "/undo", {backups});
        QVERIFY(dialogs.questions.empty());
        QVERIFY(dialogs.messages.empty());
        QVERIFY(vantor::testing::EntryNames(state.path()).empty());
    }
};

QTEST_MAIN(StartupSettingsTest)
#include "startup_settings_test.moc"
