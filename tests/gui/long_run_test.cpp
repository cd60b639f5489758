// Long runs in the real main window, offscreen. A hook holds the run's worker
// as it takes up a chosen file, so the run is long for as long as the test
// wants: meanwhile the window paints, resizes, takes typing and shows the
// progress, OK reads "&Cancel", and Cancel (or Esc) stops the run after the file
// at hand. For every option that works on files, a Cancel midway leaves each file
// either fully done or untouched, and no temporary file or half copy.
#include <QAccessible>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MakeDateTime.h"
#include "RecordingDialogs.h"
#include "HeldRuns.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/ResultTextArea.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::CloseMainWindow;
using vantor::testing::Choose;
using vantor::testing::OpenFolder;
using vantor::testing::HeldRuns;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Contents = std::map<std::string, std::string>;

namespace {

Contents Snapshot(const std::string& folder)
{
    Contents contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = ReadAll(entry.path().string());
    return contents;
}

Names Entries(const std::string& folder)
{
    Names names;
    for (const auto& [name, content] : Snapshot(folder))
        names.push_back(name);
    return names;
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Records for each box the folder as it was when the box came up.
class WatchingDialogs : public RecordingDialogs {
public:
    std::string folder;
    std::vector<std::pair<std::string, Names>> boxes;   // text, the folder's names then

    void showMessage(const std::string& text) override
    {
        boxes.emplace_back(text, Entries(folder));
        RecordingDialogs::showMessage(text);
    }
    bool askYesNo(const std::string& question) override
    {
        boxes.emplace_back(question, Entries(folder));
        return RecordingDialogs::askYesNo(question);
    }
};

// One option cancelled at its second file of three.
struct CancelCase {
    const char* button;
    std::function<void()> inputs;   // the option's texts
    Contents listedAfter;
    Contents targetAfter;
    QStringList viewerLines;        // checked when the option shows the viewer
    QString message;                // the timed message at the end, or empty
};

const Contents kFiles = {{"aa.TXT", "key a\n"}, {"bb.TXT", "key b\n"}, {"cc.TXT", "key c\n"}};

}  // namespace

class LongRunTest : public QObject {
    Q_OBJECT

private:
    WatchingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<TempFolder> target;



    void writeFiles(const Contents& files)
    {
        for (const auto& [name, content] : files)
            folder->write(name, content);
        OpenFolder(*windows->main, folder->path());
    }

    void waitForTheRunsEnd() { QTRY_VERIFY_WITH_TIMEOUT(!windows->main->runInProgress(), 60000); }

    std::vector<CancelCase> cancelCases()
    {
        const auto searchFor = [this](const char* text) {
            return [this, text] { windows->main->searchField->setText(QString::fromLatin1(text)); };
        };
        const auto replace = [this](const char* oldText, const char* newText) {
            return [this, oldText, newText] {
                windows->replaceDialog->oldTextField->setText(QString::fromLatin1(oldText));
                windows->replaceDialog->newTextField->setText(QString::fromLatin1(newText));
            };
        };
        return {
            {"rbFind", searchFor("key"), kFiles, {},
             {"key a", "aa.TXT", "key b", "bb.TXT", "2 lines found (cancelled)"}, {}},
            {"rbFindFnams", searchFor(".txt"), kFiles, {}, {"aa.TXT", "bb.TXT", "2 files found (cancelled)"}, {}},
            {"rbGroup", searchFor("G"), {{"Ga.TXT", "key a\n"}, {"Gb.TXT", "key b\n"}, {"cc.TXT", "key c\n"}}, {},
             {"Ga.TXT", "Gb.TXT"}, "Task performed (cancelled)"},
            {"rbReplace", replace("key", "lock"),
             {{"aa.TXT", "lock a\n"}, {"bb.TXT", "lock b\n"}, {"cc.TXT", "key c\n"}}, {}, {},
             "Task performed (cancelled)"},
            {"rbRepFilStr", replace("TXT", "dat"),
             {{"aa.dat", "key a\n"}, {"bb.dat", "key b\n"}, {"cc.TXT", "key c\n"}}, {}, {},
             "Task performed (cancelled)"},
            {"rbLower", [] {}, {{"aa.txt", "key a\n"}, {"bb.txt", "key b\n"}, {"cc.TXT", "key c\n"}}, {}, {},
             "Task performed (cancelled)"},
            {"rbFirstUp", [] {}, {{"Aa.txt", "key a\n"}, {"Bb.txt", "key b\n"}, {"cc.TXT", "key c\n"}}, {}, {},
             "Task performed (cancelled)"},
            {"rbModDte", [this] { windows->main->datePicker->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0))); },
             kFiles, {}, {}, "Task performed (cancelled)"},
            {"rbCopy",
             [this] {
                 windows->copyWindow->folderList->setDirectory(target->path());
                 windows->copyWindow->folderChanged();
             },
             kFiles, {{"aa.TXT", "key a\n"}, {"bb.TXT", "key b\n"}}, {}, "* 2 files copied * (cancelled)"},
            {"rbDelete", [] {}, {{"cc.TXT", "key c\n"}}, {}, {}, "Task performed (cancelled)"},
            {"rbNumbers", searchFor("key"), kFiles, {}, {"1: key a", "1: key b"}, "Task performed (cancelled)"},
        };
    }

private slots:
    void initTestCase()
    {
        vantor::UseSystemLocale();
        ShowMainWindow(windows, &dialogs, settings.path());
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    void init()
    {
        dialogs.clear();
        dialogs.boxes.clear();
        folder = std::make_unique<TempFolder>();
        target = std::make_unique<TempFolder>();
        dialogs.folder = folder->path();
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        windows->main->labelChanged();
    }

    void cleanup()
    {
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        waitForTheRunsEnd();
        OpenFolder(*windows->main, settings.path());
        folder.reset();
        target.reset();
    }

    // While the run is held at its second file, the window paints, resizes, takes
    // typing and shows the progress; Enter leaves the run alone, Esc cancels it.
    void theWindowAnswersWhileARunGoesOn()
    {
        writeFiles(kFiles);
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->setText(QStringLiteral("key"));
        const QString summary = windows->main->summaryLabel->text();
        const QString okName = windows->main->okButton->accessibleName();
        HeldRuns held("bb.TXT");

        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        QTRY_VERIFY(held.gate().reached());
        QVERIFY(windows->main->runInProgress());
        QCOMPARE(windows->main->okButton->text(), QStringLiteral("&Cancel"));
        QCOMPARE(windows->main->okButton->accessibleName(), QStringLiteral("Cancel"));
        // The progress takes the summary line's place once the run has lasted (cut
        // in the middle if the system font makes it wider than the line).
        const QString progress = windows->main->summaryLabel->fontMetrics().elidedText(
            QStringLiteral("1 of 3 files: bb.TXT"), Qt::ElideMiddle, windows->main->summaryLabel->width());
        QTRY_COMPARE(windows->main->summaryLabel->text(), progress);

        PaintCounter counter;
        windows->main->installEventFilter(&counter);
        const QSize before = windows->main->size();
        windows->main->resize(before + QSize(40, 30));
        windows->main->update();
        QTRY_VERIFY(counter.paints > 0);
        QTRY_COMPARE(windows->main->size(), before + QSize(40, 30));
        windows->main->removeEventFilter(&counter);

        // Typing during the run changes the field, not the run.
        windows->main->searchField->setFocus();
        QTest::keyClicks(windows->main->searchField, QStringLiteral("zz"));
        QCOMPARE(windows->main->searchField->text(), QStringLiteral("keyzz"));
        QTest::keyClick(windows->main->searchField, Qt::Key_Return);
        QTest::keyClick(windows->main, Qt::Key_Return);
        QVERIFY(!dialogs.errors.size());
        QTest::keyClick(windows->main, Qt::Key_Escape);
        held.gate().release();
        waitForTheRunsEnd();

        QCOMPARE(windows->viewer->lines(), (QStringList{QStringLiteral("key a"), QStringLiteral("aa.TXT"), QStringLiteral("key b"),
                                              QStringLiteral("bb.TXT"), QStringLiteral("2 lines found (cancelled)")}));
        QCOMPARE(windows->main->summaryLabel->text(), summary);
        QCOMPARE(windows->main->okButton->text(), QStringLiteral("&OK"));
        QCOMPARE(windows->main->okButton->accessibleName(), okName);
        windows->main->resize(before);
    }

    // Esc in the result viewer, which has the focus during Find in Files,
    // cancels the run and leaves the viewer open; once the run is over, Esc
    // closes the viewer.
    void escInTheViewerCancelsTheRun()
    {
        writeFiles(kFiles);
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->setText(QStringLiteral("key"));
        HeldRuns held("bb.TXT");
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        QTRY_VERIFY(held.gate().reached());
        QVERIFY(windows->viewer->isVisible());
        windows->viewer->resultText->setFocus();
        QTest::keyClick(windows->viewer->resultText, Qt::Key_Escape);
        QVERIFY(windows->viewer->isVisible());
        held.gate().release();
        waitForTheRunsEnd();
        QCOMPARE(windows->viewer->lines().last(), QStringLiteral("2 lines found (cancelled)"));
        QVERIFY(windows->viewer->isVisible());

        QTest::keyClick(windows->viewer->resultText, Qt::Key_Escape);
        QVERIFY(!windows->viewer->isVisible());
    }

    // Enter alone never stops a run: held at the second file, Enter is pressed,
    // and the run goes to its end unmarked.
    void enterDuringARunLeavesItGoing()
    {
        writeFiles(kFiles);
        Choose(windows->main->optionButton(Option::FindInFiles));
        windows->main->searchField->setText(QStringLiteral("key"));
        HeldRuns held("bb.TXT");
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        QTRY_VERIFY(held.gate().reached());
        QTest::keyClick(windows->main, Qt::Key_Return);
        QTest::keyClick(windows->main, Qt::Key_Enter, Qt::KeypadModifier);
        held.gate().release();
        waitForTheRunsEnd();
        QCOMPARE(windows->viewer->lines().last(), QStringLiteral("3 lines found"));
    }

    void cancelMidwayLeavesEveryFileDoneOrUntouched_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<CancelCase> cases = cancelCases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].button) << static_cast<int>(i);
    }

    // Cancel while the second file of three is at hand: the first two are done,
    // the third untouched, the folders hold nothing else, and the summary says
    // " (cancelled)".
    void cancelMidwayLeavesEveryFileDoneOrUntouched()
    {
        QFETCH(int, row);
        const CancelCase c = cancelCases()[static_cast<std::size_t>(row)];
        writeFiles(kFiles);
        // Make the files older than the date picker's value.
        for (const auto& [name, content] : kFiles)
            vantor::testing::SetLocalModificationTime(folder->file(name), 2010, 6, 1, 12, 0, 0);
        auto* option = windows->main->findChild<QRadioButton*>(QString::fromLatin1(c.button));
        QVERIFY(option);
        Choose(windows->main->optionButton(Option::NumberOfLine));
        Choose(windows->main->optionButton(Option::FindInFiles));
        Choose(option);
        c.inputs();
        windows->messageWindow->messageText->clear();
        HeldRuns held("bb.TXT");

        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        QTRY_VERIFY(held.gate().reached());
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);   // Cancel
        held.gate().release();
        waitForTheRunsEnd();

        QCOMPARE(Snapshot(folder->path()), c.listedAfter);
        QCOMPARE(Snapshot(target->path()), c.targetAfter);
        if (!c.viewerLines.isEmpty())
            QCOMPARE(windows->viewer->lines(), c.viewerLines);
        if (!c.message.isEmpty())
            QCOMPARE(windows->messageWindow->messageText->text(), c.message);
        // The lists show the folder as the run left it.
        QCOMPARE(static_cast<std::size_t>(windows->main->fileList->count()), c.listedAfter.size());
    }

    // The question comes before any file is touched; the "No success: " boxes come
    // in the files' order, each while the run waits for it (the next file is not
    // yet deleted), and the summary last.
    void questionAndFailureBoxesComeInOrderAndTheRunWaits()
    {
        writeFiles({{"aa.TXT", "a"}, {"bb.TXT", "b"}, {"cc.TXT", "c"}, {"dd.TXT", "d"}});
        for (const char* name : {"bb.TXT", "dd.TXT"})
            QCOMPARE(chmod(folder->file(name).c_str(), 0444), 0);
        Choose(windows->main->optionButton(Option::DeleteFiles));
        QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
        waitForTheRunsEnd();
        using Box = std::pair<std::string, Names>;
        QCOMPARE(dialogs.boxes, (std::vector<Box>{
                                    {"Delete all Selected Files?", {"aa.TXT", "bb.TXT", "cc.TXT", "dd.TXT"}},
                                    {"No success: bb.TXT", {"bb.TXT", "cc.TXT", "dd.TXT"}},
                                    {"No success: dd.TXT", {"bb.TXT", "dd.TXT"}},
                                }));
        QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Task performed"));
        for (const char* name : {"bb.TXT", "dd.TXT"})
            chmod(folder->file(name).c_str(), 0644);
    }
};

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
