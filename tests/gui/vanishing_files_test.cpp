// Files that change between the listing and the run, for every option, and odd
// names, all through the real main window: list the folder, change the disk,
// press OK; nothing crashes, the user is told which file failed wherever the run
// reports a failure, and no other file is harmed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "RecordingDialogs.h"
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
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::CloseMainWindow;
using vantor::testing::PressOk;
using vantor::testing::Choose;
using vantor::testing::RefreshList;
using vantor::testing::OpenFolder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
// Entries of a folder: name -> content, "<folder: inner>" for a folder holding
// inner.txt, "<link: target>" for a symbolic link.
using Tree = std::map<std::string, std::string>;

namespace {

enum class Change { Deleted, Renamed, Folder };

const char* const kChanging = "DSC001.JPG";   // the first item of the list

Tree TreeOf(const std::string& folder)
{
    Tree tree;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            tree[name] = "<link: " + fs::read_symlink(entry.path()).string() + ">";
        else if (entry.is_directory())
            tree[name] = "<folder: " + ReadAll(entry.path().string() + "/inner.txt") + ">";
        else
            tree[name] = ReadAll(entry.path().string());
    }
    return tree;
}

QString describe(const Tree& tree)
{
    QStringList items;
    for (const auto& [name, content] : tree)
        items << QString::fromStdString(name + "=" + content);
    return items.join(QStringLiteral(", "));
}

// What one option does with the changed first item. Deleted and renamed give the
// same outcome (a missing file); a folder in its place may differ.
struct Outcome {
    Names messages;          // "No success" and other plain boxes
    std::string error;       // text the error box must hold; empty: no error box
    QStringList lines;       // the result viewer's lines, each compared as a prefix
    QString timed;           // the last timed message; empty when the run ended by the error
};

struct OptionCase {
    const char* option;
    void (*inputs)(ProgramWindows& windows);
    Outcome missing;
    Outcome folder;
    Tree others;               // DSC002.JPG and DSC003.JPG after the run
    const char* folderAfter;   // the name the folder has after the run
};

void typeSearch(ProgramWindows& windows, const char* text)
{
    windows.main->searchField->setText(QString::fromLatin1(text));
}

void typeReplace(ProgramWindows& windows, const char* oldText, const char* newText)
{
    windows.replaceDialog->oldTextField->setText(QString::fromLatin1(oldText));
    windows.replaceDialog->newTextField->setText(QString::fromLatin1(newText));
}

const Tree kUntouched = {{"DSC002.JPG", "hit 2\n"}, {"DSC003.JPG", "hit 3\n"}};

const std::vector<OptionCase>& OptionCases()
{
    static const std::vector<OptionCase> cases = {
        {"rbFind", [](ProgramWindows& windows) { typeSearch(windows, "hit"); },
         // A missing file is passed by without a word; a folder is no file.
         {{}, "", {"hit 2", "DSC002.JPG", "hit 3", "DSC003.JPG", "2 lines found"}, ""},
         {{}, "", {"hit 2", "DSC002.JPG", "hit 3", "DSC003.JPG", "2 lines found"}, ""},
         kUntouched, kChanging},
        {"rbFindFnams", [](ProgramWindows& windows) { typeSearch(windows, "dsc"); },
         // The name search looks at the list, not at the disk.
         {{}, "", {"DSC001.JPG", "DSC002.JPG", "DSC003.JPG", "3 files found"}, ""},
         {{}, "", {"DSC001.JPG", "DSC002.JPG", "DSC003.JPG", "3 files found"}, ""},
         kUntouched, kChanging},
        {"rbGroup", [](ProgramWindows& windows) { typeSearch(windows, "Rome"); },
         {{"No success: DSC001.JPG"}, "", {"Rome02.JPG", "Rome03.JPG"}, "Task performed"},
         // The rename takes the entry of that name, here the folder.
         {{}, "", {"Rome01.JPG", "Rome02.JPG", "Rome03.JPG"}, "Task performed"},
         {{"Rome02.JPG", "hit 2\n"}, {"Rome03.JPG", "hit 3\n"}}, "Rome01.JPG"},
        {"rbReplace", [](ProgramWindows& windows) { typeReplace(windows, "hit", "HIT"); },
         // The run ends at the file, before the others.
         {{}, "File not found (DSC001.JPG)", {}, ""},
         {{}, "I/O error 21 (DSC001.JPG)", {}, ""},
         kUntouched, kChanging},
        {"rbRepFilStr", [](ProgramWindows& windows) { typeReplace(windows, "DSC", "IMG"); },
         {{"No success: DSC001.JPG"}, "", {}, "Task performed"},
         {{}, "", {}, "Task performed"},
         {{"IMG002.JPG", "hit 2\n"}, {"IMG003.JPG", "hit 3\n"}}, "IMG001.JPG"},
        {"rbLower", [](ProgramWindows&) {},
         {{"No success: DSC001.JPG"}, "", {}, "Task performed"},
         {{}, "", {}, "Task performed"},
         {{"dsc002.jpg", "hit 2\n"}, {"dsc003.jpg", "hit 3\n"}}, "dsc001.jpg"},
        {"rbFirstUp", [](ProgramWindows&) {},
         {{"No success: DSC001.JPG"}, "", {}, "Task performed"},
         {{}, "", {}, "Task performed"},
         {{"Dsc002.jpg", "hit 2\n"}, {"Dsc003.jpg", "hit 3\n"}}, "Dsc001.jpg"},
        {"rbModDte", [](ProgramWindows&) {},
         // The option reads the folder again before its walk: the entry is gone from the list.
         {{}, "", {"DSC002.JPG", "DSC003.JPG"}, "Task performed"},
         {{}, "", {"DSC002.JPG", "DSC003.JPG"}, "Task performed"},
         kUntouched, kChanging},
        {"rbCopy", [](ProgramWindows&) {},
         {{}, "Cannot open file \"<folder>/DSC001.JPG\". No such file or directory", {}, ""},
         {{}, "Cannot open file \"<folder>/DSC001.JPG\". Is a directory", {}, ""},
         kUntouched, kChanging},
        {"rbDelete", [](ProgramWindows&) {},
         {{"No success: DSC001.JPG"}, "", {}, "Task performed"},
         // A folder is never deleted.
         {{"No success: DSC001.JPG"}, "", {}, "Task performed"},
         {}, kChanging},
        {"rbLines", [](ProgramWindows& windows) { typeSearch(windows, "1"); },
         {{"File not found"}, "", {}, "Task performed"},
         {{"File not found"}, "", {}, "Task performed"},
         kUntouched, kChanging},
        {"rbNumbers", [](ProgramWindows& windows) { typeSearch(windows, "hit"); },
         {{}, "Cannot open file \"<folder>/DSC001.JPG\". No such file or directory", {}, ""},
         {{}, "Cannot open file \"<folder>/DSC001.JPG\". Is a directory", {}, ""},
         kUntouched, kChanging},
    };
    return cases;
}

QString changeName(Change change)
{
    switch (change) {
    case Change::Deleted: return QStringLiteral("deleted");
    case Change::Renamed: return QStringLiteral("renamed");
    case Change::Folder: return QStringLiteral("replaced by a folder");
    }
    return {};
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(Change)

class VanishingFilesTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    TempFolder target;
    std::unique_ptr<TempFolder> folder;





    void changeDisk(Change change)
    {
        const std::string path = folder->file(kChanging);
        switch (change) {
        case Change::Deleted:
            fs::remove(path);
            break;
        case Change::Renamed:
            fs::rename(path, folder->file("moved.bin"));
            break;
        case Change::Folder:
            fs::remove(path);
            folder->write(std::string(kChanging) + "/inner.txt", "inner");
            break;
        }
    }

private slots:
    void initTestCase()
    {
        vantor::UseSystemLocale();
        ShowMainWindow(windows, &dialogs, settings.path());
        windows->copyWindow->folderList->setDirectory(target.path());
        windows->copyWindow->folderChanged();
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        windows->main->fileList->setLabel("*.*");
        OpenFolder(*windows->main, folder->path());
        windows->messageWindow->messageText->clear();
        windows->viewer->clearLines();
    }

    void cleanup()
    {
        OpenFolder(*windows->main, settings.path());
        Choose(windows->main->optionButton(Option::NumberOfLine));   // hides the copy window and the Replace dialog
        Choose(windows->main->optionButton(Option::FindInFiles));
        folder.reset();
    }

    void everyOptionOverAChangedFile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Change>("change");
        for (std::size_t i = 0; i < OptionCases().size(); ++i) {
            for (Change change : {Change::Deleted, Change::Renamed, Change::Folder}) {
                const QString name = QString::fromLatin1(OptionCases()[i].option) + QLatin1Char(' ') + changeName(change);
                QTest::newRow(qPrintable(name)) << static_cast<int>(i) << change;
            }
        }
    }

    void everyOptionOverAChangedFile()
    {
        QFETCH(int, row);
        QFETCH(Change, change);
        const OptionCase& c = OptionCases()[static_cast<std::size_t>(row)];
        const Outcome& expected = change == Change::Folder ? c.folder : c.missing;
        for (int i = 1; i <= 3; ++i)
            folder->write("DSC00" + std::to_string(i) + ".JPG", "hit " + std::to_string(i) + "\n");

        auto* option = windows->main->findChild<QRadioButton*>(QString::fromLatin1(c.option));
        QVERIFY(option);
        if (option->isChecked())
            Choose(windows->main->optionButton(option == windows->main->optionButton(Option::NumberOfLine)
                                                   ? Option::FindInFiles
                                                   : Option::NumberOfLine));
        Choose(option);
        c.inputs(*windows);
        RefreshList(*windows->main);
        QCOMPARE(windows->main->fileList->count(), 3);

        changeDisk(change);
        PressOk(*windows->main);

        QStringList expectedLines = expected.lines;
        // Modified after Date reads the folder again before its walk, so it sees
        // the file under its new name.
        if (option == windows->main->optionButton(Option::ModifiedAfterDate) && change == Change::Renamed)
            expectedLines << QStringLiteral("moved.bin");

        QCOMPARE(dialogs.messages, expected.messages);
        const std::string error = replaceAll(expected.error, "<folder>", folder->path());
        if (error.empty()) {
            QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors[0].c_str());
        } else {
            QCOMPARE(dialogs.errors, Names{error});
        }
        const QStringList lines = windows->viewer->lines();
        QVERIFY2(lines.size() == expectedLines.size(), qPrintable(lines.join(QStringLiteral(" | "))));
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expectedLines[i]), qPrintable(lines[i]));
        QCOMPARE(windows->messageWindow->messageText->text(), expected.timed);

        // Nothing else harmed: the two other files as the option leaves them, the
        // moved file as it was, the folder with what it holds.
        Tree wanted = c.others;
        if (change == Change::Renamed)
            wanted["moved.bin"] = "hit 1\n";
        if (change == Change::Folder)
            wanted[c.folderAfter] = "<folder: inner>";
        const Tree found = TreeOf(folder->path());
        QVERIFY2(found == wanted, qPrintable(describe(found) + QStringLiteral("  expected  ") + describe(wanted)));
        if (option == windows->main->optionButton(Option::CopyFiles))
            QVERIFY2(TreeOf(target.path()).empty(), qPrintable(describe(TreeOf(target.path()))));
    }

    // Print Names of Files prints as soon as it is chosen: a file gone since the
    // listing prints its name alone, without a size or date, and the listing ends.
    void printingAChangedListing_data()
    {
        QTest::addColumn<Change>("change");
        for (Change change : {Change::Deleted, Change::Renamed, Change::Folder})
            QTest::newRow(qPrintable(changeName(change))) << change;
    }

    void printingAChangedListing()
    {
        QFETCH(Change, change);
        for (int i = 1; i <= 3; ++i)
            folder->write("DSC00" + std::to_string(i) + ".JPG", "hit " + std::to_string(i) + "\n");
        RefreshList(*windows->main);
        changeDisk(change);
        dialogs.pdfPath = QString::fromStdString(settings.file("listing.pdf"));
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 1);
        QVERIFY(dialogs.errors.empty());
        QVERIFY(QFile::exists(dialogs.pdfPath));
        QFile::remove(dialogs.pdfPath);
        QCOMPARE(ReadAll(folder->file("DSC002.JPG")), std::string("hit 2\n"));
    }

    // Odd names in the list: the model shows them (invalid UTF-8 as replacement
    // characters) and the operations get the bytes the file system holds.
    void oddNamesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("after");   // the work folder's names afterwards, UTF-8 with \uFFFD for bad bytes
        QTest::newRow("File Names LowerCase") << "rbLower"
                                               // the name that is not UTF-8 keeps its bytes
                                               << QStringList{QStringLiteral("-rf.txt"), QStringLiteral("BAD\uFFFD\uFFFD.TXT"),
                                                              QStringLiteral("DANGLING.TXT"), QStringLiteral("DIRLINK.TXT"),
                                                              QStringLiteral("LOOP.TXT"), QStringLiteral("line\nbreak.txt"),
                                                              QStringLiteral("outlink.txt")};
        QTest::newRow("Delete Selected Files") << "rbDelete"
                                                << QStringList{QStringLiteral("DANGLING.TXT"), QStringLiteral("DIRLINK.TXT"),
                                                               QStringLiteral("LOOP.TXT")};
    }

    void oddNamesKeepTheirBytes()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, after);
        TempFolder outside;
        outside.write("OUTSIDE.TXT", "outside");
        const std::string invalid = "BAD\xFF\xFE.TXT";
        folder->write(invalid, "invalid");
        folder->write("LINE\nBREAK.TXT", "break");
        folder->write("-RF.TXT", "dash");
        QCOMPARE(symlink(outside.file("OUTSIDE.TXT").c_str(), folder->file("OUTLINK.TXT").c_str()), 0);
        QCOMPARE(symlink(outside.path().c_str(), folder->file("DIRLINK.TXT").c_str()), 0);
        QCOMPARE(symlink("nowhere", folder->file("DANGLING.TXT").c_str()), 0);
        QCOMPARE(symlink("LOOP.TXT", folder->file("LOOP.TXT").c_str()), 0);
        RefreshList(*windows->main);

        // Links to folders, dangling and looping links are not listed.
        QCOMPARE(windows->main->fileList->names(), (Names{"-RF.TXT", invalid, "LINE\nBREAK.TXT", "OUTLINK.TXT"}));
        const QAbstractItemModel* model = windows->main->fileList->model();
        QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("BAD\uFFFD\uFFFD.TXT"));
        QCOMPARE(model->data(model->index(2, 0)).toString(), QStringLiteral("LINE\nBREAK.TXT"));
        QVERIFY2(windows->main->summaryLabel->text().startsWith(QStringLiteral("4 files  (")), qPrintable(windows->main->summaryLabel->text()));

        auto* button = windows->main->findChild<QRadioButton*>(option);
        QVERIFY(button);
        Choose(button);
        PressOk(*windows->main);
        QVERIFY(dialogs.messages.empty());
        QVERIFY(dialogs.errors.empty());
        QStringList names;
        for (const auto& entry : fs::directory_iterator(folder->path()))
            names << QString::fromUtf8(entry.path().filename().string());
        names.sort();
        after.sort();
        QCOMPARE(names, after);
        if (option == QStringLiteral("rbLower")) {
            QCOMPARE(ReadAll(folder->file(invalid)), std::string("invalid"));
            QCOMPARE(fs::read_symlink(folder->file("outlink.txt")).string(), outside.file("OUTSIDE.TXT"));
            // The refreshed list shows the names, bytes and all; the one that is
            // not UTF-8 is left as it was.
            QCOMPARE(windows->main->fileList->name(1), invalid);
            QCOMPARE(windows->main->fileList->name(3), std::string("outlink.txt"));
        }
        // The link was renamed or deleted, never what it points to.
        QCOMPARE(ReadAll(outside.file("OUTSIDE.TXT")), std::string("outside"));
        QCOMPARE(Entries(outside.path()), Names{"OUTSIDE.TXT"});
    }

private:
    static Names Entries(const std::string& path)
    {
        Names names;
        for (const auto& entry : fs::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

QTEST_MAIN(VanishingFilesTest)
#include "vanishing_files_test.moc"
