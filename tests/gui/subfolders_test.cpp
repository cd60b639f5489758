// The Subfolders box of the main window: off by default and without a trace in
// settings.ini; on, the file list holds the tree's files by relative path, the
// choice is remembered, and a run over the tree names its files that way and
// reports what it skipped and what the walk left out.
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

#include "MainWindowDriver.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProfileFile.h"
#include "platform/TextCase.h"
#include "widgets/FileListBox.h"
#include "windows/MessageWindow.h"
#include "windows/ResultViewer.h"

using vantor::Option;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;

namespace {

// The list once its tree is read (the walk runs on a worker thread).
QStringList Names(const FileListBox& list)
{
    if (!QTest::qWaitFor([&list] { return !list.reading(); }))
        return {"<still being read>"};
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << QString::fromStdString(list.name(i));
    return names;
}

}  // namespace

class SubfoldersTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settings;
    std::unique_ptr<ProgramWindows> windows;
    TempFolder tree;

    void start()
    {
        vantor::testing::ShowMainWindow(windows, &dialogs, settings->path());
        // A test executable has no version block, which the start-up reports.
        dialogs.clear();
        vantor::testing::OpenFolder(*windows->main, tree.path());
    }

    void stop()
    {
        windows->main->close();
        vantor::testing::CloseMainWindow(windows);
    }

    std::string setting(const char* key) const
    {
        return vantor::ProfileFile(settings->file("settings.ini")).ReadString("MainForm", key, "<none>");
    }

private slots:
    void initTestCase()
    {
        vantor::UseSystemLocale();
        tree.write("b.txt", "key b\n");
        tree.write("a.txt", "key a\n");
        tree.write("docs/2024/report.txt", "key report\n");
        tree.write("docs/notes.txt", "nothing\n");
        tree.write("node_modules/lib.txt", "key lib\n");
        tree.write(".git/config", "x");
        QCOMPARE(::mkfifo(tree.file("docs/pipe.txt").c_str(), 0600), 0);
    }

    void init()
    {
        dialogs.clear();
        settings = std::make_unique<TempFolder>();
    }

    void cleanup()
    {
        if (windows)
            stop();
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
    }

    // Off, the list is the folder's own, and the settings gain no key of the tree.
    void offByDefaultAndWithoutATrace()
    {
        start();
        QVERIFY(!windows->main->subfoldersBox->isChecked());
        QCOMPARE(Names(*windows->main->fileList), (QStringList{"a.txt", "b.txt"}));
        stop();
        const std::string text = ReadAll(settings->file("settings.ini"));
        QVERIFY2(text.find("Subfolders") == std::string::npos, text.c_str());
        QVERIFY(text.find("ExcludedFolders") == std::string::npos);
        QVERIFY(text.find("UseIgnoreFiles") == std::string::npos);
    }

    // On, the tree folder by folder; the summary counts its files; the choice and
    // the scope come back with the next start.
    void onListsTheTreeAndIsRemembered()
    {
        start();
        windows->main->subfoldersBox->click();
        // Until the walk's result is delivered, the summary says the tree is being read.
        QCOMPARE(windows->main->summaryLabel->text(), QStringLiteral("Reading the folder tree..."));
        QCOMPARE(windows->main->fileList->count(), 0);
        QCOMPARE(Names(*windows->main->fileList),
                 (QStringList{"a.txt", "b.txt", "docs/notes.txt", "docs/2024/report.txt", "node_modules/lib.txt"}));
        QVERIFY2(windows->main->summaryLabel->text().startsWith(QStringLiteral("5 files")),
                 qPrintable(windows->main->summaryLabel->text()));
        windows->main->setTreeScope(vantor::TreeScope{.excludedFolders = "node_modules", .useIgnoreFiles = true});
        QCOMPARE(Names(*windows->main->fileList),
                 (QStringList{"a.txt", "b.txt", "docs/notes.txt", "docs/2024/report.txt"}));
        stop();
        QCOMPARE(setting("Subfolders"), std::string("1"));
        QCOMPARE(setting("ExcludedFolders"), std::string("node_modules"));
        QCOMPARE(setting("UseIgnoreFiles"), std::string("1"));

        start();
        QVERIFY(windows->main->subfoldersBox->isChecked());
        QCOMPARE(windows->main->treeScope().excludedFolders, std::string("node_modules"));
        QCOMPARE(Names(*windows->main->fileList),
                 (QStringList{"a.txt", "b.txt", "docs/notes.txt", "docs/2024/report.txt"}));
        // Off again: the folder's own files, and the key says so.
        windows->main->subfoldersBox->click();
        QCOMPARE(Names(*windows->main->fileList), (QStringList{"a.txt", "b.txt"}));
        stop();
        QCOMPARE(setting("Subfolders"), std::string("0"));
    }

    // Find in Files over the tree: each line, then its file's relative path; the
    // walk's left-out entries named with their reasons after the summary.
    void findInFilesOverTheTree()
    {
        start();
        windows->main->subfoldersBox->click();
        vantor::testing::Choose(windows->main->optionButton(Option::FindInFiles));
        vantor::testing::TypeText(windows->main->searchField, QStringLiteral("KEY"));
        vantor::testing::PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(),
                 (QStringList{"key a", "a.txt", "key b", "b.txt", "key report", "docs/2024/report.txt", "key lib",
                              "node_modules/lib.txt", "4 lines found", ".git (hidden)",
                              "docs/pipe.txt (special file)"}));
    }

    // OK while the tree is still being read: a search does not wait for the list;
    // it walks the tree itself and shows the same lines in the same order, and
    // the list lands afterwards as usual.
    void aSearchStartedWhileTheTreeIsReadWalksItItself()
    {
        start();
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        SetBeforeTreeWalkForTesting([&](const std::string&) {
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return open; });
        });
        const auto release = [&] {
            {
                const std::lock_guard lock(mutex);
                open = true;
            }
            opened.notify_all();
        };
        const auto unhook = qScopeGuard([&] {
            release();
            SetBeforeTreeWalkForTesting({});
        });
        windows->main->subfoldersBox->click();
        QVERIFY(windows->main->fileList->reading());
        vantor::testing::Choose(windows->main->optionButton(Option::FindInFiles));
        vantor::testing::TypeText(windows->main->searchField, QStringLiteral("KEY"));
        vantor::testing::PressOk(*windows->main);
        QCOMPARE(windows->viewer->lines(),
                 (QStringList{"key a", "a.txt", "key b", "b.txt", "key report", "docs/2024/report.txt", "key lib",
                              "node_modules/lib.txt", "4 lines found", ".git (hidden)",
                              "docs/pipe.txt (special file)"}));
        QVERIFY(windows->main->fileList->reading());   // its walk is still held
        release();
        QCOMPARE(Names(*windows->main->fileList),
                 (QStringList{"a.txt", "b.txt", "docs/notes.txt", "docs/2024/report.txt", "node_modules/lib.txt"}));
    }
};

QTEST_MAIN(SubfoldersTest)
#include "subfolders_test.moc"
