// Faults around the real program: a full disk and a settings folder that cannot
// be made when the main window closes, hostile settings files at start-up, memory
// that runs out in a batch run, and a run that the user interrupts by pressing OK
// again or closing windows while events are let through.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <random>

#include "RecordingDialogs.h"
#include "SmallDisk.h"
#include "FailingAllocations.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::ReadAll;
using vantor::testing::SmallDisk;
using vantor::testing::LargeAllocationsFail;
using vantor::testing::TempFolder;
using vantor::testing::PressOk;
using vantor::testing::Choose;
using vantor::testing::OpenFolder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
constexpr auto Entries = vantor::testing::EntryNames;

namespace {


// Sets an environment variable for the lifetime of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Boxes that let events through while they are up, as real modal boxes do, and
// run what the test gives them then, as a user acting behind the box would.
class EventfulDialogs : public RecordingDialogs {
public:
    std::function<void()> duringMessage;
    std::function<void()> duringQuestion;

    void showMessage(const std::string& text) override
    {
        RecordingDialogs::showMessage(text);
        QCoreApplication::processEvents();
        if (duringMessage)
            duringMessage();
    }
    bool askYesNo(const std::string& question) override
    {
        const bool answer = RecordingDialogs::askYesNo(question);
        QCoreApplication::processEvents();
        if (duringQuestion)
            duringQuestion();
        return answer;
    }
};

// One row of the hostile settings files: what is in settings.ini at start-up,
// the error boxes that start-up shows, and the whole file expected after the main
// window closed, built from the values the save wrote (drive, folder, label and
// geometry, read back from the file).
struct SavedValues {
    std::string drive, directory, labels, geometry;
};

struct HostileCase {
    const char* name;
    std::function<std::string()> content;
    Names startErrors;
    std::function<void(MainWindow&)> checkStart;
    std::function<std::string(const std::string& before, const SavedValues& saved)> after;
};

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string Keys(const SavedValues& saved, bool withGeometry = true)
{
    std::string text = "Drive=" + saved.drive + "\r\nDirectory=" + saved.directory + "\r\n";
    text += "Lbls=" + saved.labels + "\r\n";
    if (withGeometry)
        text += "fFiles=" + saved.geometry + "\r\n";
    return text;
}

const std::vector<HostileCase>& HostileCases()
{
    static const std::vector<HostileCase> cases = {
        {"binary garbage",
         [] {
             std::mt19937 generator(20240607);
             std::string bytes(64 * 1024, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(generator() & 0xFF);
             // Brackets could make section headers by chance; the garbage stays garbage.
             std::replace(bytes.begin(), bytes.end(), '[', '(');
             return bytes;
         },
         {},
         [](MainWindow& form) { QCOMPARE(form.labelBox->currentText(), QStringLiteral("*.*")); },
         [](const std::string& before, const SavedValues& saved) {
             const char* end = before.back() == '\n' ? "" : before.back() == '\r' ? "\n" : "\r\n";
             return before + end + "[MainForm]\r\n" + Keys(saved);
         }},
        {"a file of 50 MB",
         [] {
             return "[Big]\r\n" + Repeat("key=a value of some fifty bytes to fill the file\r\n", 1000000)
                    + "[MainForm]\r\nfFiles=10,20,30,40\r\n";
         },
         {},
         [](MainWindow& form) { QCOMPARE(form.frameGeometry().topLeft(), QPoint(20, 10)); },
         [](const std::string& before, const SavedValues& saved) {
             return before.substr(0, before.size() - std::strlen("10,20,30,40\r\n")) + saved.geometry + "\r\n"
                    + Keys(saved, false);
         }},
        {"a value of 100,000 characters",
         [] {
             return "[MainForm]\r\nLbls=" + std::string(100000, 'a') + "\r\n[Keep]\r\nLong=" + std::string(100000, 'b')
                    + "\r\n";
         },
         {},
         [](MainWindow& form) {
             // Values are read up to 2047 characters.
             QCOMPARE(form.labelBox->currentText(), QString(2047, QLatin1Char('a')));
         },
         [](const std::string&, const SavedValues& saved) {
             return "[MainForm]\r\nLbls=" + std::string(2047, 'a') + "\r\nDrive=" + saved.drive + "\r\nDirectory="
                    + saved.directory + "\r\nfFiles=" + saved.geometry + "\r\n[Keep]\r\nLong="
                    + std::string(100000, 'b') + "\r\n";
         }},
        {"a geometry of 100,000 digits",
         [] { return "[MainForm]\r\nfFiles=" + std::string(100000, '1') + "\r\n"; },
         {"'" + std::string(2047, '1') + "' is not a valid integer value"},
         {},
         [](const std::string&, const SavedValues& saved) {
             return "[MainForm]\r\nfFiles=" + saved.geometry + "\r\n" + Keys(saved, false);
         }},
        {"duplicate sections and keys",
         [] {
             return std::string("[MainForm]\r\nfFiles=bad\r\nfFiles=1,2,3,4\r\n[Form3_1]\r\nfMemo=1,2,x,4\r\n"
                                "[mainform]\r\nDrive=q\r\nfFiles=5,6,7,8\r\n");
         },
         // The first section and the first key win, in the main window and the viewer.
         {"'bad' is not a valid integer value", "'x' is not a valid integer value"},
         [](MainWindow& form) {
             QCOMPARE(form.frameGeometry().topLeft(), QPoint(0, 2));
             QCOMPARE(form.labelBox->currentText(), QString());   // the creation stopped at the geometry
         },
         // Sections of one name count as one: "Drive" is found in the second copy
         // and changed there; the missing keys go to the end of the first.
         [](const std::string&, const SavedValues& saved) {
             return "[MainForm]\r\nfFiles=" + saved.geometry + "\r\nfFiles=1,2,3,4\r\nDirectory=" + saved.directory
                    + "\r\nLbls=\r\n[Form3_1]\r\nfMemo=1,2,x,4\r\n[mainform]\r\nDrive=" + saved.drive
                    + "\r\nfFiles=5,6,7,8\r\n";
         }},
        {"missing closing bracket",
         [] { return std::string("[MainForm\r\nfFiles=7,8,9,10\r\nLbls=*.txt\r\n[Other]\r\nx=1\r\n"); },
         {},
         [](MainWindow& form) {
             QCOMPARE(form.frameGeometry().topLeft(), QPoint(8, 7));
             QCOMPARE(form.labelBox->currentText(), QStringLiteral("*.txt"));
         },
         [](const std::string&, const SavedValues& saved) {
             return "[MainForm\r\nfFiles=" + saved.geometry + "\r\nLbls=*.txt\r\nDrive=" + saved.drive
                    + "\r\nDirectory=" + saved.directory + "\r\n[Other]\r\nx=1\r\n";
         }},
        {"carriage returns alone",
         // Lines end at line feeds: the whole file is one header line of "MainForm".
         [] { return std::string("[MainForm]\rfFiles=5,6,7,8\rLbls=*.bat\r[Other]\rx=1\r"); },
         {},
         [](MainWindow& form) {
             QCOMPARE(form.frameGeometry().topLeft(), QPoint(0, 2));
             QCOMPARE(form.labelBox->currentText(), QStringLiteral("*.*"));
         },
         [](const std::string& before, const SavedValues& saved) { return before + "\n" + Keys(saved); }},
        {"bad geometry in every window",
         [] {
             return std::string("[MainForm]\r\nfFiles=abc\r\n[Form3_1]\r\nfMemo=1,2,3\r\n[CopyForm_1]\r\nfCopy=,\r\n");
         },
         {"'abc' is not a valid integer value", "'' is not a valid integer value", "'' is not a valid integer value"},
         {},
         [](const std::string&, const SavedValues& saved) {
             return "[MainForm]\r\nfFiles=" + saved.geometry + "\r\n" + Keys(saved, false)
                    + "[Form3_1]\r\nfMemo=1,2,3\r\n[CopyForm_1]\r\nfCopy=,\r\n";
         }},
    };
    return cases;
}

}  // namespace

// Called on the GUI thread while a timed message is shown, once.
std::function<void()> duringTimedMessage;

void TimedMessageShown(QAccessibleEvent*)
{
    if (duringTimedMessage)
        std::exchange(duringTimedMessage, nullptr)();
}

class FaultsTest : public QObject {
    Q_OBJECT

private:
    void atFirstTimedMessage(std::function<void()> action)
    {
        duringTimedMessage = std::move(action);
        SetMessageAccessibilityUpdateForTesting(&TimedMessageShown);
    }

    EventfulDialogs dialogs;
    std::unique_ptr<TempFolder> settings;
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<ProgramWindows> windows;

    void startProgram()
    {
        windows = std::make_unique<ProgramWindows>();
        // A test program carries no version block: the About box says so at start.
        auto& errors = dialogs.errors;
        errors.erase(std::remove(errors.begin(), errors.end(), "Fixed file info not available"), errors.end());
        windows->main->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows->main));
    }




    std::string settingsFile() const { return settings->file("settings.ini"); }

    SavedValues savedValues() const
    {
        const vantor::ProfileFile file(settingsFile());
        return {file.ReadString("MainForm", "Drive", "<missing>"), file.ReadString("MainForm", "Directory", "<missing>"),
                file.ReadString("MainForm", "Lbls", "<missing>"), file.ReadString("MainForm", "fFiles", "<missing>")};
    }

private slots:
    void initTestCase() { vantor::UseSystemLocale(); }

    void init()
    {
        dialogs.clear();
        dialogs.duringMessage = nullptr;
        dialogs.duringQuestion = nullptr;
        SetDialogs(&dialogs);
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
        folder = std::make_unique<TempFolder>();
    }

    void cleanup()
    {
        SetMessageAccessibilityUpdateForTesting(nullptr);
        duringTimedMessage = nullptr;
        windows.reset();
        SetDialogs(nullptr);
        SetSettingsFolderForTesting("");
        folder.reset();
        settings.reset();
    }

    // -----------------------------------------------------------------------
    // The settings write at close.

    void fullDiskAtCloseShowsTheErrorAndStillCloses()
    {
        const std::string disk = settings->makeFolder("disk");
        SmallDisk small(disk, "size=8k");
        if (!small.mounted())
            QSKIP("mounting a small tmpfs needs root");
        SetSettingsFolderForTesting(disk);
        const std::string path = disk + "/settings.ini";
        const std::string old = "[MainForm]\r\nLbls=*.txt\r\n[Pad]\r\nx=" + std::string(6000, 'x') + "\r\n";
        std::ofstream(path, std::ios::binary) << old;
        QCOMPARE(ReadAll(path), old);

        startProgram();
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(windows->main->labelBox->currentText(), QStringLiteral("*.txt"));
        QVERIFY(windows->main->close());
        QVERIFY(!windows->main->isVisible());
        QCOMPARE(dialogs.errors, Names{"Unable to write to " + path});
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(Entries(disk), Names{"settings.ini"});
    }

    void settingsFolderThatCannotBeMade_data()
    {
        QTest::addColumn<bool>("readOnlyParent");
        // Below a plain file nothing can be made, not even by root.
        QTest::newRow("under a plain file") << false;
        QTest::newRow("in a read-only folder") << true;
    }

    void settingsFolderThatCannotBeMade()
    {
        QFETCH(bool, readOnlyParent);
        if (readOnlyParent && geteuid() == 0)
            QSKIP("root writes into a read-only folder; the plain-file row is the root-proof case");
        TempFolder user;
        const std::string blocker = user.write("blocker", "plain file");
        std::string config = blocker + "/config";
        if (readOnlyParent) {
            config = user.makeFolder("readonly") + "/config";
            QCOMPARE(chmod(user.file("readonly").c_str(), 0555), 0);
        }
        EnvironmentValue home("HOME", user.makeFolder("home"));
        EnvironmentValue xdg("XDG_CONFIG_HOME", config);
        SetSettingsFolderForTesting("");   // the main window's creation chooses it

        startProgram();
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors[0].c_str());
        QCOMPARE(SettingsFolder(), config + "/Brenta/Vantor/");
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(config)));
        QCOMPARE(windows->main->labelBox->currentText(), QStringLiteral("*.*"));
        QCOMPARE(windows->main->labelBox->count(), 16);

        QVERIFY(windows->main->close());
        QVERIFY(!windows->main->isVisible());
        QCOMPARE(dialogs.errors, Names{"Unable to write to " + config + "/Brenta/Vantor/settings.ini"});
        QCOMPARE(ReadAll(blocker), std::string("plain file"));
        chmod(user.file("readonly").c_str(), 0755);
    }

    // -----------------------------------------------------------------------
    // Hostile settings files: the program starts, shows the conversion error of a
    // bad geometry field, and writes its keys back without damaging other lines.

    void hostileSettingsFiles_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < HostileCases().size(); ++i)
            QTest::newRow(HostileCases()[i].name) << static_cast<int>(i);
    }

    void hostileSettingsFiles()
    {
        QFETCH(int, row);
        const HostileCase& c = HostileCases()[static_cast<std::size_t>(row)];
        const std::string before = c.content();
        std::ofstream(settingsFile(), std::ios::binary) << before;
        QCOMPARE(fs::file_size(settingsFile()), before.size());

        startProgram();
        QCOMPARE(dialogs.errors, c.startErrors);
        if (c.startErrors.empty())
            QCOMPARE(windows->main->labelBox->count(), 16);   // the creation went to its end
        if (c.checkStart)
            c.checkStart(*windows->main);
        if (QTest::currentTestFailed())
            return;
        dialogs.errors.clear();

        QVERIFY(windows->main->close());
        QVERIFY(!windows->main->isVisible());
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors[0].c_str());
        const SavedValues saved = savedValues();
        QCOMPARE(saved.geometry, std::to_string(windows->main->frameGeometry().top()) + ","
                                     + std::to_string(windows->main->frameGeometry().left()) + ",627,391");
        QCOMPARE(saved.directory, windows->main->fileList->directory());
        const std::string after = ReadAll(settingsFile());
        const std::string expected = c.after(before, saved);
        if (after != expected) {
            std::size_t at = 0;
            while (at < after.size() && at < expected.size() && after[at] == expected[at])
                ++at;
            QFAIL(qPrintable(QStringLiteral("first difference at byte %1 of %2 (expected %3 bytes)")
                                 .arg(at).arg(after.size()).arg(expected.size())));
        }
        QCOMPARE(Entries(settings->path()), Names{"settings.ini"});
    }

    void settingsFileThatIsAPipeNeitherHangsNorIsReplaced()
    {
        QCOMPARE(mkfifo(settingsFile().c_str(), 0644), 0);
        startProgram();   // a read of the pipe would wait here for ever
        QVERIFY(dialogs.errors.empty());
        QVERIFY(windows->main->close());
        QCOMPARE(dialogs.errors, Names{"Unable to write to " + settingsFile()});
        struct stat info {};
        QCOMPARE(lstat(settingsFile().c_str(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    // -----------------------------------------------------------------------
    // Memory that runs out.

    void anEscapingBadAllocBecomesTheErrorBox()
    {
        QVERIFY(!RunGuarded([] { throw std::bad_alloc(); }));
        QCOMPARE(dialogs.errors, Names{"Out of memory"});
    }

    void exhaustedMemoryInARunNamesTheFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("Replace String") << "rbReplace";
        QTest::newRow("Number of Line") << "rbNumbers";
    }

    void exhaustedMemoryInARunNamesTheFile()
    {
        QFETCH(QString, option);
        startProgram();
        const std::string original = std::string(8 * 1024 * 1024, 'x') + " cat\n";
        const std::string path = folder->write("big.txt", original);
        folder->write("later.txt", "cat\n");
        OpenFolder(*windows->main, folder->path());
        auto* button = windows->main->findChild<QRadioButton*>(option);
        QVERIFY(button);
        Choose(button);
        windows->main->searchField->setText(QStringLiteral("cat"));
        windows->replaceDialog->oldTextField->setText(QStringLiteral("cat"));
        windows->replaceDialog->newTextField->setText(QStringLiteral("dog"));
        {
            LargeAllocationsFail failing(1024 * 1024);
            PressOk(*windows->main);
        }
        QCOMPARE(dialogs.errors, Names{"Out of memory while processing file \"" + path + "\""});
        // The run ended at that file: the later one is untouched, nothing is half-written.
        QCOMPARE(ReadAll(path), original);
        QCOMPARE(ReadAll(folder->file("later.txt")), std::string("cat\n"));
        QCOMPARE(Entries(folder->path()), (Names{"big.txt", "later.txt"}));
        // With memory back the same run goes through.
        dialogs.errors.clear();
        PressOk(*windows->main);
        QVERIFY(dialogs.errors.empty());
    }

    // -----------------------------------------------------------------------
    // A run interrupted by the user. The run goes on on a worker thread; the
    // window answers meanwhile. Clicks are made while the run waits for its first
    // timed message, so that the place of the interruption is known.

    void okDuringARunCancelsItAfterTheFileAtHand()
    {
        startProgram();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            folder->write(name, std::string("hit ") + name + "\n");
        OpenFolder(*windows->main, folder->path());
        Choose(windows->main->optionButton(Option::NumberOfLine));
        windows->main->searchField->setText(QStringLiteral("hit"));
        int clicks = 0;
        connect(windows->main->okButton, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        // Number of Line shows a timed message after each file.
        atFirstTimedMessage([this] {
            QCOMPARE(windows->main->okButton->text(), QStringLiteral("&Cancel"));
            windows->main->okButton->click();
            windows->viewer->close();
        });
        PressOk(*windows->main);
        QCOMPARE(clicks, 2);
        QVERIFY(dialogs.errors.empty());
        // The file at hand was finished; the next ones were not begun.
        QCOMPARE(windows->viewer->lines(), QStringList{QStringLiteral("1: hit a.txt")});
        QVERIFY(!windows->viewer->isVisible());
        QVERIFY(vantor::ProfileFile(settingsFile()).ReadString("Form3_1", "fMemo", "") != "");
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Task performed (cancelled)"));
        QCOMPARE(windows->main->okButton->text(), QStringLiteral("&OK"));
    }

    // Closing the main window during a run cancels the run first; the window
    // closes and writes its settings once the run has ended.
    void closingTheWindowsDuringACopyCancelsItFirst()
    {
        startProgram();
        TempFolder target;
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            folder->write(name, std::string("new ") + name);
        target.write("1.txt", "kept");
        OpenFolder(*windows->main, folder->path());
        Choose(windows->main->optionButton(Option::CopyFiles));
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
        bool closedAtOnce = true;
        // "* Fresh file found, no copy *" for 1.txt.
        atFirstTimedMessage([this, &closedAtOnce] {
            windows->copyWindow->close();
            closedAtOnce = windows->main->close();
            QVERIFY(windows->main->isVisible());   // until the run has ended
        });
        PressOk(*windows->main);
        QVERIFY(!closedAtOnce);
        QVERIFY(dialogs.errors.empty());
        QVERIFY(!windows->main->isVisible());
        QVERIFY(!windows->copyWindow->isVisible());
        QCOMPARE(Entries(target.path()), Names{"1.txt"});
        QCOMPARE(ReadAll(target.file("1.txt")), std::string("kept"));
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("* 0 files copied * (cancelled)"));
        // The timed message goes with the program: a box tells that the copy stopped.
        QCOMPARE(dialogs.messages,
                 std::vector<std::string>{"The copy stopped as the window closed: 0 files were copied."});
        // Both windows wrote their settings when they closed.
        QCOMPARE(vantor::ProfileFile(settingsFile()).ReadString("MainForm", "Directory", ""), folder->path());
        QCOMPARE(vantor::ProfileFile(settingsFile()).ReadString("CopyForm_1", "Directory2", ""), target.path());
    }

    // Cancel in the middle of a copy: the copy window lists what is in its folder
    // now, and its summary line counts the same files; a copy that ends by itself
    // leaves no box behind.
    void cancelDuringACopyRenewsTheCopyWindowsCount()
    {
        startProgram();
        TempFolder target;
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            folder->write(name, std::string("new ") + name);
        target.write("2.txt", "kept");
        OpenFolder(*windows->main, folder->path());
        Choose(windows->main->optionButton(Option::CopyFiles));
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
        QCOMPARE(windows->copyWindow->summaryLabel->text(), QStringLiteral("1 files  (0 KB)"));
        // "* Fresh file found, no copy *" for 2.txt, after 1.txt was copied.
        atFirstTimedMessage([this] { windows->main->okButton->click(); });
        PressOk(*windows->main);
        QCOMPARE(Entries(target.path()), (Names{"1.txt", "2.txt"}));
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("* 1 files copied * (cancelled)"));
        QCOMPARE(windows->copyWindow->fileList->count(), 2);
        QCOMPARE(windows->copyWindow->summaryLabel->text(), QStringLiteral("2 files  (0 KB)"));
        QVERIFY(dialogs.messages.empty());
    }

    // Choosing another option while a run goes on must not change what the run
    // does to the remaining files: a switch to Delete or Replace String in the
    // middle of a search would otherwise delete or rewrite without the question.
    void choosingAnotherOptionDuringARunDoesNotChangeTheRun_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Number of Line, then Delete") << "rbNumbers" << "rbDelete";
        QTest::newRow("Number of Line, then File Names LowerCase") << "rbNumbers" << "rbLower";
        QTest::newRow("Copy, then Replace String") << "rbCopy" << "rbReplace";
    }

    void choosingAnotherOptionDuringARunDoesNotChangeTheRun()
    {
        QFETCH(QString, running);
        QFETCH(QString, chosen);
        startProgram();
        TempFolder target;
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            folder->write(name, std::string("hit ") + name + "\n");
        target.write("A.TXT", "present");   // the copy shows a timed message for it
        OpenFolder(*windows->main, folder->path());
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
        windows->replaceDialog->oldTextField->setText(QStringLiteral("hit"));
        windows->replaceDialog->newTextField->setText(QStringLiteral("gone"));
        Choose(windows->main->findChild<QRadioButton*>(running));
        windows->main->searchField->setText(QStringLiteral("hit"));
        QRadioButton* other = windows->main->findChild<QRadioButton*>(chosen);
        bool duringRun = false;
        atFirstTimedMessage([this, other, &duringRun] {
            duringRun = windows->main->runInProgress();
            other->click();
        });
        PressOk(*windows->main);
        QVERIFY(duringRun);
        QVERIFY(other->isChecked());   // the click was let through
        QVERIFY(dialogs.errors.empty());
        QVERIFY(dialogs.questions.empty());
        QCOMPARE(Entries(folder->path()), (Names{"A.TXT", "B.TXT", "C.TXT"}));
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            QCOMPARE(ReadAll(folder->file(name)), std::string("hit ") + name + "\n");
        if (running == QStringLiteral("rbNumbers")) {
            QCOMPARE(windows->viewer->lines(), (QStringList{QStringLiteral("1: hit A.TXT"), QStringLiteral("1: hit B.TXT"),
                                                  QStringLiteral("1: hit C.TXT")}));
        } else {
            QCOMPARE(Entries(target.path()), (Names{"A.TXT", "B.TXT", "C.TXT"}));
            QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("* 2 files copied *"));
        }
    }

    // OK (now Cancel) pressed while the question or a "No success: " box is up:
    // the box is answered first, and the run stops before the next file.
    void cancelBehindTheQuestionAndTheNoSuccessBox_data()
    {
        QTest::addColumn<bool>("atQuestion");
        QTest::addColumn<Names>("remaining");
        QTest::addColumn<Names>("messages");
        QTest::newRow("at the question") << true << Names{"a.txt", "b.txt", "c.txt"} << Names{};
        QTest::newRow("at the No success box") << false << Names{"b.txt", "c.txt"} << Names{"No success: b.txt"};
    }

    void cancelBehindTheQuestionAndTheNoSuccessBox()
    {
        QFETCH(bool, atQuestion);
        QFETCH(Names, remaining);
        QFETCH(Names, messages);
        startProgram();
        folder->write("a.txt", "a");
        const std::string readOnly = folder->write("b.txt", "read-only");
        QCOMPARE(chmod(readOnly.c_str(), 0444), 0);
        folder->write("c.txt", "c");
        OpenFolder(*windows->main, folder->path());
        Choose(windows->main->optionButton(Option::DeleteFiles));
        int clicks = 0;
        connect(windows->main->okButton, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        (atQuestion ? dialogs.duringQuestion : dialogs.duringMessage) = [this] { windows->main->okButton->click(); };
        PressOk(*windows->main);
        QCOMPARE(clicks, 2);
        QCOMPARE(dialogs.questions, Names{"Delete all Selected Files?"});
        QCOMPARE(dialogs.messages, messages);
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(Entries(folder->path()), remaining);
        QCOMPARE(ReadAll(readOnly), std::string("read-only"));
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Task performed (cancelled)"));
        chmod(readOnly.c_str(), 0644);
    }
};

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
