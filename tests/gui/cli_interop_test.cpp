// The window and vantor-batch share the undo history and the saved jobs: a run
// made from the shell is undone by the window's Undo and the other way round; a
// job saved in the window runs from the shell and loads back into the window; a
// job changed outside the program is refused by name in both.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "MainWindowDriver.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "operations/Jobs.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"

using vantor::Option;
using vantor::testing::Choose;
using vantor::testing::CloseMainWindow;
using vantor::testing::EntryNames;
using vantor::testing::OpenFolder;
using vantor::testing::ReadAll;
using vantor::testing::RefreshList;
using vantor::testing::ShowMainWindow;
using vantor::testing::TempFolder;
using vantor::testing::WaitForRun;
namespace fs = std::filesystem;

namespace {

// The outcome of one run of the batch program. A status of -1 stands for a run that timed out,
// could not start or crashed, so a comparison with the exit codes 0, 1 or 2 used below cannot pass
// by accident.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

}  // namespace

// One main window serves all the tests, while each test gets a new folder, an empty undo history
// and no jobs file. A test acts on one side, window or shell, and checks the effect on the other;
// the two meet only on disk, in the folder worked on and in the settings and state folders below
// 'home'. The window's option, search text and switches outlive a test, so tests that change the
// option go back to FindInFiles at their end.
class CliInteropTest : public QObject {
    Q_OBJECT

private:
    // The window is given a pointer to this object, and members are destroyed in reverse order, so
    // it has to stay declared before 'windows'. Tests queue replies in it beforehand and read the
    // recorded questions and errors afterwards.
    RecordingDialogs dialogs;
    TempFolder home;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> folder;

    // This path becomes XDG_CONFIG_HOME for the child process, while the window is handed
    // settingsFolder() directly. Both must lead to the same place, or the two sides would keep
    // separate jobs.
    std::string config() const { return home.path() + "/config"; }
    // The trailing slash matters: callers append "jobs.txt" without adding one.
    std::string settingsFolder() const { return config() + "/Brenta/Vantor/"; }

    // Runs the batch program to its end and collects what it printed. The child inherits this
    // process's environment, including the folders set in initTestCase. The call blocks the
    // window's thread, so the window handles no events until the shell run is over.
    Finished batch(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(VANTOR_BATCH), arguments);
        Finished finished;
        // On a timeout, or when the program cannot start, the default result goes back with both
        // texts empty. Leaving the function destroys the QProcess, which kills a child that is
        // still running.
        if (!process.waitForFinished(30000))
            return finished;
        // The exit code means something only after a normal exit; a crash is reported as -1.
        finished.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        finished.out = QString::fromUtf8(process.readAllStandardOutput());
        finished.err = QString::fromUtf8(process.readAllStandardError());
        return finished;
    }

    // Opens the Jobs menu and chooses the entry at 'path' (a top entry, or a
    // submenu and one of its entries), as a click would.
    void chooseFromJobsMenu(const QStringList& path)
    {
        // A failed QVERIFY inside the lambda returns from the lambda only, not from this function.
        // This flag carries the outcome out to the check after the click.
        bool chosen = false;
        // The timer has to be set before the click, because the click does not return while the
        // menu is open. The timer then fires in the event loop that the open menu runs.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (int depth = 0; depth < path.size(); ++depth) {
                QAction* found = nullptr;
                // Texts are compared as they stand, mnemonic sign included, so callers write
                // "&Save Job..." and not "Save Job...".
                for (QAction* action : menu->actions())
                    if (action->text() == path[depth])
                        found = action;
                QVERIFY2(found != nullptr, qPrintable(path[depth]));
                QVERIFY(found->isEnabled());
                // The key presses below go to the menu's active entry, so the wanted one is made
                // active first.
                menu->setActiveAction(found);
                if (depth + 1 < path.size()) {
                    QTest::keyClick(menu, Qt::Key_Right);   // opens the submenu
                    // The next step of the path is looked up among the submenu's entries: for
                    // {"&Load Job", "from the menu"} the second round searches the Load menu.
                    menu = found->menu();
                    QVERIFY(menu != nullptr);
                } else {
                    // Set before the key press, which runs the entry's handler. It shows that the
                    // entry was reached, not that its action worked; callers check the effect
                    // themselves.
                    chosen = true;
                    QTest::keyClick(menu, Qt::Key_Return);
                }
            }
        });
        // A failed check above leaves the menu open: closed after a while, so the test
        // fails instead of hanging.
        QTimer::singleShot(5000, this, [] {
            // The active popup is the innermost one, so the loop closes a submenu first and then
            // the menu that opened it.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        QTest::mouseClick(windows->main->jobsButton, Qt::LeftButton);
        QVERIFY(chosen);
    }

    // The run is not finished when the click returns; without the wait, callers would compare file
    // names too early.
    void pressOk()
    {
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        WaitForRun(*windows->main);
    }

private slots:
    void initTestCase()
    {
        // The window and the program it starts find the same folders.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config()));
        // The undo history lies below the state folder; init() empties it there before each test.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(home.path() + "/state"));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.path() + "/data"));
        fs::create_directories(settingsFolder());
        // Comes last, when the environment is set and the settings folder exists, since the window
        // lives on through all the tests with what it finds here.
        ShowMainWindow(windows, &dialogs, settingsFolder());
    }

    // Closes the window while the dialogs and the home folder still exist, instead of leaving that
    // to the destruction of the members.
    void cleanupTestCase() { CloseMainWindow(windows); }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        folder->write("Alpha.TXT", "alpha\nbeta\n");
        folder->write("BETA.txt", "Beta line\n");
        folder->write("gamma.md", "gamma\n");
        // Opened after the three files are written, so that the first listing holds them all;
        // later tests select by position in it.
        OpenFolder(*windows->main, folder->path());
        // An earlier test may have left the label empty or at a narrower pattern such as "*.md".
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        windows->main->labelChanged();
        // An empty history: its folder is the window's for the whole test.
        fs::remove_all(home.path() + "/state/Brenta/Vantor/undo");
        fs::create_directories(home.path() + "/state/Brenta/Vantor/undo");
        // Does nothing when there is no file. The file vanishes while the window is open, yet
        // later tests expect exact lists of job names, so names from earlier tests must not linger
        // in the window.
        fs::remove(settingsFolder() + "jobs.txt");
    }

    void cleanup()
    {
        // An error box raised anywhere in a test fails it here, so the tests need no check of
        // their own. The inner condition guards front(), which must not be called on an empty
        // vector.
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        // The window moves to another folder before the one it shows is deleted.
        OpenFolder(*windows->main, home.path());
        folder.reset();
    }

    void aShellRunIsUndoneInTheWindow()
    {
        // "--yes" makes the command carry out its changes. Two files are renamed; "gamma.md" is in
        // lower case already.
        const Finished run = batch({"lower", "--yes", QString::fromStdString(folder->path())});
        QCOMPARE(run.status, 0);
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.md"}));
        // The window's Undo takes the history as it is now.
        windows->main->undoClicked();
        WaitForRun(*windows->main);
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"Alpha.TXT", "BETA.txt", "gamma.md"}));
        // The history held just the shell's run, so undoing it leaves nothing. The next call
        // checks that the shell agrees: status 1 means there was nothing to undo, whereas a
        // refused job gives 2.
        QVERIFY(!windows->main->undoButton->isEnabled());
        const Finished again = batch({"undo"});
        QCOMPARE(again.status, 1);
        QCOMPARE(again.err, QStringLiteral("Nothing to undo\n"));
    }

    void aWindowRunIsUndoneFromTheShell()
    {
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        pressOk();
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.md"}));
        // Listing must leave the history as it is, since the plain "undo" that follows still has
        // to find the run.
        const Finished list = batch({"undo", "--list"});
        QCOMPARE(list.status, 0);
        QVERIFY2(list.out.contains(QStringLiteral("2 names changed to lower case")), qPrintable(list.out));
        const Finished undo = batch({"undo"});
        QCOMPARE(undo.status, 0);
        QCOMPARE(undo.out, QStringLiteral("Undone: 2 names changed to lower case\n"));
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"Alpha.TXT", "BETA.txt", "gamma.md"}));
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void aJobSavedInTheWindowRunsFromTheShell()
    {
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->setText(QStringLiteral("BETA"));
        // Alpha.TXT has "beta" on its second line, so only the label keeps it out of the result.
        // The search for "BETA" finding "Beta line" also shows that case is ignored.
        windows->main->labelBox->setEditText(QStringLiteral("*.txt"));
        windows->main->labelChanged();
        windows->main->saveJob("beta in text");
        const Finished run = batch({"--job", "beta in text", "--format", "json"});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);   // BETA.txt's line, the summary; Alpha.TXT does not take part under "*.txt"
        QCOMPARE(lines[0], QStringLiteral("{\"type\":\"match\",\"file\":\"BETA.txt\",\"line\":1,\"text\":\"Beta line\"}"));
        QVERIFY(lines[1].startsWith(QStringLiteral("{\"type\":\"summary\",\"command\":\"find\"")));

        // A changing job chosen by hand: the selection is the job's.
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        // The label is emptied so that the job takes its files from the selection and not from a
        // pattern.
        windows->main->labelBox->setEditText(QString());
        windows->main->fileList->setSelected(0, true);   // Alpha.TXT
        windows->main->saveJob("lower the first");
        // Without "--yes" a changing job only tells what it would do. Alpha.TXT must keep its name
        // here, or the second run would find no such file.
        const Finished preview = batch({"--job", "lower the first"});
        QCOMPARE(preview.status, 0);
        QCOMPARE(preview.out, QStringLiteral("would-rename: Alpha.TXT -> alpha.txt\n"));
        const Finished made = batch({"--job", "lower the first", "--yes"});
        QCOMPARE(made.status, 0);
        // Names sort by character code, capitals first, so "BETA.txt" now stands before
        // "alpha.txt".
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"BETA.txt", "alpha.txt", "gamma.md"}));
        const Finished jobs = batch({"jobs"});
        QCOMPARE(jobs.out, QString::fromStdString("beta in text\tfind\t" + folder->path() + "\nlower the first\tlower\t"
                                                  + folder->path() + "\n"));
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void aJobLoadsBackIntoTheWindow()
    {
        // A third folder, different from the job's own and from 'home', so that a wrong folder in
        // the copy window cannot be mistaken for the target.
        TempFolder target;
        Choose(windows->main->optionButton(Option::ReplaceString));
        windows->replaceDialog->oldTextField->setText(QStringLiteral("alpha"));
        // The spaces at both ends must survive the way through the jobs file.
        windows->replaceDialog->newTextField->setText(QStringLiteral(" omega "));
        windows->replaceDialog->caseBox->setChecked(true);
        windows->main->labelBox->setEditText(QStringLiteral("*.md"));
        windows->main->saveJob("replace");
        Choose(windows->main->optionButton(Option::CopyFiles));
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
        windows->main->saveJob("copy");

        // Everything else set otherwise, then the jobs loaded back.
        Choose(windows->main->optionButton(Option::FindInFiles));
        // Once the fields are cleared and the window has moved to 'home', the values checked below
        // can only have come from the loaded job.
        windows->replaceDialog->oldTextField->clear();
        windows->replaceDialog->newTextField->clear();
        windows->replaceDialog->caseBox->setChecked(false);
        OpenFolder(*windows->main, home.path());
        windows->main->loadJob("replace");
        QVERIFY(windows->main->optionButton(Option::ReplaceString)->isChecked());
        QCOMPARE(windows->main->folder(), folder->path());
        QCOMPARE(windows->main->labelBox->currentText(), QStringLiteral("*.md"));
        QCOMPARE(windows->replaceDialog->oldText(), std::string("alpha"));
        QCOMPARE(windows->replaceDialog->newText(), std::string(" omega "));
        QVERIFY(windows->replaceDialog->caseInsignificant());

        // Moves the copy window off the target first, so that loading the job has to bring it
        // back.
        windows->copyWindow->folderList->setDirectory(home.path());
        windows->copyWindow->folderChanged();
        windows->main->loadJob("copy");
        QVERIFY(windows->main->optionButton(Option::CopyFiles)->isChecked());
        QCOMPARE(windows->copyWindow->targetFolder(), target.path());

        // Deleted: gone from the file and from the shell's list.
        windows->main->deleteJob("replace");
        QCOMPARE(windows->main->savedJobNames(), std::vector<std::string>{"copy"});
        QCOMPARE(batch({"jobs"}).out, QString::fromStdString("copy\tcopy\t" + folder->path() + "\n"));
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->copyWindow->hide();
    }

    void aJobKeepsThePatternSwitchesAndTheTree()
    {
        fs::create_directories(folder->path() + "/sub");
        fs::create_directories(folder->path() + "/build");
        folder->write("sub/deep.txt", "beta=2\n");
        // Matches the pattern as well: it would turn into "9=beta" if the job lost its excluded
        // folder.
        folder->write("build/out.txt", "beta=9\n");
        Choose(windows->main->optionButton(Option::ReplaceString));
        // In "beta=2" the first group takes "beta" and the second "2", so "$2=$1" gives "2=beta".
        // The three files at the top hold no "=" and stay untouched.
        windows->replaceDialog->oldTextField->setText(QStringLiteral("(\\w+)=(\\d)"));
        windows->replaceDialog->newTextField->setText(QStringLiteral("$2=$1"));
        windows->replaceDialog->setPatternSwitches({.wholeWord = false, .regularExpression = true});
        windows->main->setTreeScope({.excludedFolders = "build", .useIgnoreFiles = false});
        windows->main->subfoldersBox->setChecked(true);
        QVERIFY(windows->main->fileList->subfolders());
        windows->main->saveJob("tree");

        // Run from the shell: the tree below the folder, the build folder left out.
        const Finished run = batch({"--job", "tree", "--yes"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("rewritten: sub/deep.txt\n"));
        QCOMPARE(ReadAll(folder->file("sub/deep.txt")), std::string("2=beta\n"));
        QCOMPARE(ReadAll(folder->file("build/out.txt")), std::string("beta=9\n"));

        // A search with the whole-word switch and no tree.
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->setText(QStringLiteral("beta"));
        windows->main->wholeWordButton->setChecked(true);
        windows->main->subfoldersBox->setChecked(false);
        windows->main->saveJob("word");
        // Reads the file itself and not what the program makes of it; the tabs at both ends make
        // sure that whole fields match.
        QVERIFY(ReadAll(settingsFolder() + "jobs.txt").find("\tword\t1\tcheck\t") != std::string::npos);

        // Everything else set otherwise, then loaded back.
        windows->main->wholeWordButton->setChecked(false);
        // Switches and tree scope go back to their defaults, so that the regular expression and
        // "build" checked below must come from the job.
        windows->replaceDialog->setPatternSwitches({});
        windows->main->setTreeScope({});
        windows->main->loadJob("tree");
        QVERIFY(windows->main->optionButton(Option::ReplaceString)->isChecked());
        // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(windows->replaceDialog->patternSwitches(),
                 (vantor::PatternSwitches{.wholeWord = false, .regularExpression = true}));
        QVERIFY(windows->main->subfoldersBox->isChecked());
        QVERIFY(windows->main->fileList->subfolders());
        QCOMPARE(windows->main->treeScope().excludedFolders, std::string("build"));
        windows->main->fileList->waitForListing();   // the tree is read in the background
        std::vector<std::string> listed;
        for (int index = 0; index < windows->main->fileList->count(); ++index)
            listed.push_back(windows->main->fileList->name(index));
        // Files below the folder are listed with their relative path; build/out.txt is missing
        // because "build" is left out.
        QCOMPARE(listed, (std::vector<std::string>{"Alpha.TXT", "BETA.txt", "gamma.md", "sub/deep.txt"}));

        // Loaded straight after "tree", so this job has to switch the subfolders off again.
        windows->main->loadJob("word");
        QVERIFY(windows->main->optionButton(Option::FindInFiles)->isChecked());
        QVERIFY(windows->main->wholeWordButton->isChecked());
        QVERIFY(!windows->main->subfoldersBox->isChecked());
        QVERIFY(!windows->main->fileList->subfolders());
        // The window's own folders to leave out stay when a job has no tree.
        QCOMPARE(windows->main->treeScope().excludedFolders, std::string("build"));

        // init() resets neither the whole-word switch nor the tree scope, so they are put back
        // here for the tests that follow.
        windows->main->wholeWordButton->setChecked(false);
        windows->main->setTreeScope({});
    }

    void aJobWhoseFilesAreGoneSaysWhich()
    {
        Choose(windows->main->optionButton(Option::DeleteFiles));
        windows->main->labelBox->setEditText(QString());
        // Position 2 relies on the sorted listing of the three files from init().
        windows->main->fileList->setSelected(2, true);   // gamma.md
        windows->main->saveJob("delete gamma");
        fs::remove(folder->file("gamma.md"));
        // Caught by hand because the message is checked too: it has to name the missing file.
        try {
            windows->main->loadJob("delete gamma");
            QFAIL("no error");
        } catch (const vantor::VantorError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("The file \"gamma.md\" is no longer in the folder"));
        }
        // The shell refuses the same job even with "--yes", in words of its own.
        const Finished run = batch({"--job", "delete gamma", "--yes"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("no file 'gamma.md'")), qPrintable(run.err));
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void theJobsMenuSavesLoadsAndDeletes()
    {
        Choose(windows->main->optionButton(Option::NumberOfLine));
        windows->main->searchField->setText(QStringLiteral("gamma"));
        // Queues the reply to one question for a name. The second Save below finds no reply left,
        // which counts as Cancel.
        dialogs.texts.push_back(std::string("from the menu"));
        chooseFromJobsMenu({QStringLiteral("&Save Job...")});
        QCOMPARE(dialogs.textQuestions, std::vector<std::string>{"Name of the job:"});
        QCOMPARE(windows->main->savedJobNames(), std::vector<std::string>{"from the menu"});
        // Cancelled: nothing saved.
        chooseFromJobsMenu({QStringLiteral("&Save Job...")});
        QCOMPARE(windows->main->savedJobNames(), std::vector<std::string>{"from the menu"});

        // Option and search text are changed first, so that loading the job has a visible effect.
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->clear();
        chooseFromJobsMenu({QStringLiteral("&Load Job"), QStringLiteral("from the menu")});
        QVERIFY(windows->main->optionButton(Option::NumberOfLine)->isChecked());
        QCOMPARE(windows->main->searchField->text(), QStringLiteral("gamma"));

        // Answers the first confirmation with No, so the job stays. The second Delete has no
        // queued answer and goes through.
        dialogs.answers.push_back(false);
        chooseFromJobsMenu({QStringLiteral("&Delete Job"), QStringLiteral("from the menu")});
        QCOMPARE(windows->main->savedJobNames(), std::vector<std::string>{"from the menu"});
        chooseFromJobsMenu({QStringLiteral("&Delete Job"), QStringLiteral("from the menu")});
        QCOMPARE(dialogs.questions.back(), std::string("Delete the job \"from the menu\"?"));
        QVERIFY(windows->main->savedJobNames().empty());
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void aJobChangedOutsideIsRefusedByName()
    {
        Choose(windows->main->optionButton(Option::DeleteFiles));
        windows->main->labelBox->setEditText(QStringLiteral("*.md"));
        windows->main->saveJob("tidy");
        const std::string path = settingsFolder() + "jobs.txt";
        std::string text = ReadAll(path);
        const std::size_t at = text.find("*.md");
        QVERIFY(at != std::string::npos);
        // Widens a deleting job from "*.md", which takes gamma.md alone, to a pattern that takes
        // all three files. The names compared at the end show that none was deleted.
        text.replace(at, 4, "*.*");
        // The temporary stream is closed at the end of this statement, so the changed text is on
        // disk before the job is loaded.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

        // Window and shell give the same sentence; the shell only puts its program name in front.
        const std::string expected = "The job \"tidy\" in \"" + path + "\" was changed outside Vantor and is not used";
        QVERIFY_THROWS_EXCEPTION(vantor::JobFileError, windows->main->loadJob("tidy"));
        try {
            windows->main->savedJobNames();
        } catch (const vantor::JobFileError& error) {
            QCOMPARE(std::string(error.what()), expected);
        }
        // Saving another job would write the changed one over: refused, file kept.
        QVERIFY_THROWS_EXCEPTION(vantor::JobFileError, windows->main->saveJob("other"));
        QCOMPARE(ReadAll(path), text);
        const Finished run = batch({"--job", "tidy", "--yes"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QString::fromStdString("vantor-batch: " + expected + "\n"));
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"Alpha.TXT", "BETA.txt", "gamma.md"}));
        Choose(windows->main->optionButton(Option::FindInFiles));
    }
};

// Supplies main(), which runs the test slots in the order of their declaration. The include after
// it is needed because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(CliInteropTest)
#include "cli_interop_test.moc"
