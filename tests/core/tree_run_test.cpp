// Runs over a folder tree: every option works on the files of the tree, each in
// its own folder, names them by their paths relative to the listed folder, and
// skips (and names) a file it cannot search or change instead of ending the run.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ChangeTexts.h"
#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "MakeDateTime.h"
#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/Options.h"
#include "operations/Preview.h"
#include "operations/ReplaceReview.h"
#include "operations/RunBatch.h"
#include "operations/RunContext.h"
#include "platform/TreeWalk.h"
#include "undo/Undo.h"
#include "undo/UndoHistory.h"
#include "util/Errors.h"

namespace fs = std::filesystem;
using vantor::LeftOutEntry;
using vantor::Option;
using vantor::RunItem;
using vantor::RunRequest;
using vantor::RunResult;
using vantor::SkipReason;
using vantor::testing::MakeDateTime;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
using Strings = std::vector<std::string>;
using vantor::testing::ChangeText;
using vantor::testing::Described;
// Every entry below a folder by its relative path: a file's content, a folder
// as "<folder>", a link as "-> " and its target.
using Tree = std::map<std::string, std::string>;

namespace {

Tree SnapshotTree(const std::string& folder)
{
    Tree tree;
    if (!fs::exists(folder))
        return tree;
    for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string path = entry->path().lexically_relative(folder).generic_string();
        if (entry->is_symlink())
            tree[path] = "-> " + fs::read_symlink(entry->path()).generic_string();
        else if (entry->is_directory())
            tree[path] = "<folder>";
        else if (!entry->is_regular_file())
            tree[path] = "<special>";   // a pipe is never opened
        else
            tree[path] = vantor::testing::ReadAll(entry->path().string());
    }
    return tree;
}

std::string ErrorText(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "?";
    }
}

const Tree kTree = {
    {"Top.txt", "cat top\n"},         {"a", "<folder>"},
    {"a/One.txt", "cat one\n"},       {"a/b", "<folder>"},
    {"a/b/Two.txt", "cat two\n"},     {"z", "<folder>"},
    {"z/Three.txt", "cat three\n"},
};

class TreeRunTest : public ::testing::Test {
protected:
    TempFolder base;
    const std::string listed = base.makeFolder("listed");
    const std::string target = base.makeFolder("target");
    const std::string outside = base.makeFolder("outside");

    void writeTree(const Tree& tree) const
    {
        for (const auto& [path, content] : tree)
            if (content != "<folder>")
                base.write("listed/" + path, content);
    }

    // The request as the window makes it: the tree's walk gives the items.
    RunRequest request(Option option) const
    {
        RunRequest made;
        made.option = option;
        made.folder = listed;
        made.label = "*.*";
        made.copyTarget = target;
        made.subfolders = true;
        const vantor::TreeListing listing = vantor::ListTree(listed, "*.*", vantor::TreeScope{});
        for (const std::string& path : listing.files)
            made.items.push_back(RunItem{path, false});
        made.leftOut = listing.leftOut;
        return made;
    }
};

struct TreeCase {
    Option option;
    std::function<void(RunRequest&)> texts;
    Strings lines;     // result and summary lines
    Strings notices;
    Strings changes;
    Tree listedAfter;  // empty: as before
    Tree targetAfter;
};

}  // namespace

// The table of options over one tree of nested folders.
TEST_F(TreeRunTest, EveryOptionWorksOnTheTreesFilesInTheirOwnFolders)
{
    const Tree renamedLower = {{"top.txt", "cat top\n"},     {"a", "<folder>"}, {"a/one.txt", "cat one\n"},
                               {"a/b", "<folder>"},          {"a/b/two.txt", "cat two\n"},
                               {"z", "<folder>"},            {"z/three.txt", "cat three\n"}};
    const std::vector<TreeCase> cases = {
        {Option::FindInFiles, [](RunRequest& r) { r.searchText = "CAT"; },
         {"cat top", "Top.txt", "cat one", "a/One.txt", "cat two", "a/b/Two.txt", "cat three", "z/Three.txt",
          "4 lines found"}},
        {Option::FindInFileNames, [](RunRequest& r) { r.searchText = "e"; },
         {"a/One.txt", "z/Three.txt", "2 files found"}},
        // The name is matched, not the folders on the way to it.
        {Option::FindInFileNames, [](RunRequest& r) { r.searchText = "b"; }, {"0 files found"}},
        {Option::FileNameGroup, [](RunRequest& r) { r.searchText = "G"; },
         {"Gop.txt", "a/Gne.txt", "a/b/Gwo.txt", "z/Ghree.txt"}, {"Task performed"},
         {"renamed Top.txt -> Gop.txt", "renamed a/One.txt -> a/Gne.txt", "renamed a/b/Two.txt -> a/b/Gwo.txt",
          "renamed z/Three.txt -> z/Ghree.txt"},
         {{"Gop.txt", "cat top\n"}, {"a", "<folder>"}, {"a/Gne.txt", "cat one\n"}, {"a/b", "<folder>"},
          {"a/b/Gwo.txt", "cat two\n"}, {"z", "<folder>"}, {"z/Ghree.txt", "cat three\n"}}},
        {Option::ReplaceString,
         [](RunRequest& r) {
             r.oldText = "cat";
             r.newText = "dog";
         },
         {}, {"Task performed"},
         {"rewritten Top.txt", "rewritten a/One.txt", "rewritten a/b/Two.txt", "rewritten z/Three.txt"},
         {{"Top.txt", "dog top\n"}, {"a", "<folder>"}, {"a/One.txt", "dog one\n"}, {"a/b", "<folder>"},
          {"a/b/Two.txt", "dog two\n"}, {"z", "<folder>"}, {"z/Three.txt", "dog three\n"}}},
        {Option::ReplaceInFileNames,
         [](RunRequest& r) {
             r.oldText = "o";
             r.newText = "0";
         },
         {}, {"Task performed"},
         // "One.txt" holds no "o" as typed, so it keeps its name.
         {"renamed Top.txt -> T0p.txt", "renamed a/b/Two.txt -> a/b/Tw0.txt"},
         {{"T0p.txt", "cat top\n"}, {"a", "<folder>"}, {"a/One.txt", "cat one\n"}, {"a/b", "<folder>"},
          {"a/b/Tw0.txt", "cat two\n"}, {"z", "<folder>"}, {"z/Three.txt", "cat three\n"}}},
        {Option::LowerCaseNames, [](RunRequest&) {}, {}, {"Task performed"},
         {"renamed Top.txt -> top.txt", "renamed a/One.txt -> a/one.txt", "renamed a/b/Two.txt -> a/b/two.txt",
          "renamed z/Three.txt -> z/three.txt"},
         renamedLower},
        {Option::FirstLetterUpper, [](RunRequest&) {}, {}, {"Task performed"}},
        {Option::CopyFiles, [](RunRequest&) {}, {}, {"* 4 files copied *"},
         {"copied Top.txt", "copied a/One.txt", "copied a/b/Two.txt", "copied z/Three.txt"}, {}, kTree},
        {Option::DeleteFiles, [](RunRequest&) {}, {}, {"Task performed"},
         {"deleted Top.txt", "deleted a/One.txt", "deleted a/b/Two.txt", "deleted z/Three.txt"},
         {{"a", "<folder>"}, {"a/b", "<folder>"}, {"z", "<folder>"}}},
        {Option::LineByNumber, [](RunRequest& r) { r.searchText = "1"; }, {"Top.txt", "1: cat top"},
         {"Task performed"}},
        {Option::NumberOfLine, [](RunRequest& r) { r.searchText = "CAT"; },
         {"Top.txt", "1: cat top", "a/One.txt", "1: cat one", "a/b/Two.txt", "1: cat two", "z/Three.txt",
          "1: cat three"},
         {"Search Finished", "Search Finished", "Search Finished", "Search Finished", "Task performed"}},
    };
    for (const TreeCase& c : cases) {
        const char* what = Describe(c.option).id;
        fs::remove_all(listed);
        fs::remove_all(target);
        fs::create_directories(listed);
        fs::create_directories(target);
        writeTree(kTree);
        RunRequest made = request(c.option);
        c.texts(made);
        RecordingObserver recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        EXPECT_FALSE(result.error) << what;
        EXPECT_EQ(recorder.lines, c.lines) << what;
        EXPECT_EQ(recorder.notices, c.notices) << what;
        EXPECT_EQ(Described(result.changes), c.changes) << what;
        EXPECT_EQ(SnapshotTree(listed), c.listedAfter.empty() ? kTree : c.listedAfter) << what;
        EXPECT_EQ(SnapshotTree(target), c.targetAfter) << what;
        EXPECT_TRUE(recorder.failures.empty()) << what;
        EXPECT_TRUE(result.skipped.empty()) << what;
        EXPECT_EQ(SnapshotTree(outside), Tree{}) << what;
    }
}

TEST_F(TreeRunTest, ModifiedAfterDateListsRelativePaths)
{
    writeTree(kTree);
    RunRequest made = request(Option::ModifiedAfterDate);
    made.threshold = MakeDateTime(2000, 1, 1);
    RecordingObserver recorder;
    vantor::RunBatch(made, recorder);
    Strings names;
    for (const std::string& line : recorder.lines)
        names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (Strings{"Top.txt", "a/One.txt", "a/b/Two.txt", "z/Three.txt"}));
}

// A clash is looked for in the file's own folder only: "Top.txt" may become
// "top.txt" though "z/top.txt" exists, while "a/One.txt" keeps its name beside
// "a/one.txt". The preview says the same as the run.
TEST_F(TreeRunTest, RenameClashesAreCheckedPerFolder)
{
    VANTOR_NEEDS_CASE_DISTINCT_NAMES();   // a/One.txt beside a/one.txt
    writeTree({{"Top.txt", "1"}, {"z/top.txt", "2"}, {"a/One.txt", "3"}, {"a/one.txt", "4"}});
    RunRequest made = request(Option::LowerCaseNames);
    ASSERT_EQ(made.items.size(), 4u);
    std::vector<std::size_t> all{0, 1, 2, 3};
    const vantor::RunPreview preview = vantor::PreviewRun(made, all);
    ASSERT_EQ(preview.renames.size(), 1u + 1u);
    EXPECT_EQ(preview.renames[0], (vantor::NameChange{"Top.txt", "top.txt", false}));
    EXPECT_EQ(preview.renames[1], (vantor::NameChange{"a/One.txt", "a/one.txt", true}));
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_EQ(Described(result.changes), (Strings{"renamed Top.txt -> top.txt"}));
    EXPECT_EQ(recorder.failures, (Strings{"No success: a/One.txt"}));
    EXPECT_EQ(SnapshotTree(listed), (Tree{{"top.txt", "1"},
                                          {"z", "<folder>"},
                                          {"z/top.txt", "2"},
                                          {"a", "<folder>"},
                                          {"a/One.txt", "3"},
                                          {"a/one.txt", "4"}}));
}

namespace {

// Changes the tree at the first progress report, after the run has opened the
// listed folder and before its first item.
class ChangingTreeObserver : public RecordingObserver {
public:
    std::function<void()> change;
    void progress(std::size_t, std::size_t, const std::string&) override
    {
        if (change) {
            change();
            change = nullptr;
        }
    }
};

}  // namespace

// A subfolder moved away during the run, or replaced by a link to a folder
// outside the tree: its files are skipped as "folder moved or removed", named,
// and nothing outside the tree is touched, for every option that changes files.
TEST_F(TreeRunTest, ASubfolderMovedDuringTheRunIsANamedSkipAndNothingOutsideIsTouched)
{
    const Option changing[] = {Option::FileNameGroup, Option::ReplaceString, Option::ReplaceInFileNames,
                               Option::LowerCaseNames, Option::CopyFiles, Option::DeleteFiles};
    vantor::testing::SkippedRows skipped;
    for (const bool replacedByLink : {false, true}) {
        for (const Option option : changing) {
            const char* what = Describe(option).id;
            fs::remove_all(listed);
            fs::remove_all(target);
            fs::remove_all(outside);
            fs::remove_all(base.file("moved"));
            fs::create_directories(target);
            writeTree(kTree);
            base.write("outside/One.txt", "cat outside\n");
            base.write("outside/b/Two.txt", "cat outside\n");
            const Tree outsideBefore = SnapshotTree(outside);
            RunRequest made = request(option);
            made.searchText = "G";
            made.oldText = option == Option::ReplaceString ? "cat" : "o";
            made.newText = option == Option::ReplaceString ? "dog" : "0";
            ChangingTreeObserver recorder;
            bool linkRefused = false;
            recorder.change = [&] {
                fs::rename(base.file("listed/a"), base.file("moved"));
                if (replacedByLink && !vantor::testing::MakeLink(outside, base.file("listed/a"))) {
                    EXPECT_TRUE(vantor::testing::kLinksMayBeRefused) << "link made";
                    linkRefused = true;
                }
            };
            const RunResult result = vantor::RunBatch(made, recorder);
            if (linkRefused) {
                skipped.add(std::string(what) + ", replaced by a link",
                            "no symbolic link can be made here (a privilege on Windows, none under Wine 8)");
                continue;
            }
            EXPECT_FALSE(result.error) << what << ": " << ErrorText(result.error);
            EXPECT_EQ(result.skipped, (std::vector<LeftOutEntry>{{"a/One.txt", SkipReason::FolderGone},
                                                                 {"a/b/Two.txt", SkipReason::FolderGone}}))
                << what;
            EXPECT_EQ(result.taken, 2) << what;
            EXPECT_EQ(SnapshotTree(outside), outsideBefore) << what;
            EXPECT_EQ(SnapshotTree(base.file("moved")),
                      (Tree{{"One.txt", "cat one\n"}, {"b", "<folder>"}, {"b/Two.txt", "cat two\n"}}))
                << what;
            // The summary counts them; the message window names them (the result
            // viewer, for File Name Group, which shows it).
            ASSERT_FALSE(recorder.notices.empty()) << what;
            EXPECT_NE(recorder.notices.front().find(" (2 skipped)"), std::string::npos) << what;
            if (option == Option::FileNameGroup) {
                ASSERT_GE(recorder.lines.size(), 2u) << what;
                EXPECT_EQ(Strings(recorder.lines.end() - 2, recorder.lines.end()),
                          (Strings{"a/One.txt (folder moved or removed)", "a/b/Two.txt (folder moved or removed)"}))
                    << what;
            } else {
                EXPECT_EQ(recorder.notices.back(),
                          "a/One.txt (folder moved or removed)\na/b/Two.txt (folder moved or removed)")
                    << what;
            }
        }
    }
    VANTOR_SKIP_ROWS(skipped);
}

// Each reason a listed file is skipped for, shown by a fixture; and the walk's
// own left-out entries named after them. The counts add up.
TEST_F(TreeRunTest, TheSkipReportNamesEachSkippedAndLeftOutEntryWithItsReason)
{
    writeTree({{"a/found.txt", "key\n"}, {"a/vanished.txt", "key\n"}, {".hidden/x.txt", "key\n"}});
    ASSERT_TRUE(vantor::testing::MakeSpecialEntry(base.file("listed/pipe.txt")));
    RunRequest made = request(Option::FindInFiles);
    made.searchText = "key";
    made.items.push_back(RunItem{"gone/lost.txt", false});   // a folder that is gone
    fs::remove(base.file("listed/a/vanished.txt"));
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(recorder.lines, (Strings{"key", "a/found.txt", "1 lines found (2 skipped)",
                                       "a/vanished.txt (vanished)", "gone/lost.txt (folder moved or removed)",
                                       ".hidden (hidden)", "pipe.txt (special file)"}));
    EXPECT_EQ(result.taken + static_cast<std::int64_t>(result.skipped.size()),
              static_cast<std::int64_t>(made.items.size()));
}

// Replace String into a Windows-1252 file of a text that it cannot hold: that file
// is skipped and the others are rewritten.
TEST_F(TreeRunTest, ANewTextTheFileCannotHoldIsSkippedAndTheRunGoesOn)
{
    writeTree({{"a/latin.txt", "caf\xe9 cat\n"}, {"b/utf8.txt", "cat\n"}});
    RunRequest made = request(Option::ReplaceString);
    made.oldText = "cat";
    made.newText = "\xe6\x97\xa5";   // a CJK character, not in Windows-1252
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.skipped, (std::vector<LeftOutEntry>{{"a/latin.txt", SkipReason::NotEncodable}}));
    EXPECT_EQ(Described(result.changes), (Strings{"rewritten b/utf8.txt"}));
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/a/latin.txt")), "caf\xe9 cat\n");
    EXPECT_EQ(recorder.notices, (Strings{"Task performed (1 skipped)", "a/latin.txt (encoding not writable)"}));
}

// An unreadable file among others: counted, named, and the run goes on without an
// error box. Run as an unprivileged user (a child process, when the test runs as
// root).
TEST_F(TreeRunTest, AnUnreadableFileIsSkippedWithoutEndingTheRun)
{
#ifdef _WIN32
    GTEST_SKIP() << "the unreadable file is made with a POSIX mode (0000) and read by an unprivileged child process (fork)";
#else
    writeTree({{"a/open.txt", "key\n"}, {"a/secret.txt", "key\n"}, {"b/open.txt", "key\n"}});
    ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(base.file("listed/a/secret.txt").c_str(), 0000), 0);
    RunRequest made = request(Option::FindInFiles);
    made.searchText = "key";
    const vantor::testing::ChildOutput child = vantor::testing::RunInChild(
        vantor::testing::BecomeUnprivileged,
        [&] {
            RecordingObserver recorder;
            const RunResult result = vantor::RunBatch(made, recorder);
            std::string text = result.error ? "error\n" : "";
            for (const std::string& line : recorder.lines)
                text += line + "\n";
            return text;
        });
    const std::string& text = child.text;
    ASSERT_TRUE(child.exitedCleanly) << "the child could not become another user";
    EXPECT_EQ(text, "key\na/open.txt\nkey\nb/open.txt\n2 lines found (1 skipped)\na/secret.txt (not readable)\n");
#endif
}

namespace {

// The entries of a review's or a run's skip list as "path reason" lines.
std::string SkipLines(const std::vector<LeftOutEntry>& entries)
{
    std::string text;
    for (const LeftOutEntry& entry : entries)
        text += entry.path + " " + std::to_string(static_cast<int>(entry.reason)) + "\n";
    return text;
}

std::string Reason(SkipReason reason)
{
    return std::to_string(static_cast<int>(reason));
}

}  // namespace

// Replace String with a review over a tree: a file that cannot be read, one that
// vanished, one whose encoding cannot hold the new text and one whose folder is
// gone are left out of the review with their reasons, the review goes on with
// the others, and Apply writes only the ticked occurrences of the reviewed
// files; the run counts the review's skips, names them, and its counts add up.
// Run as an unprivileged user (a child process, when the test runs as root).
TEST_F(TreeRunTest, AReviewOverATreeSkipsWhatTheRunSkipsAndGoesOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "the unreadable file is made with a POSIX mode (0000) and read by an unprivileged child process (fork)";
#else
    writeTree({{"a/open.txt", "cat cat\n"},
               {"a/secret.txt", "cat\n"},
               {"a/vanished.txt", "cat\n"},
               {"b/latin.txt", "caf\xe9 cat\n"},
               {"b/utf8.txt", "caf\xc3\xa9\n"},
               {"z/two.txt", "cat\ncat\n"}});
    ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
    if (::geteuid() == 0) {
        // The child that becomes the unprivileged user rewrites the tree's files.
        ASSERT_EQ(::lchown(listed.c_str(), 65534, 65534), 0);
        for (const auto& entry : fs::recursive_directory_iterator(listed))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    ASSERT_EQ(::chmod(base.file("listed/a/secret.txt").c_str(), 0000), 0);
    RunRequest made = request(Option::ReplaceString);
    made.items.push_back(RunItem{"gone/lost.txt", false});   // a folder that is gone
    fs::remove(base.file("listed/a/vanished.txt"));
    made.oldText = "caf\xc3\xa9|cat";
    made.newText = "\xe6\x97\xa5";   // a CJK character, not in Windows-1252
    made.replacePattern = {.regularExpression = true};
    const vantor::testing::ChildOutput child = vantor::testing::RunInChild(
        vantor::testing::BecomeUnprivileged,
        [&] {
            RecordingObserver reviewing;
            const vantor::ReplaceReview review = vantor::ReviewReplacements(made, &reviewing);
            std::string text;
            for (const vantor::ReviewFile& file : review.files)
                text += "listed " + file.name + " " + std::to_string(file.occurrences.size()) + "\n";
            text += SkipLines(review.skipped);
            for (const std::string& notice : reviewing.notices)
                text += "review notice: " + notice + "\n";
            // Apply with the first occurrence of a/open.txt and all of z/two.txt ticked.
            auto ticked = vantor::AllTicked(review);
            (*ticked)["a/open.txt"].chosen = {true, false};
            (*ticked)["b/utf8.txt"].chosen = {false};
            RunRequest apply = made;
            apply.reviewed = ticked;
            RecordingObserver running;
            const RunResult result = vantor::RunBatch(apply, running);
            text += result.error ? "error: " + ErrorText(result.error) + "\n" : "";
            for (const std::string& change : Described(result.changes))
                text += change + "\n";
            text += SkipLines(result.skipped);
            for (const std::string& notice : running.notices)
                text += "run notice: " + notice + "\n";
            for (const std::string& failure : running.failures)
                text += "failed: " + failure + "\n";
            text += "taken " + std::to_string(result.taken) + "\n";
            return text;
        });
    ASSERT_TRUE(child.exitedCleanly) << "the child could not become another user";
    const std::string skips = "a/secret.txt " + Reason(SkipReason::NotReadable) + "\na/vanished.txt "
                            + Reason(SkipReason::Vanished) + "\nb/latin.txt " + Reason(SkipReason::NotEncodable)
                            + "\ngone/lost.txt " + Reason(SkipReason::FolderGone) + "\n";
    const Strings report = {"a/secret.txt (not readable)", "a/vanished.txt (vanished)",
                            "b/latin.txt (encoding not writable)", "gone/lost.txt (folder moved or removed)"};
    // One notice, its entries a line each.
    const auto prefixed = [](const std::string& prefix, const Strings& lines) {
        std::string text = prefix;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    };
    EXPECT_EQ(child.text, "listed a/open.txt 2\nlisted b/utf8.txt 1\nlisted z/two.txt 2\n" + skips
                              + prefixed("review notice: ", report) + "rewritten a/open.txt\nrewritten z/two.txt\n"
                              + skips + "run notice: Task performed (4 skipped)\n"
                              + prefixed("run notice: ", report) + "taken 3\n");
    EXPECT_EQ(made.items.size(), 7u);   // taken + skipped
    (void)::chmod(base.file("listed/a/secret.txt").c_str(), 0644);
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/a/open.txt")), "\xe6\x97\xa5 cat\n");
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/a/secret.txt")), "cat\n");
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/b/latin.txt")), "caf\xe9 cat\n");
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/b/utf8.txt")), "caf\xc3\xa9\n");
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/z/two.txt")), "\xe6\x97\xa5\n\xe6\x97\xa5\n");
#endif
}

// A folder run's review keeps the folder run's ways: a file it cannot read ends
// the review with that file's error, as it ends the run, and nothing is written.
TEST_F(TreeRunTest, AReviewOverAFolderEndsAtAnUnreadableFileAsTheRunDoes)
{
#ifdef _WIN32
    GTEST_SKIP() << "the unreadable file is made with a POSIX mode (0000) and read by an unprivileged child process (fork)";
#else
    writeTree({{"one.txt", "cat\n"}, {"secret.txt", "cat\n"}, {"two.txt", "cat\n"}});
    ASSERT_EQ(::chmod(base.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(base.file("listed/secret.txt").c_str(), 0000), 0);
    RunRequest made;
    made.option = Option::ReplaceString;
    made.folder = listed;
    made.label = "*.*";
    made.items = {RunItem{"one.txt", false}, RunItem{"secret.txt", false}, RunItem{"two.txt", false}};
    made.oldText = "cat";
    made.newText = "dog";
    const vantor::testing::ChildOutput child = vantor::testing::RunInChild(
        vantor::testing::BecomeUnprivileged,
        [&] {
            try {
                (void)vantor::ReviewReplacements(made);
                return std::string("no error");
            } catch (const vantor::VantorError& error) {
                return std::string(error.what());
            }
        });
    ASSERT_TRUE(child.exitedCleanly) << "the child could not become another user";
    const vantor::testing::ChildOutput run = vantor::testing::RunInChild(
        vantor::testing::BecomeUnprivileged,
        [&] {
            RecordingObserver recorder;
            RunRequest readOnly = made;
            readOnly.oldText = "no such text";   // the run reads, and writes nothing
            return ErrorText(vantor::RunBatch(readOnly, recorder).error);
        });
    ASSERT_TRUE(run.exitedCleanly);
    EXPECT_NE(child.text, "no error");
    EXPECT_EQ(child.text, run.text);
    (void)::chmod(base.file("listed/secret.txt").c_str(), 0644);
    EXPECT_EQ(SnapshotTree(listed), (Tree{{"one.txt", "cat\n"}, {"secret.txt", "cat\n"}, {"two.txt", "cat\n"}}));
#endif
}

namespace {

// Answers the renames' confirmation with some rows unticked, by old name.
class UntickingObserver : public RecordingObserver {
public:
    Strings untick;
    std::vector<vantor::NameChange> shown;
    bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override
    {
        shown = preview.renames;
        for (std::size_t i = 0; preview.ticked && i < preview.renames.size(); ++i)
            if (std::find(untick.begin(), untick.end(), preview.renames[i].from) != untick.end())
                (*preview.ticked)[i] = false;
        return RecordingObserver::confirm(question, preview);
    }
};

}  // namespace

// The renames' review over a tree: the list shows relative paths with the clash
// of one subfolder marked; an unticked row of another subfolder is left as it
// is, the clash fails by name, and the other rows are renamed in their folders.
TEST_F(TreeRunTest, TheRenamesReviewOverATreeMarksAClashInOneSubfolder)
{
    VANTOR_NEEDS_CASE_DISTINCT_NAMES();   // a/One.txt beside a/one.txt
    writeTree({{"Top.txt", "1"}, {"a/One.txt", "2"}, {"a/one.txt", "3"}, {"b/Two.txt", "4"}, {"b/Three.txt", "5"}});
    RunRequest made = request(Option::LowerCaseNames);
    UntickingObserver recorder;
    recorder.untick = {"b/Two.txt"};
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(recorder.shown, (std::vector<vantor::NameChange>{{"Top.txt", "top.txt", false},
                                                               {"a/One.txt", "a/one.txt", true},
                                                               {"b/Three.txt", "b/three.txt", false},
                                                               {"b/Two.txt", "b/two.txt", false}}));
    EXPECT_EQ(Described(result.changes), (Strings{"renamed Top.txt -> top.txt", "renamed b/Three.txt -> b/three.txt"}));
    EXPECT_EQ(recorder.failures, (Strings{"No success: a/One.txt"}));
    EXPECT_EQ(SnapshotTree(listed), (Tree{{"top.txt", "1"},
                                          {"a", "<folder>"},
                                          {"a/One.txt", "2"},
                                          {"a/one.txt", "3"},
                                          {"b", "<folder>"},
                                          {"b/Two.txt", "4"},
                                          {"b/three.txt", "5"}}));
}

// A folder run keeps its ways: a file that vanished is passed over without a word
// and no skip is counted.
TEST_F(TreeRunTest, AFolderRunCountsNoSkips)
{
    writeTree({{"one.txt", "key\n"}});
    RunRequest made;
    made.option = Option::FindInFiles;
    made.folder = listed;
    made.label = "*.*";
    made.searchText = "key";
    made.items = {RunItem{"one.txt", false}, RunItem{"gone.txt", false}};
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_EQ(recorder.lines, (Strings{"key", "one.txt", "1 lines found"}));
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(result.taken, 0);
}

// A tree run's changes are journalled in their own folders, and an undo takes
// them back there: renames, rewrites and copies.
TEST_F(TreeRunTest, UndoTakesATreeRunBack)
{
    const std::string history = base.makeFolder("history");
    const struct {
        Option option;
        std::function<void(RunRequest&)> texts;
    } runs[] = {
        {Option::LowerCaseNames, [](RunRequest&) {}},
        {Option::ReplaceString,
         [](RunRequest& r) {
             r.oldText = "cat";
             r.newText = "dog";
         }},
        {Option::CopyFiles, [](RunRequest&) {}},
    };
    for (const auto& run : runs) {
        const char* what = Describe(run.option).id;
        fs::remove_all(listed);
        fs::remove_all(target);
        fs::create_directories(listed);
        fs::create_directories(target);
        writeTree(kTree);
        RunRequest made = request(run.option);
        run.texts(made);
        made.undoHistory = history;
        RecordingObserver recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        ASSERT_FALSE(result.error) << what;
        ASSERT_EQ(result.changes.size(), 4u) << what;
        const auto undoable = vantor::ListUndoableRuns(history);
        ASSERT_FALSE(undoable.empty()) << what;
        const vantor::UndoOutcome outcome = vantor::UndoRun(history, undoable.front().id);
        EXPECT_TRUE(outcome.found) << what;
        EXPECT_EQ(outcome.undone, 4) << what;
        EXPECT_TRUE(outcome.notUndone.empty()) << what;
        EXPECT_EQ(SnapshotTree(listed), kTree) << what;
        // The copies' files are gone; the folders made for them stay, empty.
        EXPECT_EQ(SnapshotTree(target),
                  run.option == Option::CopyFiles
                      ? (Tree{{"a", "<folder>"}, {"a/b", "<folder>"}, {"z", "<folder>"}})
                      : Tree{})
            << what;
    }
}

// Every option over a tree with a link loop, a pipe, a folder excluded by a mask
// and an ignore file with a negation: what the walk left out is never touched and
// is named with its reason after the run.
TEST_F(TreeRunTest, WhatTheWalkLeftOutIsNeverTouchedAndIsNamed)
{
    bool linkRefused = false;
    for (const vantor::OptionDescription& row : vantor::OptionTable()) {
        if (row.run.participation == vantor::Participation::NoItems)
            continue;
        const char* what = row.id;
        fs::remove_all(listed);
        fs::remove_all(target);
        fs::create_directories(listed);
        fs::create_directories(target);
        writeTree({{"keep.txt", "cat keep\n"},
                   {"sub/ok.txt", "cat ok\n"},
                   {"node_modules/x.txt", "cat nm\n"},
                   {".ignore", "*.log\n!keep.log\n"},
                   {"a.log", "cat a\n"},
                   {"keep.log", "cat keep log\n"}});
        const bool looped = vantor::testing::MakeLink("..", base.file("listed/sub/loop"));
        ASSERT_TRUE(looped || vantor::testing::kLinksMayBeRefused) << "link made";
        if (!looped)
            linkRefused = true;
        ASSERT_TRUE(vantor::testing::MakeSpecialEntry(base.file("listed/sub/pipe.txt")));
        RunRequest made = request(row.option);
        const vantor::TreeListing listing =
            vantor::ListTree(listed, "*.*", vantor::TreeScope{.excludedFolders = "node_modules", .useIgnoreFiles = true});
        made.items.clear();
        for (const std::string& path : listing.files)
            made.items.push_back(RunItem{path, false});
        made.leftOut = listing.leftOut;
        ASSERT_EQ(made.items.size(), 3u) << what;   // keep.log, keep.txt, sub/ok.txt
        made.searchText = row.option == Option::LineByNumber ? "1" : "cat";
        made.oldText = "cat";
        made.newText = "dog";
        made.threshold = MakeDateTime(2000, 1, 1);
        RecordingObserver recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        EXPECT_FALSE(result.error) << what << ": " << ErrorText(result.error);
        EXPECT_TRUE(result.skipped.empty()) << what;
        Tree after = SnapshotTree(listed);
        EXPECT_EQ(after["node_modules/x.txt"], "cat nm\n") << what;
        EXPECT_EQ(after["a.log"], "cat a\n") << what;
        if (looped)
            EXPECT_EQ(after["sub/loop"], "-> ..") << what;
        // On Windows the special entry is a file with the system attribute, left empty.
        ASSERT_EQ(after.count("sub/pipe.txt"), 1u) << what;
        EXPECT_EQ(after["sub/pipe.txt"], vantor::testing::kSpecialEntryIsAFile ? "" : "<special>") << what;
        EXPECT_EQ(SnapshotTree(outside), Tree{}) << what;
        std::string said;
        for (const std::string& line : recorder.lines)
            said += line + "\n";
        for (const std::string& notice : recorder.notices)
            said += notice + "\n";
        for (const char* named : {".ignore (hidden)", "a.log (excluded)", "node_modules (excluded)",
                                  "sub/loop (folder link)", "sub/pipe.txt (special file)"}) {
            if (!looped && std::string(named) == "sub/loop (folder link)")
                continue;
            EXPECT_NE(said.find(named), std::string::npos) << what << " does not name " << named << ":\n" << said;
        }
    }
    if (linkRefused)
        GTEST_SKIP() << "the link loop of the tree: no symbolic link can be made here "
                        "(a privilege on Windows, none under Wine 8); the rest ran";
}

// Replace String over a tree larger than the undo history may keep goes ahead
// without a history entry and says so, counting the files of the subfolders too
// (the listed folder itself holds none, so a count of its own files alone would
// keep the run).
TEST_F(TreeRunTest, TheUndoSizeLimitCountsTheSubfoldersFiles)
{
    writeTree({{"a/b/deep.txt", std::string(64, 'c') + "cat\n"}});
    RunRequest made = request(Option::ReplaceString);
    made.oldText = "cat";
    made.newText = "dog";
    made.undoHistory = base.makeFolder("history");
    made.undoSizeLimit = 10;
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_TRUE(recorder.questions.empty());
    EXPECT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(vantor::testing::ReadAll(base.file("listed/a/b/deep.txt")), std::string(64, 'c') + "dog\n");
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back(),
              "These files are larger than the undo history can keep, so this run cannot be undone.");
    EXPECT_TRUE(vantor::ListUndoableRuns(made.undoHistory).empty());
}

// A search keeps the folders on the way to its items for the next item of the
// same folder; a folder moved away and replaced by a link to where it went is
// noticed all the same, and the item is skipped rather than read outside the tree.
TEST_F(TreeRunTest, ASearchNeverReadsAHeldFolderThatWasMovedOutOfTheTree)
{
    writeTree({{"a/b/One.txt", "cat\n"}, {"a/b/Two.txt", "cat\n"}, {"a/b/Three.txt", "cat\n"}});
    RunRequest made = request(Option::FindInFiles);
    ASSERT_EQ(made.items.size(), 3u);
    RecordingObserver recorder;
    RunResult result;
    vantor::RunContext run(made, recorder, result);
    run.folder = vantor::Folder::Open(listed);
    vantor::SearchBuffers buffers;
    {
        const vantor::ItemPlace first(run, 0, buffers);
        EXPECT_EQ(first.folder().shownName(first.name()), made.items[0].name);
    }
    {
        const vantor::ItemPlace second(run, 1, buffers);   // the held folders, still there
        EXPECT_EQ(second.folder().shownName(second.name()), made.items[1].name);
    }
    fs::rename(base.file("listed/a"), base.file("outside/a"));
    VANTOR_MAKE_LINK(base.file("outside/a"), base.file("listed/a"));
    try {
        const vantor::ItemPlace third(run, 2, buffers);
        ADD_FAILURE() << "a folder outside the tree was used";
    } catch (const vantor::SkippedItem& skipped) {
        EXPECT_EQ(skipped.reason, SkipReason::FolderGone);
    }
}

#ifndef _WIN32
namespace {

// Stops the run once it has reported its progress at so many items.
class StopAfterItems : public RecordingObserver {
public:
    explicit StopAfterItems(std::size_t items) : items_(items) {}
    void progress(std::size_t, std::size_t, const std::string& name) override
    {
        if (!name.empty())
            ++reported_;
    }
    bool stopRequested() override { return reported_ >= items_; }

private:
    std::size_t items_;
    std::size_t reported_ = 0;
};

}  // namespace

// A search run that walks its tree itself, searching while the walk goes on,
// tells exactly what the run over the listed tree tells: every result in the
// listing's order, folder by folder, the same skips and the same report of
// what the walk left out; and a stop ends it at the same item.
TEST_F(TreeRunTest, ARunThatWalksItsTreeWhileSearchingTellsWhatTheListedRunTells)
{
    // Many folders of a few files, so that the searches overtake the walk.
    for (int top = 0; top < 12; ++top) {
        for (int sub = 0; sub < 5; ++sub) {
            const std::string folder = "f" + std::to_string(top) + "/s" + std::to_string(sub) + "/";
            base.write("listed/" + folder + "Key" + std::to_string(sub) + ".txt", "a key\nno\nkey " + folder + "\n");
            base.write("listed/" + folder + "none.txt", "nothing\n");
            base.write("listed/" + folder + "other.bin", "key in a file the label leaves out\n");
        }
    }
    base.write("listed/Top.txt", "key at the top\n");
    base.write("listed/.hidden/x.txt", "key\n");
    base.write("listed/skipme/y.txt", "key\n");
    ASSERT_EQ(::mkfifo(base.file("listed/f3/pipe.txt").c_str(), 0600), 0);
    const vantor::TreeScope scope{.excludedFolders = "skipme"};
    const vantor::TreeListing listing = vantor::ListTree(listed, "*.txt", scope);
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        const char* what = Describe(option).id;
        RunRequest listedRun;
        listedRun.option = option;
        listedRun.folder = listed;
        listedRun.label = "*.txt";
        listedRun.searchText = "KEY";
        listedRun.subfolders = true;
        for (const std::string& path : listing.files)
            listedRun.items.push_back(RunItem{path, false});
        listedRun.items.push_back(RunItem{"f1/s1/none.txt", false});   // listed twice: searched twice
        listedRun.leftOut = listing.leftOut;
        RunRequest walkingRun = listedRun;
        walkingRun.items.clear();
        walkingRun.leftOut.clear();
        walkingRun.walk = RunRequest::TreeToWalk{"*.txt", scope};
        listedRun.items.pop_back();

        RecordingObserver fromList, fromWalk;
        const RunResult listedResult = vantor::RunBatch(listedRun, fromList);
        const RunResult walkedResult = vantor::RunBatch(walkingRun, fromWalk);
        EXPECT_FALSE(walkedResult.error) << what << ": " << ErrorText(walkedResult.error);
        EXPECT_EQ(fromWalk.events, fromList.events) << what;
        EXPECT_EQ(walkedResult.count, listedResult.count) << what;
        EXPECT_EQ(walkedResult.taken, static_cast<std::int64_t>(listing.files.size())) << what;
        EXPECT_EQ(walkedResult.skipped, listedResult.skipped) << what;
        const Strings report{".hidden (hidden)", "skipme (excluded)", "f3/pipe.txt (special file)"};
        ASSERT_GE(fromWalk.lines.size(), 4u) << what;
        EXPECT_EQ(Strings(fromWalk.lines.end() - 3, fromWalk.lines.end()), report) << what;
        if (option == Option::FindInFiles) {
            EXPECT_EQ(fromWalk.lines.end()[-4], "121 lines found");
            // The path lines, in the listing's order.
            Strings paths, expected;
            for (std::size_t line = 1; line + 4 < fromWalk.lines.size(); line += 2)
                paths.push_back(fromWalk.lines[line]);
            for (const std::string& path : listing.files)
                if (path.find("/Key") != std::string::npos || path == "Top.txt")
                    for (int times = 0; times < (path == "Top.txt" ? 1 : 2); ++times)
                        expected.push_back(path);
            EXPECT_EQ(paths, expected);
        }

        // Cancel: both end after the same items, with the same results.
        for (const std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, std::size_t{37}}) {
            StopAfterItems listedStop(stopAfter), walkingStop(stopAfter);
            const RunResult stoppedList = vantor::RunBatch(listedRun, listedStop);
            const RunResult stoppedWalk = vantor::RunBatch(walkingRun, walkingStop);
            EXPECT_TRUE(stoppedWalk.stopped) << what << " " << stopAfter;
            EXPECT_EQ(stoppedWalk.taken, static_cast<std::int64_t>(stopAfter)) << what << " " << stopAfter;
            EXPECT_EQ(stoppedWalk.count, stoppedList.count) << what << " " << stopAfter;
            // The same results; the report after them names what the walk left
            // out before it was stopped.
            const auto results = [&report](Strings lines) {
                while (!lines.empty() && std::find(report.begin(), report.end(), lines.back()) != report.end())
                    lines.pop_back();
                return lines;
            };
            EXPECT_EQ(results(walkingStop.lines), results(listedStop.lines)) << what << " " << stopAfter;
            if (option == Option::FindInFiles) {
                ASSERT_FALSE(results(walkingStop.lines).empty()) << stopAfter;
                EXPECT_NE(results(walkingStop.lines).back().find(" (cancelled)"), std::string::npos) << stopAfter;
            }
        }
    }
}

// A run that walks its tree itself for an option that does not search ahead (it
// changes files) lists the whole tree first and then runs as over the listed tree.
TEST_F(TreeRunTest, ARunThatWalksItsTreeForAChangingOptionListsItFirst)
{
    writeTree(kTree);
    RunRequest made;
    made.option = Option::LowerCaseNames;
    made.folder = listed;
    made.label = "*.*";
    made.subfolders = true;
    made.walk = RunRequest::TreeToWalk{"*.*", {}};
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_FALSE(result.error) << ErrorText(result.error);
    EXPECT_EQ(result.taken, 4);
    EXPECT_EQ(SnapshotTree(listed), (Tree{{"top.txt", "cat top\n"}, {"a", "<folder>"}, {"a/one.txt", "cat one\n"},
                                          {"a/b", "<folder>"}, {"a/b/two.txt", "cat two\n"}, {"z", "<folder>"},
                                          {"z/three.txt", "cat three\n"}}));
}

// A literal search of a tree run opens its file through the run's folder in one
// step, and falls back to the folders step by step where that fails: a link to a
// file is still searched, and a folder moved out of the tree (or replaced by a
// link to where it went) is a named skip, its files never read outside the tree.
TEST_F(TreeRunTest, ATreeSearchReadsOnlyInsideTheTreeAndStillFollowsLinksToFiles)
{
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        const char* what = Describe(option).id;
        // Where the folder "a" goes: out of the tree, out with a link to it in its
        // place, or to another name in the tree with a link to it in its place
        // (folder links are never followed, not even inside the tree).
        for (const std::string way : {"moved out", "linked out", "linked inside"}) {
            fs::remove_all(listed);
            fs::remove_all(outside);
            fs::create_directories(outside);
            writeTree({{"a/b/One.txt", "cat one\n"}, {"Top.txt", "cat top\n"}});
            fs::create_symlink("../../Top.txt", base.file("listed/a/b/Linked.txt"));
            RunRequest made = request(option);
            made.searchText = "cat";
            ASSERT_EQ(made.items.size(), 3u) << what;   // Top.txt, a/b/Linked.txt, a/b/One.txt
            RecordingObserver recorder;
            RunResult result;
            vantor::RunContext run(made, recorder, result);
            run.folder = vantor::Folder::Open(listed);
            run.key = "cat";
            vantor::SearchBuffers buffers;
            const auto search = vantor::Describe(option).run.searchAhead;
            for (std::size_t item = 0; item < made.items.size(); ++item)
                search(run, item, recorder, buffers);
            const Strings found = option == Option::FindInFiles
                ? Strings{"cat top", "Top.txt", "cat top", "a/b/Linked.txt", "cat one", "a/b/One.txt"}
                : Strings{"Top.txt", "1: cat top", "a/b/Linked.txt", "1: cat top", "a/b/One.txt", "1: cat one"};
            EXPECT_EQ(recorder.lines, found) << what;

            if (way == "linked inside") {
                fs::rename(base.file("listed/a"), base.file("listed/c"));
                fs::create_directory_symlink("c", base.file("listed/a"));
            } else {
                fs::rename(base.file("listed/a"), base.file("outside/a"));
                if (way == "linked out")
                    fs::create_directory_symlink(base.file("outside/a"), base.file("listed/a"));
            }
            recorder.lines.clear();
            for (const std::size_t item : {std::size_t{1}, std::size_t{2}}) {
                try {
                    search(run, item, recorder, buffers);
                    ADD_FAILURE() << what << ", " << way << ": " << made.items[item].name
                                  << " was read through a folder link or outside the tree";
                } catch (const vantor::SkippedItem& skipped) {
                    EXPECT_EQ(skipped.reason, SkipReason::FolderGone) << what << ", " << way;
                }
            }
            EXPECT_TRUE(recorder.lines.empty()) << what << ", " << way;
        }
    }
}

namespace {

// The process's address space now, in bytes (from /proc/self/statm).
std::uint64_t AddressSpaceBytes()
{
    const std::string text = vantor::testing::ReadAll("/proc/self/statm");
    return std::stoull(text.substr(0, text.find(' '))) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace
#endif

// A line too long for the memory a step may have is "too large": that file is
// skipped and named. Line by Number holds the line it shows; in a child process
// whose address space is held to 16 MiB more than it uses, a line of 40 MiB does
// not fit.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define VANTOR_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOR_SANITIZED 1
#endif

TEST_F(TreeRunTest, AFileTooLargeForAStepInMemoryIsSkipped)
{
#ifdef _WIN32
    GTEST_SKIP() << "the child process's memory is limited with setrlimit (fork)";
#else
#ifdef VANTOR_SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator does not return a failed allocation";
#endif
    {
        std::string line(40u << 20, 'x');
        line += "\n";
        base.write("listed/a/huge.txt", line);
    }
    RunRequest made = request(Option::LineByNumber);
    made.searchText = "1";
    const vantor::testing::ChildOutput child = vantor::testing::RunInChild(
        [] {
            const rlimit limit{AddressSpaceBytes() + (16u << 20), AddressSpaceBytes() + (16u << 20)};
            return ::setrlimit(RLIMIT_AS, &limit) == 0;
        },
        [&] {
            RecordingObserver recorder;
            const RunResult result = vantor::RunBatch(made, recorder);
            std::string text = result.error ? "error\n" : "";
            for (const std::string& line : recorder.lines)
                text += line.substr(0, 40) + "\n";
            for (const LeftOutEntry& entry : result.skipped)
                text += "skipped " + entry.path + " " + std::to_string(static_cast<int>(entry.reason)) + "\n";
            return text;
        });
    const std::string& text = child.text;
    ASSERT_TRUE(child.exitedCleanly);
    EXPECT_EQ(text, "a/huge.txt (too large)\nskipped a/huge.txt "
                        + std::to_string(static_cast<int>(SkipReason::TooLarge)) + "\n");
#endif
}
