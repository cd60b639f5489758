// Crashes at every step: a child process runs a changing option and is killed
// (SIGKILL) just before its n-th call that reaches the disk (CrashSteps.h), for
// n = 0, 1, 2, ... until a run gets through. After each kill the recovery a
// user has (the start-up's leftovers, then Undo) must bring the folder back to
// what it was, byte for byte, with nothing refused. The steps include the one
// between a rename and its "did" record, and each step of an in-place rewrite
// (backup, its record, the writes, the truncate, the syncs, the backup's removal).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CrashSteps.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/RunBatch.h"
#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/Trash.h"
#include "undo/Undo.h"
#include "undo/UndoHistory.h"

using vantor::NotUndone;
using vantor::Option;
using vantor::RunItem;
using vantor::RunRequest;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// More steps than any of these runs takes: a run that never gets through fails.
constexpr long kMostSteps = 400;

// Name -> content of a folder's entries.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = ReadAll(entry.path().string());
    return contents;
}

struct stat StatusOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

std::int64_t ModifiedNs(const std::string& path)
{
    const struct stat info = StatusOf(path);
    return info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

class CrashRecoveryTest : public ::testing::Test {
public:
    TempFolder base;
    std::string state = base.makeFolder("state");
    std::string data = base.makeFolder("data");
    std::string listed;
    std::string history;
    std::string backups;

    void SetUp() override
    {
        ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
        ASSERT_EQ(::setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
        history = vantor::UndoHistoryFolder();
        backups = vantor::RewriteBackupFolders().front();
    }
    void TearDown() override
    {
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }

    // A fresh listed folder, history, backups and trash for the next kill.
    void fresh()
    {
        for (const std::string& folder : {state, data, base.path() + "/listed", base.path() + "/links"}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        listed = base.path() + "/listed";
    }

    RunRequest request(Option option, std::vector<std::string> names) const
    {
        RunRequest made;
        made.option = option;
        made.folder = listed;
        made.label = "*.*";
        made.undoHistory = history;
        made.oldText = "old text";
        made.newText = "new";
        for (std::string& name : names)
            made.items.push_back(RunItem{std::move(name), false});
        return made;
    }

    // Runs the request in a child killed before its step 'step': true when the
    // child was killed, false when the run got through.
    bool runKilledAt(const RunRequest& made, long step)
    {
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "no fork";
            return false;
        }
        if (child == 0) {
            RecordingObserver observer;
            vantor::testing::KillAtStep(step);
            const vantor::RunResult result = vantor::RunBatch(made, observer);
            ::_exit(result.error ? 2 : 0);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "no child";
            return false;
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run failed, status " << status;
        return false;
    }

    // Undo of the newest run, as the button would; nothing refused.
    void undoNewest()
    {
        const std::vector<vantor::UndoableRun> runs = vantor::ListUndoableRuns(history);
        if (runs.empty())
            return;
        const vantor::UndoOutcome outcome = vantor::UndoRun(history, runs.front().id);
        EXPECT_EQ(outcome.notUndone, std::vector<NotUndone>{});
        EXPECT_FALSE(outcome.runKept);
        EXPECT_TRUE(vantor::ListUndoableRuns(history).empty());
    }

    // Kills a run at each step in turn; after each kill 'recover' checks what the
    // crash left and recovers. The run must get through within kMostSteps, and
    // take at least 'leastSteps'.
    void killAtEveryStep(const std::function<RunRequest()>& setUp, const std::function<void(long)>& recover,
                         long leastSteps)
    {
        long step = 0;
        for (; step < kMostSteps; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step));
            fresh();
            const RunRequest made = setUp();
            if (!runKilledAt(made, step))
                break;
            recover(step);
            if (HasFatalFailure() || HasFailure())
                return;
        }
        EXPECT_LT(step, kMostSteps) << "the run never got through";
        EXPECT_GE(step, leastSteps) << "fewer steps than the run has";
    }
};

}  // namespace

// A file with a second name is rewritten in place, after its old content went
// to a private backup. Killed anywhere, the file is old, new, or cut short; cut
// short, the start-up finds its backup and can put it back. Undo then gives the
// old content back in every case (from the kept copy or the backup), to the
// very file that both names share, with its old time. The backup stays until the
// "did" is written and is Undo's sign that the file is as the crash left it:
// without it, a file cut short is left alone and the run kept for another try.
TEST_F(CrashRecoveryTest, AnInPlaceRewriteKilledAtEachStepIsRecovered)
{
    std::string old;
    for (int i = 0; i < 20000; ++i)
        old += "old text line " + std::to_string(i) + "\n";   // about 400 KB: more than one write
    std::string fresh;
    for (int i = 0; i < 20000; ++i)
        fresh += "new line " + std::to_string(i) + "\n";
    std::int64_t oldTime = 0;
    std::string path;
    const auto setUp = [&] {
        path = listed + "/a.txt";
        base.write("listed/a.txt", old);
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
        oldTime = ModifiedNs(path);
        EXPECT_EQ(::link(path.c_str(), (base.path() + "/links/a.txt").c_str()), 0);
        return request(Option::ReplaceString, {"a.txt"});
    };
    int cutShort = 0;
    int leftAlone = 0;
    const auto recover = [&](long step) {
        const std::string left = ReadAll(path);
        const std::vector<vantor::LeftoverBackup> leftovers = vantor::FindLeftoverBackups(backups);
        if (left != old && left != fresh) {
            ++cutShort;
            // Neither old nor new: the start-up offers the backup.
            ASSERT_EQ(leftovers.size(), 1u);
            EXPECT_EQ(leftovers[0].original, path);
            EXPECT_EQ(ReadAll(leftovers[0].backup), old);
        }
        // With the backup gone (the user dealt with the file), a file cut short is
        // left alone, and the run stays for another try.
        if (left != old && left != fresh && step % 2 == 1) {
            const std::string away = leftovers[0].backup + ".away";
            ASSERT_EQ(::rename(leftovers[0].backup.c_str(), away.c_str()), 0);
            const std::vector<vantor::UndoableRun> runs = vantor::ListUndoableRuns(history);
            ASSERT_EQ(runs.size(), 1u);
            const vantor::UndoOutcome refused = vantor::UndoRun(history, runs[0].id);
            EXPECT_EQ(refused.notUndone,
                      (std::vector<NotUndone>{{"a.txt", vantor::NotUndoneReason::ChangedSince, ""}}));
            EXPECT_TRUE(refused.runKept);
            EXPECT_EQ(ReadAll(path), left);
            ASSERT_EQ(::rename(away.c_str(), leftovers[0].backup.c_str()), 0);
            ++leftAlone;
        }
        // Every other step the user takes the start-up's offer first.
        if (step % 2 == 0 && !leftovers.empty()) {
            EXPECT_FALSE(vantor::RestoreLeftoverBackup(leftovers[0]));
            EXPECT_EQ(ReadAll(path), old);
        }
        undoNewest();
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(ModifiedNs(path), oldTime);
        const struct stat one = StatusOf(path);
        const struct stat other = StatusOf(base.path() + "/links/a.txt");
        EXPECT_EQ(one.st_ino, other.st_ino) << "the two names are one file still";
        EXPECT_EQ(one.st_nlink, 2u);
        // What a backup may still hold is the old content, never anything else.
        for (const vantor::LeftoverBackup& leftover : vantor::FindLeftoverBackups(backups))
            EXPECT_EQ(ReadAll(leftover.backup), old);
    };
    killAtEveryStep(setUp, recover, 10);
    EXPECT_GT(cutShort, 0) << "no kill came between the first write and the truncate";
    EXPECT_GT(leftAlone, 0);
}

// Files with one name get their new contents beside them, renamed over them in
// order, each rename followed by its "did" record. Killed anywhere (between a
// rename and its record too), each file is old or new; the new contents still
// waiting are found through the run's journal and removed; Undo takes the
// renamed ones back.
TEST_F(CrashRecoveryTest, RewritesBesideTheFilesKilledAtEachStepAreRecovered)
{
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    std::map<std::string, std::string> before;
    const auto setUp = [&] {
        for (const std::string& name : names)
            base.write("listed/" + name, "old text of " + name + "\n");
        before = Snapshot(listed);
        return request(Option::ReplaceString, names);
    };
    int temporariesSeen = 0;
    int mixed = 0;
    const auto recover = [&](long) {
        int renamed = 0;
        for (const std::string& name : names) {
            const std::string now = ReadAll(listed + "/" + name);
            EXPECT_TRUE(now == before[name] || now == "new of " + name + "\n") << name << ": " << now;
            renamed += now != before[name];
        }
        mixed += renamed > 0 && renamed < static_cast<int>(names.size());
        for (const std::string& temporary : vantor::LeftoverTemporaries(history)) {
            ++temporariesSeen;
            EXPECT_FALSE(vantor::RemoveLeftover(temporary));
        }
        undoNewest();
        EXPECT_EQ(Snapshot(listed), before);
    };
    killAtEveryStep(setUp, recover, 12);
    EXPECT_GT(temporariesSeen, 0);
    EXPECT_GT(mixed, 0) << "no kill came between two files";
}

// Delete moves each file to the trash (its record first) and then writes its
// "did". Killed anywhere, Undo finds each trashed file by its inode and the
// record written for it, and brings it back; the trash holds none of them after.
TEST_F(CrashRecoveryTest, DeletesKilledAtEachStepAreUndoneFromTheTrash)
{
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    std::map<std::string, std::string> before;
    const auto setUp = [&] {
        for (const std::string& name : names)
            base.write("listed/" + name, "content of " + name);
        before = Snapshot(listed);
        return request(Option::DeleteFiles, names);
    };
    bool trashServes = true;
    const auto recover = [&](long) {
        const auto can = vantor::TrashFor(vantor::Folder::Open(listed));
        if (!can || !can->top.empty()) {
            trashServes = false;
            return;
        }
        undoNewest();
        EXPECT_EQ(Snapshot(listed), before);
        EXPECT_TRUE(fs::is_empty(can->files));
    };
    killAtEveryStep(setUp, recover, 9);
    if (!trashServes)
        GTEST_SKIP() << "no home trash for the temporary folder here";
}

// Renames confirm each rename with the next record: killed anywhere, Undo finds
// the last one from the disk.
TEST_F(CrashRecoveryTest, RenamesKilledAtEachStepAreUndone)
{
    const std::vector<std::string> names = {"A.TXT", "B.TXT", "C.TXT"};
    std::map<std::string, std::string> before;
    const auto setUp = [&] {
        for (const std::string& name : names)
            base.write("listed/" + name, name);
        before = Snapshot(listed);
        return request(Option::LowerCaseNames, names);
    };
    const auto recover = [&](long) {
        undoNewest();
        EXPECT_EQ(Snapshot(listed), before);
    };
    killAtEveryStep(setUp, recover, 4);
}
