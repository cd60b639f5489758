// Every option from a click to its result, in the real windows on a temporary
// folder: set the label or select files, choose the option, type the inputs,
// press OK, answer the question, then check the files, the result viewer, the
// timed message and the boxes.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <functional>

#include "HeldRuns.h"
#include "PdfText.h"
#include "RecordingDialogs.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProfileFile.h"
#include "run/WindowRunObserver.h"
#include "util/TextRoutines.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "windows/ReviewWindow.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::HeldRuns;
using vantor::testing::ReadAll;
using vantor::testing::SetLocalModificationTime;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::CloseMainWindow;
using vantor::testing::PressOk;
using vantor::testing::TypeText;
using vantor::testing::Choose;
using vantor::testing::RefreshList;
using vantor::testing::OpenFolder;

namespace {

// Calls 'act' with the review window once it is shown: its listing runs on a
// worker thread, so the window comes some time after OK.
void WhenReviewShown(QObject* context, std::function<void(ReviewWindow*)> act)
{
    // Callers set this up before PressOk() and expect the action to be done when it returns. The
    // polling therefore has to work from the event loop that runs while the review window is open.
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    // With no modal widget, or one of another class, the cast gives null and the next tick looks
    // again.
    QObject::connect(timer, &QTimer::timeout, context, [timer, act = std::move(act)] {
        auto* review = qobject_cast<ReviewWindow*>(QApplication::activeModalWidget());
        if (review == nullptr)
            return;
        // Stopped before act() runs: act() sends keys and clicks and may wait, which handles
        // events, and a further tick would call it a second time. The timer is emitting its signal
        // right now, so it is deleted later and not here.
        timer->stop();
        timer->deleteLater();
        act(review);
    });
    timer->start();
}

}  // namespace
namespace fs = std::filesystem;

namespace {

QStringList toQStringList(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// symlink_status() looks at the entry itself, so a link whose target is gone still counts as
// existing. An error gives false and no exception.
bool exists(const TempFolder& folder, const std::string& name)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(folder.file(name), error));
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    // Stands in for the message boxes: the answers a test puts in are given to the questions, and
    // what was asked, listed or reported is kept for the checks.
    RecordingDialogs dialogs;
    // One folder for the whole class. It holds settings.ini, and it is also where the windows are
    // sent when a test's own folder is about to be deleted.
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    // New for each test, made by init() and deleted by cleanup(), so files left by one test cannot
    // change the listing of the next.
    std::unique_ptr<TempFolder> folder;


    void typeLabel(const QString& text)
    {
        // Goes through the line edit with real key events, so that the label's editing handlers
        // run as they do for a user. An editable combo box can complete what is typed from its
        // items, hence the check of the final text.
        QLineEdit* edit = windows->main->labelBox->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QCOMPARE(windows->main->labelBox->currentText(), text);
    }




    // Reads the label whether or not the message window is still up, so it gives the last message
    // even after its time has passed.
    QString timedMessage() const { return windows->messageWindow->messageText->text(); }


private slots:
    void initTestCase()
    {
        // The locale is set before the windows exist, so that they are built under it.
        vantor::UseSystemLocale();
        ShowMainWindow(windows, &dialogs, settings.path());
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    // The windows live through the whole class, so the state a test could have left in them is put
    // back here: folder, option, label and search text.
    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        OpenFolder(*windows->main, folder->path());
        // A neutral option, so that choosing any other runs its handler.
        Choose(windows->main->optionButton(Option::NumberOfLine));
        Choose(windows->main->optionButton(Option::FindInFiles));
        typeLabel(QStringLiteral("*.*"));
        windows->main->searchField->clear();
    }

    void cleanup()
    {
        // An error box nobody expected fails the test that raised it. Tests that provoke one have
        // to clear dialogs.errors themselves before they end.
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        // The main window has to leave the folder before it is deleted, or it would go on showing
        // a folder that is no longer there.
        OpenFolder(*windows->main, settings.path());
        folder.reset();
    }

    void findInFiles()
    {
        // Two of the three lines of a.txt hold the word, in different case, and both must be
        // found. The hit in b.doc must not be, because the label is narrowed to *.txt.
        folder->write("a.txt", "x total\r\ny\r\nTOTAL z\r\n");
        folder->write("b.doc", "total\r\n");
        RefreshList(*windows->main);
        typeLabel(QStringLiteral("*.txt"));
        TypeText(windows->main->searchField, QStringLiteral("Total"));
        PressOk(*windows->main);
        // The viewer gets two lines for a hit, the text and then its file, and the count at the
        // end: two hits make five lines.
        QCOMPARE(windows->viewer->lines(), toQStringList({"x total", "a.txt", "TOTAL z", "a.txt", "2 lines found"}));
        QVERIFY(windows->viewer->isVisible());
    }

    void findInFilesOnEmptyFolder()
    {
        TypeText(windows->main->searchField, QStringLiteral("anything"));
        PressOk(*windows->main);
        // A run without files still writes its count line, so the user sees that the search took
        // place.
        QCOMPARE(windows->viewer->lines(), toQStringList({"0 lines found"}));
    }

    void findInFileNamesSeesEveryItem()
    {
        folder->write("REPORT.DOC", "x");
        folder->write("report.txt", "x");
        folder->write("other.txt", "x");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::FindInFileNames));
        TypeText(windows->main->searchField, QStringLiteral("Rep"));
        // A click on one file empties the label; the name search still sees every item.
        const QRect rect = windows->main->fileList->visualRect(windows->main->fileList->model()->index(2, 0));
        QTest::mouseClick(windows->main->fileList->viewport(), Qt::LeftButton, {}, rect.center());
        // Makes sure that the label really is empty before OK. Without this the result below would
        // not show that the name search does without it.
        QCOMPARE(windows->main->labelBox->currentText(), QString());
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"REPORT.DOC", "report.txt", "2 files found"}));
    }

    void fileNameGroup()
    {
        folder->write("DSC00017.JPG", "1");
        folder->write("DSC00018.JPG", "2");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::FileNameGroup));
        QCOMPARE(windows->main->searchCaption->text(), QStringLiteral("Group"));
        TypeText(windows->main->searchField, QStringLiteral("Rome"));
        PressOk(*windows->main);
        // The group's text takes the place of the start of the name: in DSC00017 "DSC0" gives way
        // to "Rome" and 0017 stays, which keeps the two names apart.
        QCOMPARE(windows->viewer->lines(), toQStringList({"Rome0017.JPG", "Rome0018.JPG"}));
        QCOMPARE(ReadAll(folder->file("Rome0017.JPG")), std::string("1"));
        QCOMPARE(ReadAll(folder->file("Rome0018.JPG")), std::string("2"));
        QCOMPARE(timedMessage(), QStringLiteral("Task performed"));
        QCOMPARE(windows->main->fileList->count(), 2);
    }

    void replaceString_data()
    {
        // In both rows "catalog" becomes "dogalog", since the text is replaced inside words too.
        // The new text goes in as typed: "Cat" becomes "dog" and not "Dog".
        QTest::addColumn<bool>("caseBox");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact case") << false << QStringLiteral("Cat dog dogalog\n");
        QTest::newRow("case insignificant") << true << QStringLiteral("dog dog dogalog\n");
    }

    void replaceString()
    {
        QFETCH(bool, caseBox);
        QFETCH(QString, expected);
        folder->write("a.txt", "Cat cat catalog\n");
        folder->write("b.txt", "nothing here\n");
        RefreshList(*windows->main);
        // Kept to show that a file without a match is not written at all. Its content alone would
        // look the same after a needless rewrite.
        const auto untouchedTime = fs::last_write_time(folder->file("b.txt"));
        Choose(windows->main->optionButton(Option::ReplaceString));
        QVERIFY(windows->replaceDialog->isVisible());
        QVERIFY(windows->replaceDialog->caseBox->isVisible());
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("cat"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("dog"));
        windows->replaceDialog->caseBox->setChecked(caseBox);
        PressOk(*windows->main);
        QCOMPARE(QString::fromStdString(ReadAll(folder->file("a.txt"))), expected);
        QCOMPARE(ReadAll(folder->file("b.txt")), std::string("nothing here\n"));
        QCOMPARE(fs::last_write_time(folder->file("b.txt")), untouchedTime);
        QCOMPARE(timedMessage(), QStringLiteral("Task performed"));
        // The dialog keeps its state from test to test, so the box is put back for the tests that
        // follow.
        windows->replaceDialog->caseBox->setChecked(false);
    }

    void replaceDialogKeepsItsTextsBetweenTheTwoReplaceOptions()
    {
        folder->write("foo-FOO.txt", "");
        folder->write("FOO.txt", "");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::ReplaceString));
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("foo"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("bar"));
        Choose(windows->main->optionButton(Option::ReplaceInFileNames));
        QVERIFY(windows->replaceDialog->isVisible());
        // Ignoring case is a choice for file contents only, so the box is hidden for file names
        // although the dialog is the same.
        QVERIFY(!windows->replaceDialog->caseBox->isVisible());
        QCOMPARE(windows->replaceDialog->oldTextField->text(), QStringLiteral("foo"));
        QCOMPARE(windows->replaceDialog->newTextField->text(), QStringLiteral("bar"));
        PressOk(*windows->main);
        QCOMPARE(dialogs.questions, std::vector<std::string>{"Change Names of Selected Files?"});
        // In foo-FOO.txt both parts change, the capital one as well. FOO.txt, which does not hold
        // the text in the case typed, keeps its name.
        QVERIFY(exists(*folder, "bar-bar.txt"));
        QVERIFY(exists(*folder, "FOO.txt"));
        QVERIFY(!exists(*folder, "foo-FOO.txt"));
        // An option that replaces nothing has no use for the dialog, so choosing one has to hide
        // it.
        Choose(windows->main->optionButton(Option::FindInFiles));
        QVERIFY(!windows->replaceDialog->isVisible());
    }

    void renameOptions_data()
    {
        // The option is given by the object name of its radio button, because the test looks the
        // button up with findChild().
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("lower case") << "rbLower" << "READ ME.TXT" << "read me.txt";
        QTest::newRow("lower case by Unicode rules") << "rbLower" << QString::fromUtf8("ÄIDIN ÉCOLE.TXT")
                                                     << QString::fromUtf8("äidin école.txt");
        // The rule covers the whole name: the first letter goes up and the others go down, those
        // of the extension included.
        QTest::newRow("first letter upper") << "rbFirstUp" << "mY NOTES.Txt" << "My notes.txt";
    }

    void renameOptions()
    {
        QFETCH(QString, option);
        QFETCH(QString, before);
        QFETCH(QString, after);
        folder->write(before.toStdString(), "content");
        RefreshList(*windows->main);
        auto* button = windows->main->findChild<QRadioButton*>(option);
        QVERIFY(button);
        Choose(button);

        // One answer is prepared, a No for the first question. The second OK finds the list used
        // up and is answered Yes.
        dialogs.answers = {false};
        PressOk(*windows->main);
        QVERIFY(exists(*folder, before.toStdString()));
        QVERIFY(!exists(*folder, after.toStdString()));

        PressOk(*windows->main);   // Yes
        // Both presses of OK asked, so the refused run did not leave a consent behind for the next
        // one.
        QCOMPARE(dialogs.questions.size(), size_t(2));
        QCOMPARE(dialogs.questions[1], std::string("Change Names of Selected Files?"));
        QVERIFY(!exists(*folder, before.toStdString()));
        QCOMPARE(ReadAll(folder->file(after.toStdString())), std::string("content"));
        // The list has to show the new name without a refresh by the test, so the run reads the
        // folder again at its end.
        QCOMPARE(windows->main->fileList->name(0), after.toStdString());
        QCOMPARE(timedMessage(), QStringLiteral("Task performed"));
    }

    void renameOntoATakenNameSaysNoSuccessAndKeepsBoth()
    {
        // The two names differ in case only, so this needs a file system that tells them apart.
        folder->write("A.TXT", "upper");
        folder->write("a.txt", "lower");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        PressOk(*windows->main);
        // One message only: a.txt is in lower case already and is no failure. The contents below
        // show that neither file was overwritten.
        QCOMPARE(dialogs.messages, std::vector<std::string>{"No success: A.TXT"});
        QCOMPARE(ReadAll(folder->file("A.TXT")), std::string("upper"));
        QCOMPARE(ReadAll(folder->file("a.txt")), std::string("lower"));
    }

    void modifiedAfterDate()
    {
        folder->write("early.txt", "");
        folder->write("report.txt", "");
        folder->write("midnight.txt", "");
        // Same second as the picker's start value, which is 16:36:32.930. The file is 930 ms older
        // and so must stay out of the listing.
        SetLocalModificationTime(folder->file("early.txt"), 1999, 12, 2, 16, 36, 32);
        SetLocalModificationTime(folder->file("report.txt"), 2004, 3, 5, 9, 7, 2);
        // Midnight exactly is the special case: the listing then shows the date without a time.
        SetLocalModificationTime(folder->file("midnight.txt"), 2004, 3, 6, 0, 0, 0);
        RefreshList(*windows->main);
        windows->viewer->showViewer();
        // A leftover line, to see that choosing the option empties the viewer before OK is
        // pressed.
        windows->viewer->addLine("old line");
        Choose(windows->main->optionButton(Option::ModifiedAfterDate));
        QVERIFY(windows->viewer->isVisible());
        // An empty text can be reported as no lines or as one empty line, and both are accepted.
        QVERIFY(windows->viewer->lines().isEmpty() || windows->viewer->lines() == QStringList{QString()});
        QVERIFY(windows->main->datePicker->isVisible());
        QVERIFY(!windows->main->searchField->isVisible());
        QCOMPARE(windows->main->datePicker->dateTime(),
                 QDateTime(QDate(1999, 12, 2), QTime(16, 36, 32, 930)));
        PressOk(*windows->main);
        const QStringList lines = windows->viewer->lines();
        // Two of the three files are later than the start value. They come in the order of the
        // list, by name, and not by date.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("midnight.txt")), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("  ")), qPrintable(lines[0]));   // date alone
        QVERIFY2(lines[1].startsWith(QStringLiteral("report.txt       ")), qPrintable(lines[1]));
        QVERIFY2(lines[1].contains(QStringLiteral("2004")), qPrintable(lines[1]));

        // Choosing the option again empties the viewer again.
        Choose(windows->main->optionButton(Option::FindInFiles));
        Choose(windows->main->optionButton(Option::ModifiedAfterDate));
        QVERIFY(windows->viewer->lines().join(QString()).isEmpty());
    }

    void copySelectedFiles()
    {
        TempFolder target;
        for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
            folder->write(name, std::string("new ") + name);
        // Two of the five names are taken in the target. Those files must keep their content,
        // which leaves 5 - 2 = 3 to copy.
        target.write("2.txt", "kept");
        target.write("4.txt", "kept");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::CopyFiles));
        QVERIFY(windows->copyWindow->isVisible());
        windows->copyWindow->folderList->setDirectory(target.path());
        // Called directly after the folder is set, so that the window has taken the new folder
        // before it is closed on the next line.
        windows->copyWindow->folderChanged();
        windows->copyWindow->close();   // the copy still goes to the folder it showed last
        PressOk(*windows->main);
        QCOMPARE(timedMessage(), QStringLiteral("* 3 files copied *"));
        QCOMPARE(ReadAll(target.file("1.txt")), std::string("new 1.txt"));
        QCOMPARE(ReadAll(target.file("2.txt")), std::string("kept"));
        QCOMPARE(ReadAll(target.file("4.txt")), std::string("kept"));
        QCOMPARE(ReadAll(target.file("5.txt")), std::string("new 5.txt"));
        // Two files that were there and three copied ones: the copy window's own list was read
        // again after the run.
        QCOMPARE(windows->copyWindow->fileList->count(), 5);
        // The target folder is deleted when the test ends, so the copy window is moved to a folder
        // that stays.
        windows->copyWindow->folderList->setDirectory(settings.path());
    }

    void browsingDuringACopyRunDoesNotChangeWhatItCopies()
    {
        TempFolder target;
        TempFolder elsewhere;
        for (const char* name : {"1.txt", "2.txt", "3.txt"})
            folder->write(name, std::string("from source ") + name);
        elsewhere.write("other.txt", "must not be copied");
        target.write("1.txt", "present");   // its timed message lets events through
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::CopyFiles));
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
        // The user browses to another folder while the first message is up.
        QTimer::singleShot(0, windows->main, [&] { OpenFolder(*windows->main, elsewhere.path()); });
        PressOk(*windows->main);
        // 1.txt is present in the target, so 2.txt and 3.txt make up the two. If the run followed
        // the main window to the other folder, their contents would be missing and other.txt would
        // turn up.
        QCOMPARE(timedMessage(), QStringLiteral("* 2 files copied *"));
        QCOMPARE(ReadAll(target.file("2.txt")), std::string("from source 2.txt"));
        QCOMPARE(ReadAll(target.file("3.txt")), std::string("from source 3.txt"));
        QVERIFY(!fs::exists(target.file("other.txt")));
        windows->copyWindow->folderList->setDirectory(settings.path());
        windows->copyWindow->hide();
    }

    void deleteSelectedFilesBySelection()
    {
        folder->write("keep.txt", "k");
        folder->write("gone.txt", "g");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::DeleteFiles));
        // A click on a file selects it and empties the label: the selection decides.
        const int row = windows->main->fileList->names()[0] == "gone.txt" ? 0 : 1;
        const QRect rect = windows->main->fileList->visualRect(windows->main->fileList->model()->index(row, 0));
        QTest::mouseClick(windows->main->fileList->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(windows->main->labelBox->currentText(), QString());
        QVERIFY(windows->main->fileList->isSelected(row));

        // The first question is answered No: the file has to stay, yet the list is refreshed as
        // after any run.
        dialogs.answers = {false};
        PressOk(*windows->main);
        QVERIFY(exists(*folder, "gone.txt"));
        QVERIFY(!windows->main->fileList->isSelected(row));   // the refresh clears the selection

        // The refresh took the selection away, so the file is clicked again. Nothing was deleted,
        // and the row is therefore still the same.
        QTest::mouseClick(windows->main->fileList->viewport(), Qt::LeftButton, {}, rect.center());
        PressOk(*windows->main);
        QCOMPARE(dialogs.questions.back(), std::string("Delete all Selected Files?"));
        QVERIFY(!exists(*folder, "gone.txt"));
        QCOMPARE(ReadAll(folder->file("keep.txt")), std::string("k"));
        // Only the clicked file is gone, and the list shows it without a further refresh.
        QCOMPARE(windows->main->fileList->count(), 1);
    }

    // The confirmation lists what the run will do, as the run then does it:
    // names that change, a taken name marked, unchanged names left out.
    void confirmationListsTheChangesFirst()
    {
        // Four files for the three cases: B.TXT can change, Mixed.TXT runs into mixed.txt, and
        // mixed.txt and same.txt are in lower case already, so they do not appear in the list.
        folder->write("B.TXT", "b");
        folder->write("Mixed.TXT", "M");
        folder->write("mixed.txt", "m");
        folder->write("same.txt", "s");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        PressOk(*windows->main);
        QCOMPARE(dialogs.questions, std::vector<std::string>{"Change Names of Selected Files?"});
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].first, std::string("1 name changes, 1 stays (name taken):"));
        // The clash comes before the name that changes, although B.TXT sorts first, so that
        // trouble is at the top of a long list.
        QCOMPARE(dialogs.lists[0].second, (std::vector<std::string>{
            "Mixed.TXT \u2192 mixed.txt  (name taken: stays as it is)", "B.TXT \u2192 b.txt"}));
        QCOMPARE(dialogs.previews[0].columns, (std::vector<std::string>{"Old name", "New name"}));
        QVERIFY(dialogs.previews[0].rows[0].marked);
        QVERIFY(!dialogs.previews[0].rows[1].marked);
        QVERIFY(exists(*folder, "b.txt"));
        QVERIFY(exists(*folder, "Mixed.TXT"));
        QCOMPARE(dialogs.messages, std::vector<std::string>{"No success: Mixed.TXT"});

        // Empties the recorder, so that lists[0] below is the list of the delete question and not
        // that of the renames.
        dialogs.clear();
        dialogs.answers = {false};
        Choose(windows->main->optionButton(Option::DeleteFiles));
        windows->main->labelBox->setEditText(QStringLiteral("*.txt"));
        PressOk(*windows->main);
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].first, std::string("3 files:"));
        // b.txt is the file renamed a moment ago. Mixed.TXT is missing because its extension is
        // not the label's in the same case.
        QCOMPARE(dialogs.lists[0].second, (std::vector<std::string>{"b.txt", "mixed.txt", "same.txt"}));
        QVERIFY(exists(*folder, "same.txt"));
    }

    // The real confirmation with its list, for 10,000 real names with five clashes
    // deep inside: the question mark, Yes and No with No the default, the clashes
    // first and marked, both columns wide enough for their longest name and in
    // view, and the size the user gives the box kept for the next time.
    void theListedConfirmationIsARealDialog()
    {
        vantor::RunPreview preview;
        for (int i = 1; i <= 10000; ++i) {
            // Adding 100000 and dropping the first digit pads to five places: 170 gives 100170 and
            // then "00170".
            const std::string number = std::to_string(100000 + i).substr(1);
            const std::string old = "REPORT_" + number + "_Quarterly Summary.TXT";
            // The last value marks a taken name. It is true for 170 to 174, five names, which
            // leaves 9995 that change.
            preview.renames.push_back({old, vantor::LowerCaseNordic(old), i >= 170 && i <= 174});
        }
        const PreviewList list = PreviewListOf(preview);
        QCOMPARE(list.heading, std::string("9995 names change, 5 stay (name taken):"));
        const std::string settingsFile = settings.file("settings.ini");
        QtDialogs real;
        SetDialogs(&real);
        // Puts the recorder back however the test ends, also when a check returns early. It is
        // declared after the real dialogs and so is destroyed before them, which means no pointer
        // to a dead object stays installed.
        struct Restore {
            RecordingDialogs* recording;
            ~Restore() { SetDialogs(recording); }
        } restore{&dialogs};
        // Counts the openings. It tells the checks which round this is, and the comparisons after
        // each question prove that the checks ran at all.
        int opened = 0;
        QSize firstSize;
        // askYesNoWithList() blocks until the box is closed, so the checks are queued first and
        // run inside the box's own event loop. The extra step is captured by copy because the
        // queued call outlives this one.
        const auto check = [&](const std::function<void(QDialog&)>& more) {
            QTimer::singleShot(0, [&, more] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                // A failed check below returns early: the box is closed all the same.
                struct Closer {
                    QDialog* dialog;
                    // After a full pass the Return key has closed the box already, hence the test
                    // for visibility. Without a closer a failed check would leave the modal box
                    // open and the test hanging.
                    ~Closer() { if (dialog->isVisible()) dialog->reject(); }
                } closer{dialog};
                ++opened;
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirm"));
                auto* icon = dialog->findChild<QLabel*>(QStringLiteral("questionIcon"));
                QVERIFY(icon != nullptr);
                QVERIFY(!icon->pixmap().isNull());
                QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("previewHeading"))->text(),
                         QStringLiteral("9995 names change, 5 stay (name taken):"));
                auto* view = dialog->findChild<QTreeView*>(QStringLiteral("previewList"));
                QVERIFY(view != nullptr);
                const QAbstractItemModel* model = view->model();
                QCOMPARE(model->rowCount(), 10000);
                QCOMPARE(model->columnCount(), 2);
                QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Old name"));
                QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("New name"));
                // The five marked names stand first: row 0 is number 170 and row 4 is number 174.
                // Each carries the note and an icon.
                for (int row = 0; row < 5; ++row) {
                    QCOMPARE(model->index(row, 0).data().toString(),
                             QStringLiteral("REPORT_%1_Quarterly Summary.TXT").arg(170 + row, 5, 10, QLatin1Char('0')));
                    QVERIFY(model->index(row, 1).data().toString().endsWith(QStringLiteral("(name taken: stays as it is)")));
                    QVERIFY(!model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
                }
                // The unmarked names follow in their own order, so row 5 is number 1, with no
                // icon.
                QCOMPARE(model->index(5, 0).data().toString(), QStringLiteral("REPORT_00001_Quarterly Summary.TXT"));
                QCOMPARE(model->index(5, 1).data().toString(), QStringLiteral("report_00001_quarterly summary.txt"));
                QVERIFY(model->index(5, 0).data(Qt::DecorationRole).isNull());
                // Each column holds its longest text, and both are in view.
                QFont bold = view->font();
                // Measured in bold, so that the width is enough whether a row is drawn regular or
                // bold.
                bold.setBold(true);
                // Row 0 can stand for the longest: the old names all have the same number of
                // characters, and in the second column the note makes the marked rows longer than
                // the others.
                const QString longestOld = model->index(0, 0).data().toString();
                const QString longestNew = model->index(0, 1).data().toString();
                QVERIFY(view->header()->sectionSize(0) > QFontMetrics(bold).horizontalAdvance(longestOld));
                QVERIFY(view->header()->sectionSize(1) > QFontMetrics(bold).horizontalAdvance(longestNew));
                // The box opens as wide as its columns, unless the screen is narrower:
                // then it takes most of the screen and the list scrolls sideways.
                const int columns = view->header()->sectionSize(0) + view->header()->sectionSize(1);
                // Nine tenths of the screen's usable width is the limit: on a screen 1920 pixels
                // wide that is 1728.
                const int room = dialog->screen()->availableGeometry().width() * 9 / 10;
                // The second opening uses the smaller size saved by the first, so the rule about
                // the width does not hold for it.
                if (opened != 2) {
                    QVERIFY2(dialog->width() >= std::min(columns, room) - 1,
                             qPrintable(QStringLiteral("%1 for %2 of columns, %3 of room")
                                            .arg(dialog->width()).arg(columns).arg(room)));
                    if (columns + 60 < room)
                        QVERIFY(view->visualRect(model->index(0, 1)).right() <= view->viewport()->width());
                }
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QVERIFY(buttons->button(QDialogButtonBox::Yes) != nullptr);
                QVERIFY(buttons->button(QDialogButtonBox::No)->isDefault());
                more(*dialog);
                // Return presses the default button, so each question below has to come back as
                // false.
                QTest::keyClick(dialog, Qt::Key_Return);   // the default: No
            });
        };
        check([&](QDialog& dialog) {
            firstSize = dialog.size();
            // A size the box would not choose by itself, so that finding it again in the file and
            // at the next opening proves it was saved.
            dialog.resize(firstSize.width() - 40, 300);
        });
        QVERIFY(!real.askYesNoWithList("Change Names of Selected Files?", list));
        QCOMPARE(opened, 1);
        const vantor::ProfileFile file(settingsFile);
        // The value holds the height first and then the width, here "300," followed by the
        // narrowed width.
        QCOMPARE(file.ReadString("ConfirmForm_1", "fConfirm", ""),
                 "300," + std::to_string(firstSize.width() - 40));
        check([&](QDialog& dialog) { QCOMPARE(dialog.size(), QSize(firstSize.width() - 40, 300)); });
        QVERIFY(!real.askYesNoWithList("Change Names of Selected Files?", list));
        QCOMPARE(opened, 2);

        // A broken value is reported, the box opens as wide as its names want and
        // its close writes a good value again.
        vantor::ProfileFile(settingsFile).WriteString("ConfirmForm_1", "fConfirm", "tall,wide");
        // The real dialogs are still called directly, but the error about the broken value goes
        // through the installed ones. With the recorder in place it is kept and no box blocks the
        // test.
        SetDialogs(&dialogs);
        check([&](QDialog& dialog) { QCOMPARE(dialog.size(), firstSize); });
        QVERIFY(!real.askYesNoWithList("Change Names of Selected Files?", list));
        QCOMPARE(opened, 3);
        // Reading stops at the first bad part: "wide" is no number either, but one message is all
        // the user gets.
        QCOMPARE(dialogs.errors, std::vector<std::string>{"'tall' is not a valid integer value"});
        // This error was expected. Left in the list, it would make cleanup() fail the test.
        dialogs.errors.clear();
        // This time the box was not resized, so the size it opened with is what its close writes.
        QCOMPARE(vantor::ProfileFile(settingsFile).ReadString("ConfirmForm_1", "fConfirm", ""),
                 std::to_string(firstSize.height()) + "," + std::to_string(firstSize.width()));
    }

    // The confirmation's list of renames has a check box per name: a name the user
    // unticks (here with the keyboard) keeps its name, the others change.
    void anUntickedRenameInTheConfirmationIsLeftAlone()
    {
        folder->write("A.TXT", "1");
        folder->write("B.TXT", "2");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        QtDialogs real;
        SetDialogs(&real);
        // The question comes from the run's thread: it is looked for until it is there.
        bool checked = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // Stopped before the clicks below, which handle events: another tick would start on
            // the same box again.
            poll.stop();
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("previewList"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            const auto state = [list](int row) {
                return list->model()->index(row, 0).data(Qt::CheckStateRole).toInt();
            };
            // Both names have to start out ticked. Only then is the first one unticked, and the
            // second has to stay as it is.
            if (list != nullptr && list->model()->rowCount() == 2 && state(0) == Qt::Checked) {
                list->setFocus();
                list->setCurrentIndex(list->model()->index(0, 0));
                QTest::keyClick(list, Qt::Key_Space);
                checked = state(0) == Qt::Unchecked && state(1) == Qt::Checked;
            }
            // The box is closed in either case, or PressOk() would never return. If the ticks are
            // not as expected the answer is No, and nothing is renamed.
            QTest::mouseClick(buttons->button(checked ? QDialogButtonBox::Yes : QDialogButtonBox::No), Qt::LeftButton);
        });
        poll.start();
        PressOk(*windows->main);
        // The real dialogs are a local of this test, so the recorder goes back before the first
        // check that could return early.
        SetDialogs(&dialogs);
        QVERIFY(checked);
        QVERIFY(exists(*folder, "A.TXT"));
        QVERIFY(exists(*folder, "b.txt"));
        QVERIFY(!exists(*folder, "B.TXT"));
    }

    void printNamesOfFilesPrintsAtOnce()
    {
        // 2500 bytes are more than two and less than three KB. The listing has to say 3 KB, so the
        // fraction is not cut off.
        folder->write("alpha.txt", std::string(2500, 'a'));
        folder->write("beta.txt", "");
        RefreshList(*windows->main);
        TypeText(windows->main->searchField, QStringLiteral("some text"));
        // The PDF goes to the settings folder. In the listed folder it would be a third file and
        // spoil the count further down.
        dialogs.pdfPath = QString::fromStdString(settings.file("listing.pdf"));
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 1);
        QVERIFY(windows->main->searchField->text().isEmpty());
        QVERIFY(QFile::exists(dialogs.pdfPath));
        // The text is looked at only where pdftotext is installed. Elsewhere the existence of the
        // file has to do.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString text = vantor::test::ReadPdfText(dialogs.pdfPath, {QStringLiteral("-layout")});
            QVERIFY2(text.contains(QString::fromStdString(folder->path())), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("alpha.txt")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("3 KB")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("beta.txt")), qPrintable(text));
        }
        // Removed at once, so that the later checks can take a file at this path as a sign of a
        // second printing.
        QFile::remove(dialogs.pdfPath);

        // OK with this option does nothing but the refresh.
        PressOk(*windows->main);
        QVERIFY(dialogs.questions.empty());
        QVERIFY(!QFile::exists(dialogs.pdfPath));
        QCOMPARE(windows->main->fileList->count(), 2);

        // Choosing it while it is on prints nothing; a cancelled dialog prints nothing.
        QTest::mouseClick(windows->main->optionButton(Option::PrintNames), Qt::LeftButton);
        QCOMPARE(dialogs.printDialogs, 1);
        Choose(windows->main->optionButton(Option::FindInFiles));
        // The dialog still opens and is counted, so the count rises to 2, but it is refused and no
        // file may appear.
        dialogs.acceptPrintDialog = false;
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 2);
        QVERIFY(!QFile::exists(dialogs.pdfPath));
        dialogs.acceptPrintDialog = true;
    }

    void lineByNumberAndItsNumberBecomingTheSearchText()
    {
        // The third line is empty, which is the point of this file: asking for 3 has to give "4:
        // d", the line after the empty one, with its own position in the file.
        folder->write("a.txt", "a\r\nb\r\n\r\nd\r\n");
        folder->write("b.txt", "1\r\n2\r\n3\r\n4\r\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LineByNumber));
        QCOMPARE(windows->main->searchCaption->text(), QStringLiteral("Line Number"));
        TypeText(windows->main->searchField, QStringLiteral("3"));
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"4: d"}));   // the first item only
        QCOMPARE(timedMessage(), QStringLiteral("Task performed"));

        Choose(windows->main->optionButton(Option::FindInFiles));
        // The field is shared by the two options, so the number stays in it and only the caption
        // changes. The next run then searches for the text "3", which only b.txt holds.
        QCOMPARE(windows->main->searchField->text(), QStringLiteral("3"));
        QCOMPARE(windows->main->searchCaption->text(), QStringLiteral("Search String"));
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"3", "b.txt", "1 lines found"}));
    }

    void lineByNumberWithTextDoesNothingButRefresh()
    {
        folder->write("a.txt", "a\r\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LineByNumber));
        TypeText(windows->main->searchField, QStringLiteral("abc"));
        // A leftover line shows that the run started and emptied the viewer, although "abc" is no
        // line number and nothing is looked up or reported.
        windows->viewer->addLine("stale");
        PressOk(*windows->main);
        QVERIFY(windows->viewer->lines().join(QString()).isEmpty());
        QVERIFY(dialogs.messages.empty());
    }

    void numberOfLine()
    {
        folder->write("a.txt", "AB\r\ncd\r\nxaby\r\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::NumberOfLine));
        TypeText(windows->main->searchField, QStringLiteral("ab"));
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"1: AB", "3: xaby"}));
        QCOMPARE(timedMessage(), QStringLiteral("Task performed"));
    }

    void labelDecidesByExtension()
    {
        for (const char* name : {"a.txt", "b.tx", "C.TXT", "data.tar.gz", "plain"})
            folder->write(name, "hit\r\n");
        RefreshList(*windows->main);
        typeLabel(QStringLiteral("*.txt;*.doc"));
        TypeText(windows->main->searchField, QStringLiteral("hit"));
        // The list follows the label: C.TXT is shown, but its extension is not in the label.
        QCOMPARE(windows->main->fileList->count(), 2);
        // "Select All" lists and selects every file but keeps the label, which still decides.
        QTest::mouseClick(windows->main->selectAllButton, Qt::LeftButton);
        // All five files are selected now, so what is left out of the result below is left out by
        // the label and not by the list.
        QCOMPARE(windows->main->fileList->count(), 5);
        PressOk(*windows->main);
        // The result fits an extension looked up as plain text inside the label: ".tx" is part of
        // "*.txt" and the empty extension of plain is part of any text, while ".gz" and the
        // capital ".TXT" do not occur in it.
        QCOMPARE(windows->viewer->lines(), toQStringList({"hit", "a.txt", "hit", "b.tx", "hit", "plain", "3 lines found"}));
    }

    void onlyOneOptionIsEverWhite()
    {
        const QList<QRadioButton*> options = windows->main->optionGroup->parentWidget()->findChildren<QRadioButton*>();
        // Compared with the option table, so that a button sitting outside this parent cannot
        // escape the loop unnoticed.
        QCOMPARE(options.size(), qsizetype(vantor::OptionTable().size()));
        for (QRadioButton* option : options) {
            // Choosing this option prints at once, so it is passed over as the chosen one. It
            // still counts among the others below.
            if (option == windows->main->optionButton(Option::PrintNames))
                continue;
            Choose(option);
            int white = 0;
            for (QRadioButton* other : options)
                if (other->palette().color(other->backgroundRole()) == QColor(Qt::white))
                    ++white;
            // One white button could still be the wrong one, so the next check asks for the chosen
            // button itself.
            QCOMPARE(white, 1);
            QCOMPARE(option->palette().color(option->backgroundRole()), QColor(Qt::white));
        }
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void anErrorEndsTheRunAndIsShown()
    {
        folder->write("a.txt", "AB\r\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::NumberOfLine));
        TypeText(windows->main->searchField, QStringLiteral("ab"));
        fs::remove(folder->file("a.txt"));   // vanished between the listing and the run
        PressOk(*windows->main);
        QCOMPARE(dialogs.errors.size(), size_t(1));
        QVERIFY2(dialogs.errors[0].find("a.txt") != std::string::npos, dialogs.errors[0].c_str());
        // The error was the purpose of the test, and cleanup() accepts none.
        dialogs.errors.clear();
    }

    // The switches beside the text field and in the Replace dialog, off at first.
    void patternSwitchesForSearchAndReplace()
    {
        QVERIFY(!windows->main->wholeWordButton->isChecked());
        QVERIFY(!windows->main->regularExpressionButton->isChecked());
        QVERIFY(windows->main->regularExpressionButton->isVisible());
        folder->write("a.txt", "zebras 2024-01-15\nthe zebra\n");
        RefreshList(*windows->main);
        windows->main->regularExpressionButton->click();
        // The pattern asks for at least one more word character after "zebra": "zebras" has one,
        // while "the zebra" ends there and is not found.
        TypeText(windows->main->searchField, QStringLiteral("zebra\\w+"));
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"zebras 2024-01-15", "a.txt", "1 lines found"}));
        windows->main->regularExpressionButton->click();
        windows->main->wholeWordButton->click();
        // With whole words the outcome turns round: "zebras" is no longer a hit, and "zebra" is
        // one although it was typed in capitals, since case is still ignored.
        TypeText(windows->main->searchField, QStringLiteral("ZEBRA"));
        PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(), toQStringList({"the zebra", "a.txt", "1 lines found"}));
        windows->main->wholeWordButton->click();
        // An option whose text is no search text shows no switches.
        Choose(windows->main->optionButton(Option::FileNameGroup));
        QVERIFY(!windows->main->wholeWordButton->isVisible());

        Choose(windows->main->optionButton(Option::ReplaceString));
        QVERIFY(!windows->replaceDialog->regularExpressionBox->isChecked());
        windows->replaceDialog->regularExpressionBox->setChecked(true);
        // Three groups put back in reverse order: 2024-01-15 has $1 = 2024, $2 = 01 and $3 = 15,
        // which gives 15.01.2024.
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("(\\d+)-(\\d+)-(\\d+)"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("$3.$2.$1"));
        PressOk(*windows->main);
        QCOMPARE(ReadAll(folder->file("a.txt")), std::string("zebras 15.01.2024\nthe zebra\n"));
        // A pattern that does not compile is the error box, before any file is read.
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("(zebra"));
        PressOk(*windows->main);
        QCOMPARE(dialogs.errors.size(), size_t(1));
        QVERIFY2(dialogs.errors[0].find("(zebra") != std::string::npos, dialogs.errors[0].c_str());
        dialogs.errors.clear();
        windows->replaceDialog->regularExpressionBox->setChecked(false);
    }

    // The review lists every change; the keyboard unticks one, and Apply writes
    // the others only. Cancel writes nothing.
    void reviewBeforeWritingWritesOnlyTheTickedChanges()
    {
        // Two occurrences in a.txt and one in b.txt, so the review counts 3 and a.txt can be
        // ticked in part.
        folder->write("a.txt", "cat cat\n");
        folder->write("b.txt", "cat\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::ReplaceString));
        QVERIFY(windows->replaceDialog->reviewBox->isVisible());
        QVERIFY(!windows->replaceDialog->reviewBox->isChecked());
        windows->replaceDialog->reviewBox->setChecked(true);
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("cat"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("dog"));
        // Cancel goes first, because it leaves the files as they are and the second round can
        // start from the same contents.
        for (const bool apply : {false, true}) {
            bool seen = false;
            WhenReviewShown(this, [&](ReviewWindow* review) {
                seen = true;
                QCOMPARE(review->model->occurrenceCount(), size_t(3));
                QCOMPARE(review->model->rowCount(), 2);   // a.txt, b.txt
                // From a.txt's row down to its first occurrence; Space unticks it.
                QVERIFY(QTest::qWaitForWindowActive(review));
                // The keys are meant for the list, so the test waits until it has the focus.
                QTRY_VERIFY(review->view->hasFocus());
                QTest::keyClick(review->view, Qt::Key_Down);
                QTest::keyClick(review->view, Qt::Key_Space);
                QCOMPARE(review->model->tickedCount(), size_t(2));
                // One of the two changes in a.txt is still ticked, so the file's own box has to
                // show the state between on and off.
                QCOMPARE(review->model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
                QTest::mouseClick(apply ? review->applyButton : review->cancelButton, Qt::LeftButton);
            });
            PressOk(*windows->main);
            QVERIFY(seen);
            // Only the first "cat" was unticked, so Apply leaves it and replaces the second one on
            // the same line.
            QCOMPARE(ReadAll(folder->file("a.txt")), std::string(apply ? "cat dog\n" : "cat cat\n"));
            QCOMPARE(ReadAll(folder->file("b.txt")), std::string(apply ? "dog\n" : "cat\n"));
        }
        windows->replaceDialog->reviewBox->setChecked(false);
    }

    // The renames' list over a tree: relative paths, the clash of one subfolder
    // marked there and left as it is, the same name in another subfolder renamed.
    void confirmationOverATreeMarksTheClashOfOneSubfolder()
    {
        // The same change of name meets a taken name in folder a and a free one in folder b, so a
        // clash looked up without regard to the folder would show.
        folder->write("Top.txt", "1");
        folder->write("a/One.txt", "2");
        folder->write("a/one.txt", "3");
        folder->write("b/One.txt", "4");
        windows->main->subfoldersBox->click();
        // Clicks the box a second time when the test ends, also after a failed check, so that
        // later tests list one folder again.
        const auto subfoldersOff = qScopeGuard([this] { windows->main->subfoldersBox->click(); });
        // The tree is read in the background, and the run must not start on a list that is only
        // half there.
        QTRY_VERIFY(!windows->main->fileList->reading());
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        PressOk(*windows->main);
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].first, std::string("2 names change, 1 stays (name taken):"));
        QCOMPARE(dialogs.lists[0].second,
                 (std::vector<std::string>{"a/One.txt \u2192 a/one.txt  (name taken: stays as it is)",
                                           "Top.txt \u2192 top.txt", "b/One.txt \u2192 b/one.txt"}));
        // The contents tell the files apart: 2 and 3 are still where they were, so the clash
        // overwrote neither.
        QCOMPARE(ReadAll(folder->file("a/One.txt")), std::string("2"));
        QCOMPARE(ReadAll(folder->file("a/one.txt")), std::string("3"));
        QCOMPARE(ReadAll(folder->file("b/one.txt")), std::string("4"));
        QCOMPARE(ReadAll(folder->file("top.txt")), std::string("1"));
        QCOMPARE(dialogs.messages, std::vector<std::string>{"No success: a/One.txt"});
    }

    // A review over a tree leaves out a file the run could not change (here a
    // Windows-1252 file that cannot hold the new text) and names it in the
    // message window; the window lists the other files by relative path, and
    // Apply writes those, the run naming the skipped file again after its summary.
    void reviewOverATreeLeavesOutAFileItCannotChange()
    {
        // The byte E9 is é in Windows-1252 and is not valid UTF-8 in this place, so the file can
        // only be taken for the older encoding, which has no CJK characters.
        folder->write("a/latin.txt", "caf\xe9 cat\n");
        folder->write("a/one.txt", "cat\n");
        folder->write("b/two.txt", "cat cat\n");
        windows->main->subfoldersBox->click();
        const auto subfoldersOff = qScopeGuard([this] { windows->main->subfoldersBox->click(); });
        QTRY_VERIFY(!windows->main->fileList->reading());
        QCOMPARE(windows->main->fileList->count(), 3);
        Choose(windows->main->optionButton(Option::ReplaceString));
        windows->replaceDialog->reviewBox->setChecked(true);
        const auto reviewOff = qScopeGuard([this] { windows->replaceDialog->reviewBox->setChecked(false); });
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("cat"));
        // A CJK character, which no key of the test's keyboard types.
        windows->replaceDialog->newTextField->setText(QString::fromUtf8("\xe6\x97\xa5"));
        bool seen = false;
        WhenReviewShown(this, [&](ReviewWindow* review) {
            seen = true;
            QCOMPARE(review->model->rowCount(), 2);
            QCOMPARE(review->model->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("a/one.txt"));
            QCOMPARE(review->model->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("b/two.txt"));
            // One in a/one.txt and two in b/two.txt. The "cat" in the skipped file is not counted.
            QCOMPARE(review->model->occurrenceCount(), size_t(3));
            // The skipped file is named while the review is still open, so the user knows about it
            // before choosing Apply.
            QCOMPARE(timedMessage(), QStringLiteral("a/latin.txt (encoding not writable)"));
            QTest::mouseClick(review->applyButton, Qt::LeftButton);
        });
        PressOk(*windows->main);
        QVERIFY(seen);
        QCOMPARE(ReadAll(folder->file("a/one.txt")), std::string("\xe6\x97\xa5\n"));
        QCOMPARE(ReadAll(folder->file("b/two.txt")), std::string("\xe6\x97\xa5 \xe6\x97\xa5\n"));
        // Left byte for byte as it was, and not converted to another encoding to make room for the
        // new text.
        QCOMPARE(ReadAll(folder->file("a/latin.txt")), std::string("caf\xe9 cat\n"));
        QCOMPARE(timedMessage(), QStringLiteral("a/latin.txt (encoding not writable)"));
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors[0].c_str());
    }

    // The review's listing runs on a worker thread: while it reads a large file
    // the window answers (its events handled, OK reading Cancel), Cancel ends the
    // listing without a review or a change, and a listing left to run opens the
    // review window with everything it found.
    void reviewListingLeavesTheWindowAnswering()
    {
        std::string large;
        for (int i = 0; i < 100000; ++i)
            large += "cat " + std::to_string(i) + "\n";
        folder->write("a.txt", large);
        folder->write("b.txt", "cat\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::ReplaceString));
        windows->replaceDialog->reviewBox->setChecked(true);
        TypeText(windows->replaceDialog->oldTextField, QStringLiteral("cat"));
        TypeText(windows->replaceDialog->newTextField, QStringLiteral("dog"));
        {
            // Holds the run when it comes to b.txt until the gate is released, so the checks below
            // happen during the listing however fast the machine is. The block ends before the
            // second run, which must not be held.
            HeldRuns held("b.txt");   // after a.txt's 100,000 occurrences
            QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
            QTRY_VERIFY(held.gate().reached());
            int ticks = 0;
            QTimer ticker;
            connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
            ticker.start(1);
            // The ticks come from this thread's event loop. Three of them while the listing is
            // held show that the window still handles its events.
            QTRY_VERIFY(ticks >= 3);
            QVERIFY(windows->main->runInProgress());
            QCOMPARE(windows->main->okButton->accessibleName(), QStringLiteral("Cancel"));
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            // The same button now cancels. The click comes before the gate is opened, so the
            // listing finds the request as soon as it goes on.
            QTest::mouseClick(windows->main->okButton, Qt::LeftButton);   // Cancel
            held.gate().release();
            vantor::testing::WaitForRun(*windows->main);
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(ReadAll(folder->file("b.txt")), std::string("cat\n"));
        QCOMPARE(ReadAll(folder->file("a.txt")), large);

        bool seen = false;
        WhenReviewShown(this, [&](ReviewWindow* review) {
            seen = true;
            // The 100,000 lines of a.txt and the one in b.txt: a listing left alone has to reach
            // its end.
            QCOMPARE(review->model->occurrenceCount(), size_t(100001));
            QTest::mouseClick(review->cancelButton, Qt::LeftButton);
        });
        PressOk(*windows->main);
        QVERIFY(seen);
        QCOMPARE(ReadAll(folder->file("b.txt")), std::string("cat\n"));
        windows->replaceDialog->reviewBox->setChecked(false);
    }

    // A hundred thousand occurrences: the model answers rows as the view asks,
    // so the window opens, ticks and clears at once.
    void reviewWindowTakesAHundredThousandOccurrences()
    {
        // The review is built by hand and no file is on disk, so the time taken is that of the
        // window and its model.
        vantor::ReplaceReview review;
        for (const char* name : {"a.txt", "b.txt"}) {
            vantor::ReviewFile file;
            file.name = name;
            for (int i = 0; i < 50000; ++i)
                file.occurrences.push_back({i + 1, "before ", "cat", "dog", " after"});
            review.files.push_back(std::move(file));
        }
        QElapsedTimer timer;
        timer.start();
        ReviewWindow window(std::move(review));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.model->occurrenceCount(), size_t(100000));
        // Clears and then ticks everything through the buttons, as a user would, so the time
        // covers the changes to all rows and not just the opening.
        QTest::mouseClick(window.selectNoneButton, Qt::LeftButton);
        QCOMPARE(window.model->tickedCount(), size_t(0));
        QCOMPARE(window.countLabel->text(), QStringLiteral("0 of 100000 changes ticked"));
        window.view->scrollToBottom();
        QTest::mouseClick(window.selectAllButton, Qt::LeftButton);
        QCOMPARE(window.model->tickedCount(), size_t(100000));
        // The occurrences are children of their file's row: row 49999 under row 1 is the last one
        // of b.txt, and column 2 shows its text.
        const QModelIndex last = window.model->index(49999, 2, window.model->index(1, 0));
        QCOMPARE(last.data().toString(), QStringLiteral("before \u27E6dog\u27E7 after"));
        QCOMPARE(window.model->choice()->at("b.txt").chosen.size(), size_t(50000));
        qInfo("100,000 occurrences: shown, cleared and ticked in %lld ms", static_cast<long long>(timer.elapsed()));
    }

    // Runs last: it closes the main window.
    void closingTheMainWindowSavesItsKeysAndTheViewersButNotTheCopyWindows()
    {
        const std::string settingsFile = settings.file("settings.ini");
        std::error_code error;
        // Takes away what earlier tests saved, so that what is found afterwards was written by
        // this close. The error code keeps a file that is not there from throwing.
        fs::remove(settingsFile, error);
        // Both windows are open when the main window closes, so the absence of the copy window's
        // section is not due to its never having been shown.
        windows->viewer->showViewer();
        windows->copyWindow->showWindow();
        windows->main->regularExpressionButton->setChecked(true);
        windows->replaceDialog->reviewBox->setChecked(true);
        // Close as the program does: inside the running event loop, which the
        // close ends.
        QTimer::singleShot(0, windows->main, [this] { windows->main->close(); });
        // Ends the loop with 1 if the close does not, and the comparison with 0 below then fails.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });   // never hang
        QCOMPARE(QCoreApplication::exec(), 0);
        const std::string written = ReadAll(settingsFile);
        QVERIFY2(written.find("[MainForm]") != std::string::npos, written.c_str());
        QVERIFY2(written.find("fMemo=") != std::string::npos, written.c_str());
        QVERIFY2(written.find("CopyForm_1") == std::string::npos, written.c_str());
        // The switches that are on are kept; those never turned on leave no key.
        QVERIFY2(written.find("RegularExpression=1") != std::string::npos, written.c_str());
        // Review has to follow its section's heading directly, which also shows that no key of an
        // unused switch of the dialog was written before it.
        QVERIFY2(written.find("[Replace]\r\nReview=1\r\n") != std::string::npos, written.c_str());
        QVERIFY2(written.find("WholeWord") == std::string::npos, written.c_str());
        QVERIFY(!windows->viewer->isVisible());
    }
};

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
