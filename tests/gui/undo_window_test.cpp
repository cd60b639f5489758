// The Undo button in the real main window: its state and hint follow the undo
// history, a press (or Ctrl+Z) takes back the newest run, refusals come in one
// box, and the history is the one on disk, whoever wrote it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RecordingDialogs.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UndoTexts.h"
#include "operations/RunBatch.h"
#include "windows/ReplaceDialog.h"
#include "undo/UndoJournal.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::EntryNames;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::CloseMainWindow;
using vantor::testing::WaitForRun;
using vantor::testing::TypeText;
using vantor::testing::Choose;
using vantor::testing::RefreshList;
using vantor::testing::OpenFolder;
namespace fs = std::filesystem;

class UndoWindowTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    TempFolder state;
    TempFolder data;
    std::unique_ptr<TempFolder> folder;





    void pressOk()
    {
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        WaitForRun(*windows->main);
    }

    void pressUndo()
    {
        QVERIFY(windows->main->undoButton->isEnabled());
        QTest::mouseClick(windows->main->undoButton, Qt::LeftButton);
        WaitForRun(*windows->main);
    }


    std::string history() const { return state.path() + "/Brenta/Vantor/undo"; }
    std::vector<std::string> stateAtStart_;

private slots:
    void initTestCase()
    {
        // The history under a state folder of the test's own; the trash too.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.path()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
        ShowMainWindow(windows, &dialogs, settings.path());
        stateAtStart_ = EntryNames(state.path());
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        OpenFolder(*windows->main, folder->path());
        Choose(windows->main->optionButton(Option::NumberOfLine));
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        // Each test starts from an empty history.
        fs::remove_all(history());
        fs::create_directories(history());
    }

    void cleanup()
    {
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        OpenFolder(*windows->main, settings.path());
        folder.reset();
    }

    // Nothing to undo: disabled, and says so. After a run: enabled, named for
    // the run; after the undo: the folder as before and the button off again.
    void theButtonFollowsTheHistory()
    {
        // Any earlier run of this window ended; the history was emptied since.
        pressOkOnNothing();
        QVERIFY(!windows->main->undoButton->isEnabled());
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Nothing to undo"));
        QCOMPARE(windows->main->undoButton->text(), QStringLiteral("&Undo"));
        QCOMPARE(windows->main->undoButton->accessibleName(), QStringLiteral("Undo"));

        folder->write("Alpha.TXT", "a");
        folder->write("BETA.txt", "b");
        folder->write("gamma.txt", "c");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        pressOk();
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"alpha.txt", "beta.txt", "gamma.txt"}));
        QVERIFY(windows->main->undoButton->isEnabled());
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Undo: 2 names changed to lower case"));

        pressUndo();
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"Alpha.TXT", "BETA.txt", "gamma.txt"}));
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Undone: 2 names changed to lower case"));
        QVERIFY(dialogs.messages.empty());
        QVERIFY(!windows->main->undoButton->isEnabled());
        // The file list shows the names given back.
        QCOMPARE(windows->main->fileList->count(), 3);
        QCOMPARE(QString::fromStdString(windows->main->fileList->name(0)), QStringLiteral("Alpha.TXT"));
    }

    // Two runs: Ctrl+Z takes back the newer, the hint then names the older; a
    // file edited since is left and listed in one box, the rest is undone.
    void ctrlZUndoesNewestFirstAndListsRefusals()
    {
        folder->write("a.txt", "cat one");
        folder->write("b.txt", "cat two");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::FirstLetterUpper));
        pressOk();
        Choose(windows->main->optionButton(Option::ReplaceString));
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("cat"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("dog"));
        pressOk();
        QCOMPARE(ReadAll(folder->file("A.txt")), std::string("dog one"));
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Undo: text replaced in 2 files"));

        // Edited after the run: its newer content must survive the undo.
        {
            std::ofstream(folder->file("B.txt"), std::ios::app) << " and more";
        }
        windows->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(windows->main));
        windows->main->fileList->setFocus();
        // The run keeps B.txt's previous content: asked whether to drop it, No
        // keeps the run for that one file.
        dialogs.answers = {false};
        QTest::keyClick(windows->main->fileList, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.messages.size() == 1, 10000);
        WaitForRun(*windows->main);
        QCOMPARE(dialogs.messages.front(), std::string("Not undone: B.txt (changed since)"));
        QVERIFY(!dialogs.questions.empty());
        QCOMPARE(dialogs.questions.back(), DropKeptRunQuestion().toStdString());
        const std::size_t asked = dialogs.questions.size();
        QCOMPARE(ReadAll(folder->file("A.txt")), std::string("cat one"));
        QCOMPARE(ReadAll(folder->file("B.txt")), std::string("dog two and more"));
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Undo: text replaced in 1 file"));

        // Tried again, refused again; Yes drops the run and its kept content.
        pressUndo();
        QCOMPARE(dialogs.messages.back(), std::string("Not undone: B.txt (changed since)"));
        QCOMPARE(dialogs.questions.size(), asked + 1);
        QCOMPARE(dialogs.questions.back(), DropKeptRunQuestion().toStdString());
        QCOMPARE(ReadAll(folder->file("B.txt")), std::string("dog two and more"));
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Undo: 2 names changed to first letter upper case"));

        // The edited file keeps its new name too: it changed since that run as well.
        pressUndo();
        QCOMPARE(EntryNames(folder->path()), (std::vector<std::string>{"B.txt", "a.txt"}));
        QCOMPARE(dialogs.messages.back(), std::string("Not undone: B.txt (changed since)"));
        QVERIFY(!windows->main->undoButton->isEnabled());
    }

    // The refusals come one line each, at most a screenful: past that the box
    // says how many more, so that its button stays on the screen.
    void aLongListOfRefusalsIsCut_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("last");
        QTest::newRow("one") << 1 << 1 << QStringLiteral("Not undone: f1.txt (changed since)");
        QTest::newRow("a screenful") << kMostNotUndoneListed << kMostNotUndoneListed
                                     << QStringLiteral("Not undone: f%1.txt (changed since)").arg(kMostNotUndoneListed);
        QTest::newRow("one more") << kMostNotUndoneListed + 1 << kMostNotUndoneListed + 1
                                  << QStringLiteral("... and 1 more not undone");
        QTest::newRow("thousands") << 1487 << kMostNotUndoneListed + 1
                                   << QStringLiteral("... and %1 more not undone").arg(1487 - kMostNotUndoneListed);
    }
    void aLongListOfRefusalsIsCut()
    {
        QFETCH(int, refused);
        QFETCH(int, lines);
        QFETCH(QString, last);
        std::vector<vantor::NotUndone> items;
        for (int i = 1; i <= refused; ++i)
            items.push_back({"f" + std::to_string(i) + ".txt", vantor::NotUndoneReason::ChangedSince, ""});
        const QStringList report = NotUndoneReport(items).split(QLatin1Char('\n'));
        QCOMPARE(report.size(), lines);
        QCOMPARE(report.first(), QStringLiteral("Not undone: f1.txt (changed since)"));
        QCOMPARE(report.last(), last);
    }

    // The history and the backups are made when first needed, not before: the
    // window's start and a run that only reads make nothing in the state folder;
    // the first run that changes files makes the history (and no backups, as
    // nothing was rewritten in place).
    void noStateIsMadeBeforeTheFirstChangingRun()
    {
        QCOMPARE(stateAtStart_, std::vector<std::string>{});
        fs::remove_all(state.path() + "/Brenta");
        folder->write("Alpha.TXT", "a");
        RefreshList(*windows->main);
        pressOk();   // Find in Files
        QCOMPARE(EntryNames(state.path()), std::vector<std::string>{});

        Choose(windows->main->optionButton(Option::LowerCaseNames));
        pressOk();
        QCOMPARE(EntryNames(state.path() + "/Brenta/Vantor"), std::vector<std::string>{"undo"});
        QVERIFY(windows->main->undoButton->isEnabled());
        pressUndo();
        QCOMPARE(EntryNames(folder->path()), std::vector<std::string>{"Alpha.TXT"});
    }

    // A run written to the history by another copy of the program (or before a
    // restart) is what the button undoes.
    void theHistoryOnDiskIsWhatIsUndone()
    {
        folder->write("Report.TXT", "r");
        vantor::RunRequest request;
        request.option = vantor::Option::LowerCaseNames;
        request.folder = folder->path();
        request.label = "*.*";
        request.items = {{"Report.TXT", false}};
        request.undoHistory = vantor::UndoHistoryFolder();
        QCOMPARE(request.undoHistory, history());
        struct Yes : vantor::RunObserver {
            void resultLine(std::string_view) override {}
            void summaryLine(const vantor::Message&) override {}
            void notice(const vantor::Message&) override {}
            void itemFailed(const vantor::Message&) override {}
            bool confirm(const vantor::Message&, const vantor::RunPreview&) override { return true; }
        } yes;
        QVERIFY(!vantor::RunBatch(request, yes).error);
        QCOMPARE(EntryNames(folder->path()), std::vector<std::string>{"report.txt"});

        // The button learns of it at the next run's end; a press reads the
        // history anew in any case.
        pressOkOnNothing();
        QCOMPARE(windows->main->undoButton->toolTip(), QStringLiteral("Undo: 1 name changed to lower case"));
        pressUndo();
        QCOMPARE(EntryNames(folder->path()), std::vector<std::string>{"Report.TXT"});
    }

private:
    // A run that changes nothing (Find in Files with nothing to find).
    void pressOkOnNothing()
    {
        Choose(windows->main->optionButton(Option::FindInFiles));
        TypeText(windows->main->searchField, QStringLiteral("nothing here"));
        pressOk();
    }
};

QTEST_MAIN(UndoWindowTest)
#include "undo_window_test.moc"
