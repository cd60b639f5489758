// The undo history: runs journaled as they change files, undone back to the
// folder as it was, refusing wherever newer work would be lost.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/RewriteQueue.h"
#include "operations/RunBatch.h"
#include "platform/Folder.h"
#include "platform/Trash.h"
#include "undo/Undo.h"
#include "undo/UndoJournal.h"

using vantor::NotUndone;
using vantor::NotUndoneReason;
using vantor::Option;
using vantor::RunItem;
using vantor::RunRequest;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::SkippedRows;
using vantor::testing::TempFolder;
using vantor::testing::Utf8Path;
namespace fs = std::filesystem;

namespace {

// The tests that end a process midway or limit it (fork, setrlimit) run on
// Linux only; Windows has neither.
#ifdef _WIN32
#define VANTOR_NEEDS_FORK() GTEST_SKIP() << "ends or limits a child process made with fork (setrlimit): Linux only"
#else
#define VANTOR_NEEDS_FORK() static_cast<void>(0)
#endif

// A name of std::filesystem as the core's UTF-8.
std::string Utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The write permission of an entry as the snapshots show it: the permission
// bits on Linux, the read-only attribute on Windows (0444, else 0666).
std::string ModeMark(const fs::path& path)
{
#ifdef _WIN32
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return " [" + std::to_string(readOnly ? 0444 : 0666) + "]";
#else
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return " [" + std::to_string(info.st_mode & 07777) + "]";
#endif
}

// The mark of a new file the test writes: mode 0644 under the umask the tests
// set on Linux, writable on Windows.
#ifdef _WIN32
const std::string kNewFileMode = " [" + std::to_string(0666) + "]";
#else
const std::string kNewFileMode = " [" + std::to_string(0644) + "]";
#endif

// The id the undo history names an option by.
std::string IdOf(Option option)
{
    return vantor::Describe(option).id;
}

// Name -> content (a link as its target, a folder as "<folder>"), with the
// permission bits, so that a restored file that lost its mode shows.
using Contents = std::map<std::string, std::string>;

Contents Snapshot(const std::string& folder)
{
    Contents contents;
    if (!fs::exists(Utf8Path(folder)))
        return contents;
    for (const auto& entry : fs::directory_iterator(Utf8Path(folder))) {
        const std::string name = Utf8Of(entry.path().filename());
        if (entry.is_symlink())
            contents[name] = "-> " + Utf8Of(fs::read_symlink(entry.path()));
        else if (entry.is_directory())
            contents[name] = "<folder>";
        else
            contents[name] = ReadAll(Utf8Of(entry.path())) + ModeMark(entry.path());
    }
    return contents;
}

// Each entry's modification time in nanoseconds.
std::map<std::string, std::int64_t> Times(const std::string& folder)
{
    std::map<std::string, std::int64_t> times;
    for (const auto& entry : fs::directory_iterator(Utf8Path(folder))) {
#ifdef _WIN32
        times[Utf8Of(entry.path().filename())] = fs::last_write_time(entry.path()).time_since_epoch().count();
#else
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        times[Utf8Of(entry.path().filename())] = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
#endif
    }
    return times;
}

// Sets a file's modification time a whole second later, as an edit after the
// run would, however fast the test runs.
void Touch(const std::string& path)
{
    const auto then = fs::last_write_time(path);
    fs::last_write_time(path, then + std::chrono::seconds(1));
}

class UndoTest : public ::testing::Test {
public:
    TempFolder base;
    TempFolder trashHome;
    std::string listed = base.makeFolder("listed");
    std::string target = base.makeFolder("target");
    std::string history = base.makeFolder("history");
    RecordingObserver observer;

    void SetUp() override
    {
#ifndef _WIN32
        // The home trash in a folder of the test (Windows: the Recycle Bin;
        // under Wine the trash of the private home of the test run).
        vantor::testing::SetEnvironment("XDG_DATA_HOME", trashHome.path());
        ::umask(022);   // the modes the snapshots show
#endif
    }
    void TearDown() override
    {
#ifndef _WIN32
        vantor::testing::UnsetEnvironment("XDG_DATA_HOME");
#endif
    }

    // The listed and the target folder empty again, for the next case of a table.
    void emptyFolders() const
    {
        for (const std::string& folder : {listed, target}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
    }

    void put(const std::string& name, const std::string& content) const { base.write("listed/" + name, content); }

    RunRequest request(Option option, const std::vector<std::string>& names) const
    {
        RunRequest made;
        made.option = option;
        made.folder = listed;
        made.label = "*.*";
        made.copyTarget = target;
        made.undoHistory = history;
        for (const std::string& name : names)
            made.items.push_back(RunItem{name, false});
        return made;
    }

    // Every entry of the listed folder, in the file list's order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Utf8Path(listed)))
            found.push_back(Utf8Of(entry.path().filename()));
        std::sort(found.begin(), found.end());
        return found;
    }

    vantor::RunResult run(RunRequest made)
    {
        vantor::RunResult result = vantor::RunBatch(made, observer);
        if (result.error) {
            try {
                std::rethrow_exception(result.error);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the run failed: " << error.what();
            }
        }
        return result;
    }

    std::vector<vantor::UndoableRun> runs() const { return vantor::ListUndoableRuns(history); }

    vantor::UndoOutcome undoNewest()
    {
        const auto all = runs();
        if (all.empty()) {
            ADD_FAILURE() << "nothing to undo";
            return {};
        }
        return vantor::UndoRun(history, all.front().id);
    }

    // Whether deleted files of the listed folder go to a trash an undo can take
    // them back from: the home trash on Linux, the Recycle Bin on Windows.
    bool trashServes() const
    {
        const Folder folder = Folder::Open(listed);
        const auto can = vantor::TrashFor(folder);
#ifdef _WIN32
        return can.has_value();
#else
        return can && can->top.empty();
#endif
    }
    using Folder = vantor::Folder;
};

struct RoundTrip {
    const char* what;
    Option option;
    std::function<void(RunRequest&)> texts;
};

}  // namespace

// Each changing option: run, undo, and the folders are as they were, byte for
// byte and name for name; the run leaves the history.
TEST_F(UndoTest, EveryChangingOptionIsUndoneToTheFolderAsItWas)
{
    const RoundTrip cases[] = {
        {"lower case", Option::LowerCaseNames, [](RunRequest&) {}},
        {"first letter upper", Option::FirstLetterUpper, [](RunRequest&) {}},
        {"replace in names", Option::ReplaceInFileNames, [](RunRequest& r) { r.oldText = "Two"; r.newText = "one"; }},
        {"group", Option::FileNameGroup, [](RunRequest& r) { r.searchText = "G"; }},
        {"replace string", Option::ReplaceString, [](RunRequest& r) { r.oldText = "old"; r.newText = "NEW"; }},
        {"copy", Option::CopyFiles, [](RunRequest&) {}},
        {"delete", Option::DeleteFiles, [](RunRequest&) {}},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.option == Option::DeleteFiles && !trashServes()) {
            std::cout << "delete round trip left out: no trash for the temporary folder here\n";
            continue;
        }
        emptyFolders();
        put("Alpha.TXT", "old alpha\r\n");
        put("beta.txt", "no match here");
        put("oneTwo.txt", "old\nold old\n");
        put("gamma.Md", "very old");
#ifndef _WIN32
        ::chmod((listed + "/gamma.Md").c_str(), 0640);   // Windows: no permission bits, only read-only
#endif
        const std::vector<std::string> listedNames = names();
        const Contents before = Snapshot(listed);
        const auto timesBefore = Times(listed);
        const Contents targetBefore = Snapshot(target);

        RunRequest made = request(c.option, listedNames);
        c.texts(made);
        const vantor::RunResult result = run(made);
        ASSERT_TRUE(result.wentAhead);
        ASSERT_NE(Snapshot(listed) == before && Snapshot(target) == targetBefore, true) << "the run changed nothing";
        const auto changes = static_cast<std::int64_t>(result.changes.size());
        ASSERT_GE(changes, 1);

        const auto history = runs();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].optionId, IdOf(c.option));
        EXPECT_EQ(history[0].changes, changes);
        EXPECT_TRUE(history[0].finished);

        const vantor::UndoOutcome outcome = undoNewest();
        EXPECT_TRUE(outcome.found);
        EXPECT_EQ(outcome.undone, changes);
        EXPECT_EQ(outcome.notUndone, std::vector<NotUndone>{});
        EXPECT_EQ(Snapshot(listed), before);
        EXPECT_EQ(Times(listed), timesBefore);
        EXPECT_EQ(Snapshot(target), targetBefore);
        EXPECT_TRUE(runs().empty());
        EXPECT_TRUE(fs::is_empty(this->history)) << "the undone run's journal and kept contents are gone";
        observer = {};
    }
}

// Replace String through a symbolic link and on a file with two names: the file
// behind the link and the shared file get their content back, links intact.
TEST_F(UndoTest, ReplaceStringIsUndoneThroughLinksAndHardLinks)
{
    put("shared.txt", "old shared");
    ASSERT_TRUE(vantor::testing::MakeHardLink(listed + "/shared.txt", base.path() + "/elsewhere.txt"));
    const std::string outside = base.write("outside/real.txt", "old real");
    SkippedRows skipped;
    std::vector<std::string> items{"shared.txt"};
    if (vantor::testing::MakeLink(outside, listed + "/link.txt"))
        items.insert(items.begin(), "link.txt");
    else if (vantor::testing::kLinksMayBeRefused)
        skipped.add("link.txt", "no symbolic link can be made here (a privilege on Windows, none under Wine 8)");
    else
        FAIL() << "no symbolic link made";
    const bool linked = items.size() == 2;
    const Contents before = Snapshot(listed);

    RunRequest made = request(Option::ReplaceString, items);
    made.oldText = "old";
    made.newText = "new";
    run(made);
    if (linked) {
        ASSERT_EQ(ReadAll(outside), "new real");
    }
    ASSERT_EQ(ReadAll(base.path() + "/elsewhere.txt"), "new shared");

    const vantor::UndoOutcome outcome = undoNewest();
    EXPECT_EQ(outcome.undone, static_cast<std::int64_t>(items.size()));
    EXPECT_EQ(Snapshot(listed), before);
    EXPECT_EQ(ReadAll(outside), "old real");
    EXPECT_EQ(ReadAll(base.path() + "/elsewhere.txt"), "old shared");
    EXPECT_EQ(vantor::testing::LinkCount(listed + "/shared.txt"), 2u);
    VANTOR_SKIP_ROWS(skipped);
}

// Undo never destroys newer work: what changed since the run, a name taken
// since, a trashed file gone from the trash stay as they are and are listed;
// the rest is undone.
TEST_F(UndoTest, ChangesMadeSinceTheRunAreLeftAloneAndListed)
{
    struct Case {
        const char* what;
        Option option;
        std::function<void(RunRequest&)> texts;
        std::function<void(UndoTest&)> meddle;   // after the run
        std::vector<NotUndone> refused;
        std::int64_t undone;
    };
    const Case cases[] = {
        {"a renamed file edited", Option::LowerCaseNames, [](RunRequest&) {},
         [](UndoTest& t) { t.put("a.txt", "edited"); Touch(t.listed + "/a.txt"); },
         {{"a.txt", NotUndoneReason::ChangedSince, ""}}, 1},
        {"an old name taken", Option::LowerCaseNames, [](RunRequest&) {},
         [](UndoTest& t) { t.put("A.txt", "newcomer"); },
         {{"a.txt", NotUndoneReason::NameTaken, ""}}, 1},
        {"a renamed file gone", Option::LowerCaseNames, [](RunRequest&) {},
         [](UndoTest& t) { fs::remove(t.listed + "/b.txt"); }, {{"b.txt", NotUndoneReason::Missing, ""}}, 1},
        {"a rewritten file edited", Option::ReplaceString,
         [](RunRequest& r) { r.oldText = "old"; r.newText = "new"; },
         [](UndoTest& t) { t.put("A.txt", "new, and edited since"); },
         {{"A.txt", NotUndoneReason::ChangedSince, ""}}, 1},
        {"a rewritten file touched", Option::ReplaceString,
         [](RunRequest& r) { r.oldText = "old"; r.newText = "new"; },
         [](UndoTest& t) { Touch(t.listed + "/B.txt"); }, {{"B.txt", NotUndoneReason::ChangedSince, ""}}, 1},
        {"a copy edited", Option::CopyFiles, [](RunRequest&) {},
         [](UndoTest& t) { std::ofstream(t.target + "/A.txt", std::ios::app) << "more"; },
         {{"A.txt", NotUndoneReason::ChangedSince, ""}}, 1},
        {"a copy removed", Option::CopyFiles, [](RunRequest&) {},
         [](UndoTest& t) { fs::remove(t.target + "/B.txt"); }, {{"B.txt", NotUndoneReason::Missing, ""}}, 1},
    };
    SkippedRows skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused.size() == 1 && c.refused[0].reason == NotUndoneReason::NameTaken
            && !vantor::testing::NamesKeepCase()) {
            skipped.add(c.what, vantor::testing::kNoCaseDistinctNames);
            continue;
        }
        emptyFolders();
        put("A.txt", "old a");
        put("B.txt", "old b");
        RunRequest made = request(c.option, {"A.txt", "B.txt"});
        c.texts(made);
        run(made);
        c.meddle(*this);
        const Contents meddled = Snapshot(listed);
        const Contents meddledTarget = Snapshot(target);

        const vantor::UndoOutcome outcome = undoNewest();
        EXPECT_EQ(outcome.notUndone, c.refused);
        EXPECT_EQ(outcome.undone, c.undone);
        // Whatever was refused is exactly as the user left it.
        for (const NotUndone& refused : c.refused) {
            const Contents now = Snapshot(c.option == Option::CopyFiles ? target : listed);
            const Contents& then = c.option == Option::CopyFiles ? meddledTarget : meddled;
            EXPECT_EQ(now.count(refused.name) ? now.at(refused.name) : "", then.count(refused.name) ? then.at(refused.name) : "");
        }
        // A run that keeps previous contents stays while a change of it is not
        // undone, with only that change left; another undo tries it alone.
        const bool keeps = c.option == Option::ReplaceString;
        EXPECT_EQ(outcome.runKept, keeps);
        if (keeps) {
            const auto left = runs();
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0].changes, 1);
            EXPECT_FALSE(fs::is_empty(history + "/" + left[0].id + "/kept"));
            const vantor::UndoOutcome again = undoNewest();
            EXPECT_EQ(again.undone, 0);
            EXPECT_EQ(again.notUndone, c.refused);
            EXPECT_TRUE(again.runKept);
            vantor::DropRun(history, left[0].id);
        }
        EXPECT_TRUE(runs().empty());
        EXPECT_TRUE(fs::is_empty(history));
    }
    VANTOR_SKIP_ROWS(skipped);
}

// The freedesktop.org trash layout the program keeps on Linux: on Windows the
// Recycle Bin is the shell's (its cases are in windows_platform_test).
#ifdef _WIN32
#define VANTOR_NEEDS_HOME_TRASH() \
    GTEST_SKIP() << "the freedesktop.org trash of Linux; the Recycle Bin's cases are in windows_platform_test"
#else
#define VANTOR_NEEDS_HOME_TRASH()                            \
    do {                                                     \
        if (!trashServes())                                  \
            GTEST_SKIP() << "no trash for the temporary folder here"; \
    } while (false)
#endif

// The trash may hold a file of the same name already: the deleted file went in
// under another name, and the undo brings back the right one.
TEST_F(UndoTest, DeleteIsUndoneFromTheTrashEvenWhenTrashNamesClash)
{
    VANTOR_NEEDS_HOME_TRASH();
    put("a.txt", "first");
    run(request(Option::DeleteFiles, {"a.txt"}));
    put("a.txt", "second");
    run(request(Option::DeleteFiles, {"a.txt"}));
    const std::string files = trashHome.path() + "/Trash/files";
    ASSERT_EQ(vantor::testing::EntryNames(files), (std::vector<std::string>{"a.2.txt", "a.txt"}));

    EXPECT_EQ(undoNewest().undone, 1);
    EXPECT_EQ(Snapshot(listed), (Contents{{"a.txt", "second" + kNewFileMode}}));
    EXPECT_EQ(vantor::testing::EntryNames(files), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(vantor::testing::EntryNames(trashHome.path() + "/Trash/info"),
              std::vector<std::string>{"a.txt.trashinfo"});

    // The older run's file cannot come back while its name is taken.
    const vantor::UndoOutcome blocked = undoNewest();
    EXPECT_EQ(blocked.notUndone, (std::vector<NotUndone>{{"a.txt", NotUndoneReason::NameTaken, ""}}));
    EXPECT_EQ(ReadAll(files + "/a.txt"), "first");
}

// Undo of Delete brings back only the file it trashed: the same inode, with the
// record written for it. A foreign file of the same name, size and time (the
// trash emptied, another file trashed since), or the run's file whose record
// now names another place, is "not found", and the trash keeps it.
TEST_F(UndoTest, DeleteUndoLeavesAForeignFileOfEqualSizeAndTimeInTheTrash)
{
    VANTOR_NEEDS_HOME_TRASH();
    const std::string files = trashHome.path() + "/Trash/files";
    const std::string info = trashHome.path() + "/Trash/info";
    const std::string other = base.makeFolder("w");
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 6);
    struct Case {
        const char* what;
        std::function<void()> meddle;   // after the delete, before the undo
        std::string foreignContent;     // what the trash must still hold as y.txt
    };
    const Case cases[] = {
        {"the trash emptied, a foreign file trashed",
         [&] {
             fs::remove_all(files);
             fs::remove_all(info);
             base.write("w/y.txt", "theirs");
             fs::last_write_time(other + "/y.txt", then);
             const Folder folder = Folder::Open(other);
             vantor::TrashedFile trashed;
             ASSERT_FALSE(vantor::MoveToTrash(folder, "y.txt", *vantor::TrashFor(folder), trashed));
             ASSERT_EQ(trashed.file, files + "/y.txt");
         },
         "theirs"},
        {"the run's file, its record naming another place",
         [&] {
             std::ofstream(info + "/y.txt.trashinfo", std::ios::trunc)
                 << "[Trash Info]\nPath=" << other << "/y.txt\nDeletionDate=2020-01-01T00:00:00\n";
         },
         "mine!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyFolders();
        put("y.txt", "mine!!");
        fs::last_write_time(listed + "/y.txt", then);
        run(request(Option::DeleteFiles, {"y.txt"}));
        ASSERT_EQ(ReadAll(files + "/y.txt"), "mine!!");
        c.meddle();
        ASSERT_EQ(fs::file_size(files + "/y.txt"), 6u);
        ASSERT_EQ(fs::last_write_time(files + "/y.txt"), then);

        const vantor::UndoOutcome outcome = undoNewest();
        EXPECT_EQ(outcome.undone, 0);
        EXPECT_EQ(outcome.notUndone, (std::vector<NotUndone>{{"y.txt", NotUndoneReason::Missing, ""}}));
        EXPECT_TRUE(fs::is_empty(listed));
        EXPECT_EQ(ReadAll(files + "/y.txt"), c.foreignContent);
        EXPECT_TRUE(fs::exists(info + "/y.txt.trashinfo"));
        fs::remove_all(files);
        fs::remove_all(info);
    }
}

// A file deleted for good (no trash) cannot come back: a run of such deletions
// is no run to undo, and among other changes the undo names it.
TEST_F(UndoTest, AFileDeletedForGoodIsListedAsSuch)
{
    const Folder folder = Folder::Open(listed);
    const auto deleteForGood = [&](vantor::UndoJournal& journal, const std::string& name) {
        put(name, "x");
        journal.willDelete(folder, name);
        fs::remove(Utf8Path(listed + "/" + name));
        journal.didDelete({}, {});
    };
    {
        vantor::UndoJournal journal(history, IdOf(Option::DeleteFiles), listed);
        deleteForGood(journal, "gone.txt");
        journal.finish();
    }
    EXPECT_TRUE(runs().empty());
    EXPECT_TRUE(fs::is_empty(history));

    vantor::UndoJournal journal(history, IdOf(Option::DeleteFiles), listed);
    put("Kept.txt", "k");
    journal.willRename(folder, "Kept.txt", "kept.old");
    fs::rename(Utf8Path(listed + "/Kept.txt"), Utf8Path(listed + "/kept.old"));
    journal.didRename();
    deleteForGood(journal, "gone.txt");
    journal.finish();
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].changes, 1);
    const vantor::UndoOutcome outcome = undoNewest();
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_EQ(outcome.notUndone, (std::vector<NotUndone>{{"gone.txt", NotUndoneReason::DeletedForGood, ""}}));
    EXPECT_EQ(names(), std::vector<std::string>{"Kept.txt"});
}

// The history holds many runs, newest first; undoing them one by one goes back
// through them all.
TEST_F(UndoTest, RunsAreUndoneNewestFirst)
{
    put("Report.TXT", "old report");
    const Contents before = Snapshot(listed);
    run(request(Option::LowerCaseNames, {"Report.TXT"}));
    RunRequest replace = request(Option::ReplaceString, {"report.txt"});
    replace.oldText = "old";
    replace.newText = "new";
    run(replace);
    RunRequest rename = request(Option::ReplaceInFileNames, {"report.txt"});
    rename.oldText = "report";
    rename.newText = "summary";
    run(rename);
    ASSERT_EQ(Snapshot(listed), (Contents{{"summary.txt", "new report" + kNewFileMode}}));

    const auto all = runs();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].optionId, IdOf(Option::ReplaceInFileNames));
    EXPECT_EQ(all[1].optionId, IdOf(Option::ReplaceString));
    EXPECT_EQ(all[2].optionId, IdOf(Option::LowerCaseNames));
    EXPECT_EQ(all[0].folder, listed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(undoNewest().undone, 1) << "undo " << i;
    EXPECT_EQ(Snapshot(listed), before);
}

// The history is on disk: a run made by one process is undone by the next. A
// run that ended in the middle (the process died) is undone as far as it got.
TEST_F(UndoTest, ARunIsUndoneAfterARestartAndAfterACrashMidway)
{
    VANTOR_NEEDS_FORK();
#ifndef _WIN32
    struct Case {
        const char* what;
        Option option;
        int dieAfter;   // items done before the process ends; -1: the run finishes
    };
    const Case cases[] = {
        {"finished run, next process", Option::LowerCaseNames, -1},
        {"renames cut short", Option::FirstLetterUpper, 3},
        // More items than the rewrites that may wait for their flush: some are made.
        {"replace cut short", Option::ReplaceString, static_cast<int>(vantor::RewriteQueue::Limits{}.window) + 4},
        {"copy cut short", Option::CopyFiles, 4},
    };
    // Ends the process without any clean-up at the given item, as a crash would.
    struct DyingObserver : RecordingObserver {
        int dieAfter = -1;
        void progress(std::size_t done, std::size_t, const std::string&) override
        {
            if (dieAfter >= 0 && done == static_cast<std::size_t>(dieAfter))
                ::_exit(0);
        }
    };
    const int kFiles = static_cast<int>(vantor::RewriteQueue::Limits{}.window) + 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyFolders();
        std::vector<std::string> all;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "NAME" + std::to_string(100 + i) + ".txt";
            put(name, "old " + name);
            all.push_back(name);
        }
        const Contents before = Snapshot(listed);
        RunRequest made = request(c.option, all);
        made.oldText = "old";
        made.newText = "new";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DyingObserver dying;
            dying.dieAfter = c.dieAfter;
            vantor::RunBatch(made, dying);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Replace String's new contents wait for their flush before they are
        // renamed over the files (at most a window of them): a crash finds the
        // files before them rewritten, and the new contents of the waiting ones as
        // temporary files beside them, those files themselves untouched.
        const bool replace = c.option == Option::ReplaceString;
        const auto withoutTemporaries = [](Contents contents) {
            std::erase_if(contents, [](const auto& entry) { return entry.first.starts_with(".vantor-rewrite-"); });
            return contents;
        };
        ASSERT_NE(Snapshot(listed) == before && fs::is_empty(target), true) << "the child changed nothing";

        const auto history = runs();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].finished, c.dieAfter < 0);
        // A rename's confirmation is written with the next record: the last one
        // before the crash is found from the disk instead.
        const bool renames = c.option == Option::FirstLetterUpper;
        if (replace && c.dieAfter >= 0) {
            const auto window = static_cast<std::int64_t>(vantor::RewriteQueue::Limits{}.window);
            EXPECT_GE(history[0].changes, c.dieAfter - window);
            EXPECT_LE(history[0].changes, c.dieAfter);
        } else {
            EXPECT_EQ(history[0].changes, c.dieAfter < 0 ? kFiles : c.dieAfter - (renames ? 1 : 0));
        }
        const vantor::UndoOutcome outcome = undoNewest();
        EXPECT_EQ(outcome.notUndone, std::vector<NotUndone>{});
        EXPECT_EQ(withoutTemporaries(Snapshot(listed)), before);
        EXPECT_TRUE(fs::is_empty(target));
    }
#endif
}

// The history keeps the newest runs within its limits: a run count and a size
// of kept contents. A Replace String larger than the whole history asks first,
// and one that goes ahead all the same cannot be undone.
TEST_F(UndoTest, TheHistoryStaysWithinItsLimits)
{
    put("a.txt", "aaaa");
    for (std::size_t i = 0; i < vantor::kUndoRunLimit + 3; ++i) {
        RunRequest made = request(Option::ReplaceInFileNames, {i % 2 == 0 ? "a.txt" : "b.txt"});
        made.oldText = i % 2 == 0 ? "a" : "b";
        made.newText = i % 2 == 0 ? "b" : "a";
        run(made);
    }
    EXPECT_EQ(vantor::testing::EntryNames(history).size(), vantor::kUndoRunLimit) << "runs kept on disk";
    observer.questions.clear();

    // Size: 100 bytes of history keeps one run of 60 bytes, never two.
    fs::remove_all(history);
    fs::create_directories(history);
    put("big.txt", std::string(60, 'o'));
    for (const char* step : {"o", "x"}) {
        RunRequest made = request(Option::ReplaceString, {"big.txt"});
        made.oldText = step;
        made.newText = step[0] == 'o' ? "x" : "o";
        made.undoSizeLimit = 100;
        run(made);
    }
    EXPECT_EQ(runs().size(), 1u);
    EXPECT_TRUE(observer.questions.empty());

    // Larger than the whole history: the run goes ahead as always, asks nothing,
    // is not kept, and the message window says so after the summary.
    RunRequest tooLarge = request(Option::ReplaceString, {"big.txt"});
    tooLarge.oldText = "o";
    tooLarge.newText = "y";
    tooLarge.undoSizeLimit = 10;
    const auto runsBefore = runs();
    run(tooLarge);
    EXPECT_TRUE(observer.questions.empty());
    EXPECT_EQ(ReadAll(listed + "/big.txt"), std::string(60, 'y'));
    ASSERT_FALSE(observer.notices.empty());
    EXPECT_EQ(observer.notices.back(),
              "These files are larger than the undo history can keep, so this run cannot be undone.");
    EXPECT_EQ(runs().size(), runsBefore.size());
    EXPECT_EQ(runs().front().id, runsBefore.front().id);
}

// Older runs make room only for a run that changes something: a Replace String
// that finds its text nowhere leaves the history as it was.
TEST_F(UndoTest, AReplaceThatChangesNothingPrunesNothing)
{
    put("big.txt", std::string(60, 'o'));
    RunRequest first = request(Option::ReplaceString, {"big.txt"});
    first.oldText = "o";
    first.newText = "x";
    first.undoSizeLimit = 100;
    run(first);
    const auto before = runs();
    ASSERT_EQ(before.size(), 1u);

    RunRequest nothing = request(Option::ReplaceString, {"big.txt"});
    nothing.oldText = "not there";
    nothing.newText = "y";
    nothing.undoSizeLimit = 100;
    run(nothing);
    const auto after = runs();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(vantor::testing::EntryNames(history), std::vector<std::string>{before[0].id});
}

// The undo history never stops the work it protects: a history that cannot be
// written at all leaves the run going, and the message window says which run
// cannot be undone.
TEST_F(UndoTest, ARunWhoseJournalCannotBeWrittenGoesAheadAndSaysSo)
{
    const std::string notAFolder = base.write("history-file", "");
    for (Option option : {Option::LowerCaseNames, Option::ReplaceString, Option::CopyFiles}) {
        SCOPED_TRACE(IdOf(option));
        emptyFolders();
        put("A.txt", "old");
        observer.notices.clear();
        RunRequest made = request(option, {"A.txt"});
        made.undoHistory = notAFolder + "/undo";
        made.oldText = "old";
        made.newText = "new";
        run(made);
        if (option == Option::LowerCaseNames)
            EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
        else if (option == Option::ReplaceString)
            EXPECT_EQ(ReadAll(listed + "/A.txt"), "new");
        else
            EXPECT_EQ(ReadAll(target + "/A.txt"), "old");
        ASSERT_FALSE(observer.notices.empty());
        const std::string& notice = observer.notices.back();
        EXPECT_TRUE(notice.starts_with("Cannot write the undo history \"" + notAFolder + "/undo\". "))
            << notice;
        EXPECT_TRUE(notice.ends_with(". This run cannot be undone from \"A.txt\" on.")) << notice;
        EXPECT_EQ(ReadAll(notAFolder), "");
    }
}

// A history write that fails midway (here the file-size limit, in a child
// process) ends the history, not the run: every file is renamed, the changes
// journaled before the failure stay undoable, and the notice names the file
// from which the run cannot be undone.
TEST_F(UndoTest, AHistoryWriteFailingMidwayEndsTheHistoryNotTheRun)
{
    VANTOR_NEEDS_FORK();
#ifndef _WIN32
    std::vector<std::string> all;
    for (int i = 0; i < 40; ++i) {
        all.push_back("NAME" + std::to_string(100 + i) + ".TXT");
        put(all.back(), "x");
    }
    const std::string noticeFile = base.path() + "/notice";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1500, 1500};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RecordingObserver recording;
        const vantor::RunResult result = vantor::RunBatch(request(Option::LowerCaseNames, all), recording);
        std::ofstream(noticeFile) << (recording.notices.empty() ? "" : recording.notices.back());
        ::_exit(result.error ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run ended in an error";
    std::vector<std::string> lowered;
    for (std::string name : all) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        lowered.push_back(name);
    }
    EXPECT_EQ(names(), lowered);
    const std::string notice = ReadAll(noticeFile);
    EXPECT_TRUE(notice.starts_with("Cannot write the undo history \"" + history + "/")) << notice;
    EXPECT_NE(notice.find("This run cannot be undone from \"NAME1"), std::string::npos) << notice;

    const auto kept = runs();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].finished);
    EXPECT_GT(kept[0].changes, 0);
    EXPECT_LT(kept[0].changes, 40);
    const vantor::UndoOutcome outcome = undoNewest();
    EXPECT_EQ(outcome.notUndone, std::vector<NotUndone>{});
    // The first names are back, the rest stay lower case.
    const std::int64_t back = outcome.undone;
    EXPECT_GE(back, kept[0].changes);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(fs::exists(listed + "/" + (static_cast<std::int64_t>(i) < back ? all[i] : lowered[i]))) << i;
#endif
}

// Journals are read back exactly, whatever the names hold; a damaged journal is
// no run.
TEST_F(UndoTest, JournalsKeepAnyNameAndDamagedOnesAreSkipped)
{
#ifdef _WIN32
    // Windows takes no tab or line break in a name.
    const std::string odd = "t 100% \xC3\xA4, ; and \xF0\x9F\x98\x80 [1]";
#else
    const std::string odd = "tab\there, new\nline, 100% \xC3\xA4";
#endif
    put(odd, "x");
    run(request(Option::FirstLetterUpper, {odd}));
    const auto all = runs();
    ASSERT_EQ(all.size(), 1u);
    vantor::Journal journal;
    ASSERT_TRUE(vantor::ReadJournal(history, all[0].id, journal));
    ASSERT_EQ(journal.records.size(), 1u);
    EXPECT_EQ(journal.records[0].name, odd);
    EXPECT_EQ(journal.records[0].newName, "T" + odd.substr(1));

    fs::create_directories(history + "/0000000099");
    for (const char* damage : {"", "not a journal\n", "vantor-undo\t1\nwill-rename\tx\n", "vantor-undo\t1\ndid\n",
                               "vantor-undo\t2\n"}) {
        std::ofstream(history + "/0000000099/journal", std::ios::binary | std::ios::trunc) << damage;
        EXPECT_EQ(runs().size(), 1u) << damage;
        EXPECT_FALSE(vantor::UndoRun(history, "0000000099").found) << damage;
    }
    EXPECT_EQ(undoNewest().undone, 1);
    EXPECT_EQ(names(), std::vector<std::string>{odd});
}

namespace {

// Journals written while a run's option was stored as its place in the option
// list (Replace String 3, Lower Case Names 5), as the program wrote them then;
// the folder's and the files' identities are put in when the test runs.
constexpr const char* kNumberedLowerCaseJournal =
    "vantor-undo\t1\n"
    "option\t5\n"
    "folder\t{listed}\n"
    "time\t1797461189\n"
    "will-rename\t{listed}\t{folder}\tAlpha.TXT\talpha.txt\t{alpha.txt}\n"
    "did\n"
    "will-rename\t{listed}\t{folder}\tBETA.md\tbeta.md\t{beta.md}\n"
    "did\n"
    "end\n";
constexpr const char* kNumberedReplaceJournal =
    "vantor-undo\t1\n"
    "option\t3\n"
    "folder\t{listed}\n"
    "time\t1797461190\n"
    "will-rewrite\t{listed}\t{folder}\tnotes.txt\t1\t{kept}\n"
    "did\t{notes.txt}\n"
    "end\n";

// Device, inode, size and modification time in nanoseconds, as a journal marks a file.
std::string JournalMark(const std::string& path)
{
#ifdef _WIN32
    // Volume serial number, file index, size and the last write time since 1970.
    const std::wstring wide = Utf8Path(path).wstring();
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &info) != 0;
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    EXPECT_TRUE(known) << path;
    const auto wide64 = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    const std::uint64_t size = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        ? 0 : wide64(info.nFileSizeHigh, info.nFileSizeLow);
    const std::int64_t written = static_cast<std::int64_t>(
        wide64(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    const std::int64_t sinceEpoch = (written - 116444736000000000LL) * 100;   // 100 ns steps since 1601
    return std::to_string(info.dwVolumeSerialNumber) + '\t'
        + std::to_string(wide64(info.nFileIndexHigh, info.nFileIndexLow)) + '\t' + std::to_string(size) + '\t'
        + std::to_string(sinceEpoch);
#else
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return std::to_string(info.st_dev) + '\t' + std::to_string(info.st_ino) + '\t' + std::to_string(info.st_size)
        + '\t' + std::to_string(info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec);
#endif
}

// The journal text with each "{key}" replaced by its value.
std::string FillIn(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values) {
        const std::string placeholder = '{' + key + '}';
        for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace

TEST_F(UndoTest, JournalsWithTheOptionsNumberAreStillReadAndUndone)
{
    // The folder after both runs: two names lowered, then one file's text replaced.
    put("alpha.txt", "old alpha\n");
    put("beta.md", "beta old");
    put("notes.txt", "new notes");
    const std::string listedMark = JournalMark(listed);
    const std::string folderFields = listedMark.substr(0, listedMark.find('\t', listedMark.find('\t') + 1));
    const std::map<std::string, std::string> values{
        {"listed", vantor::EscapeJournalField(listed)},
        {"folder", folderFields},
        {"alpha.txt", JournalMark(listed + "/alpha.txt")},
        {"beta.md", JournalMark(listed + "/beta.md")},
        {"notes.txt", JournalMark(listed + "/notes.txt")},
    };
    fs::create_directories(history + "/0000000001/kept");
    // Binary: a journal's lines end in LF on every system.
    std::ofstream(history + "/0000000001/journal", std::ios::binary) << FillIn(kNumberedLowerCaseJournal, values);
    fs::create_directories(history + "/0000000002/kept");
    const std::string kept = base.write("history/0000000002/kept/1", "old notes");
    std::map<std::string, std::string> replaceValues = values;
    replaceValues["kept"] = JournalMark(kept);
    std::ofstream(history + "/0000000002/journal", std::ios::binary)
        << FillIn(kNumberedReplaceJournal, replaceValues);

    const auto all = runs();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].optionId, IdOf(Option::ReplaceString));
    EXPECT_EQ(all[0].changes, 1);
    EXPECT_EQ(all[1].optionId, IdOf(Option::LowerCaseNames));
    EXPECT_EQ(all[1].changes, 2);
    EXPECT_EQ(all[1].folder, listed);
    EXPECT_TRUE(all[1].finished);

    EXPECT_EQ(undoNewest().undone, 1);
    EXPECT_EQ(undoNewest().undone, 2);
    EXPECT_EQ(Snapshot(listed), (Contents{{"Alpha.TXT", "old alpha\n" + kNewFileMode},
                                          {"BETA.md", "beta old" + kNewFileMode},
                                          {"notes.txt", "old notes" + kNewFileMode}}));
    EXPECT_TRUE(fs::is_empty(history));
}

// A journal names its run's option by the option's id.
TEST_F(UndoTest, AJournalNamesItsOptionByItsId)
{
    put("A.txt", "a");
    run(request(Option::LowerCaseNames, {"A.txt"}));
    const auto all = runs();
    ASSERT_EQ(all.size(), 1u);
    const std::string journal = ReadAll(history + "/" + all[0].id + "/journal");
    EXPECT_NE(journal.find("\noption\tlower\n"), std::string::npos) << journal;
}

// Each option's number in a journal names the option it named when written;
// a number past the list, or no number, is no journal.
// A rewrite's record says how it is made (the new file's mark beside the file,
// the backup's path in place), records without it (older journals) still read,
// and an undo's marks name a change of the journal or make it no journal.
TEST(UndoJournalFormat, ARewritesWayAndTheUndoneMarksReadBack)
{
    const std::string head = "vantor-undo\t1\noption\treplace\n";
    const std::string fields = vantor::FolderFields("/f", vantor::EntryStatus{});
    const vantor::FileMark before{1, 2, 3, 4};
    const vantor::FileMark expected{1, 9, 5, 6};
    const std::string beside = vantor::WillRewriteBesideRecord(fields, "a.txt", "1", before, expected) + "\n";
    const std::string inPlace =
        vantor::WillRewriteInPlaceRecord(fields, "b.txt", "2", before, "/s/backup-7\tx") + "\n";
    const std::string older = vantor::WillRewriteRecord(fields, "c.txt", "", before) + "\n";

    vantor::Journal journal;
    ASSERT_TRUE(vantor::ParseJournal(head + beside + inPlace + older + vantor::UndoneRecord(1) + "\n", journal));
    ASSERT_EQ(journal.records.size(), 3u);
    EXPECT_EQ(journal.records[0].way, vantor::JournalRecord::Way::Beside);
    EXPECT_EQ(journal.records[0].expected, expected);
    EXPECT_EQ(journal.records[0].before, before);
    EXPECT_EQ(journal.records[1].way, vantor::JournalRecord::Way::InPlace);
    EXPECT_EQ(journal.records[1].backup, "/s/backup-7\tx");
    EXPECT_EQ(journal.records[2].way, vantor::JournalRecord::Way::Unknown);
    EXPECT_EQ(std::vector<bool>({journal.records[0].undone, journal.records[1].undone, journal.records[2].undone}),
              std::vector<bool>({false, true, false}));

    for (const std::string& damaged : {head + beside + vantor::UndoneRecord(1) + "\n",        // no such change
                                       head + beside + "undone\tone\n",
                                       head + older.substr(0, older.size() - 1) + "\tbeside\t1\t2\n",
                                       head + older.substr(0, older.size() - 1) + "\tsideways\t/x\n"}) {
        vantor::Journal refused;
        EXPECT_FALSE(vantor::ParseJournal(damaged, refused)) << damaged;
    }
}

TEST(UndoJournalFormat, AnOptionsNumberNamesTheOptionItNamedWhenWritten)
{
    const std::pair<const char*, Option> numbered[] = {
        {"0", Option::FindInFiles},        {"1", Option::FindInFileNames},  {"2", Option::FileNameGroup},
        {"3", Option::ReplaceString},      {"4", Option::ReplaceInFileNames}, {"5", Option::LowerCaseNames},
        {"6", Option::FirstLetterUpper},   {"7", Option::ModifiedAfterDate}, {"8", Option::CopyFiles},
        {"9", Option::DeleteFiles},        {"10", Option::PrintNames},      {"11", Option::LineByNumber},
        {"12", Option::NumberOfLine},
    };
    for (const auto& [number, option] : numbered) {
        vantor::Journal journal;
        ASSERT_TRUE(vantor::ParseJournal(std::string("vantor-undo\t1\noption\t") + number + "\n", journal)) << number;
        EXPECT_EQ(journal.optionId, IdOf(option)) << number;
    }
    for (const char* wrong : {"13", "-1", "", "5x", "05 "}) {
        vantor::Journal journal;
        EXPECT_FALSE(vantor::ParseJournal(std::string("vantor-undo\t1\noption\t") + wrong + "\n", journal)) << wrong;
    }
}

// A run still going on (here, or in another copy of the program) is neither
// offered for undo nor cut from the history by another run's pruning; once it
// has finished it is both.
TEST_F(UndoTest, ARunGoingOnIsNeitherOfferedNorPruned)
{
    const Folder folder = Folder::Open(listed);
    put("A.txt", "a");
    vantor::UndoJournal going(history, IdOf(Option::LowerCaseNames), listed);
    going.willRename(folder, "A.txt", "a.txt");
    fs::rename(Utf8Path(listed + "/A.txt"), Utf8Path(listed + "/a.txt"));
    going.didRename();

    EXPECT_TRUE(runs().empty());
    vantor::PruneHistory(history, /*sizeLimit=*/-1);
    EXPECT_EQ(vantor::testing::EntryNames(history).size(), 1u) << "pruned while going on";

    going.finish();
    ASSERT_EQ(runs().size(), 1u);
    vantor::PruneHistory(history, /*sizeLimit=*/-1);
    EXPECT_TRUE(fs::is_empty(history));
}
