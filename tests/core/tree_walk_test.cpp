// The walk of a folder tree for the file list: what it lists, in which order,
// what it leaves out and why; and the ignore rules, checked against git itself.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "PortableFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "TempFolder.h"
#include "platform/TreeWalk.h"
#include "util/IgnoreRules.h"

using vantor::LeftOutEntry;
using vantor::ListTree;
using vantor::SkipReason;
using vantor::TreeListing;
using vantor::TreeScope;
using vantor::testing::TempFolder;

namespace {

// Keeps the entries in the order the listing holds them, so a result can be compared with a
// literal vector; it is empty when nothing was left out for that reason.
std::vector<LeftOutEntry> LeftOutOf(const TreeListing& listing, SkipReason reason)
{
    std::vector<LeftOutEntry> found;
    for (const LeftOutEntry& entry : listing.leftOut)
        if (entry.reason == reason)
            found.push_back(entry);
    return found;
}

}  // namespace

// The expected order puts a folder's own files before its subfolders and sorts names without
// regard to case: docs comes before Zed, though plain byte order would put the capital Z first.
TEST(TreeWalk, ListsFilesFolderByFolderInTheListsOrder)
{
    TempFolder tree;
    // The lengths of the contents matter: they are the summands of the byte total checked at the
    // end.
    tree.write("b.txt", "12");
    tree.write("A.txt", "1");
    tree.write("docs/2024/report.txt", "123");
    tree.write("docs/Notes.txt", "");
    tree.write("docs/a/x.txt", "");
    tree.write("Zed/z.txt", "");
    // Its name does not match "*.txt", so it is missing from the files, yet its 4 bytes bring the
    // total to 10.
    tree.write("docs/skip.bin", "4567");
    const TreeListing listing = ListTree(tree.path(), "*.txt", TreeScope{});
    ASSERT_TRUE(listing.opened);
    const std::vector<std::string> expected{"A.txt",           "b.txt",      "docs/Notes.txt", "docs/2024/report.txt",
                                            "docs/a/x.txt",    "Zed/z.txt"};
    EXPECT_EQ(listing.files, expected);
    // Every entry that is not a folder counts, also those the label does not take.
    EXPECT_EQ(listing.bytes, 1 + 2 + 3 + 4);
    // A name the label does not take is no left-out entry: skip.bin is neither listed nor reported
    // here.
    EXPECT_TRUE(listing.leftOut.empty());
}

TEST(TreeWalk, AMissingFolderIsNotOpened)
{
    TempFolder tree;
    // The name is never created in the fresh folder; the failure has to show in the listing's
    // flag, with no files beside it.
    const TreeListing listing = ListTree(tree.file("none"), "*.*", TreeScope{});
    EXPECT_FALSE(listing.opened);
    EXPECT_TRUE(listing.files.empty());
}

// The entries a walk leaves out, each with its reason, in one tree.
TEST(TreeWalk, LeavesOutHiddenSpecialLinkedAndExcludedEntriesWithTheirReasons)
{
    TempFolder tree;
    tree.write("keep.txt", "");
    tree.write(".hidden.txt", "");
    // A left-out folder is reported once, by its own path: neither this file nor the one below
    // node_modules appears in either list.
    tree.write(".config/inside.txt", "");
    tree.write("node_modules/pkg/index.txt", "");
    tree.write("sub/build/out.txt", "");
    tree.write("sub/ok.txt", "");
    // The name ends in .txt on purpose: the label would take it, so only the kind of the entry can
    // keep it out.
    ASSERT_TRUE(vantor::testing::MakeSpecialEntry(tree.file("sub/pipe.txt")));
    // Seen from "sub", ".." is the walked folder itself, so a walk that followed the link would
    // come back to "sub" again and again.
    VANTOR_MAKE_LINK("..", tree.file("sub/loop"));           // a link loop
    VANTOR_MAKE_LINK("keep.txt", tree.file("link.txt"));     // a link to a file is listed
    // The target does not exist, so there is no file behind the link to list; the walk reports it
    // as Special, not as a link.
    VANTOR_MAKE_LINK("gone", tree.file("dangling.txt"));
    // The folder names are separated by semicolons, a blank after one does not count, and case is
    // ignored: "BUILD" leaves out "build", here one level down in "sub".
    const TreeListing listing = ListTree(tree.path(), "*.txt", TreeScope{.excludedFolders = "node_modules; BUILD"});
    EXPECT_EQ(listing.files, (std::vector<std::string>{"keep.txt", "link.txt", "sub/ok.txt"}));
    // The comparison is sensitive to order: the top folder's entries come first, then those of
    // "sub".
    const std::vector<LeftOutEntry> expected{
        {".config", SkipReason::Hidden},
        {".hidden.txt", SkipReason::Hidden},
        {"dangling.txt", SkipReason::Special},
        {"node_modules", SkipReason::Excluded},
        {"sub/build", SkipReason::Excluded},
        {"sub/loop", SkipReason::FolderLink},
        {"sub/pipe.txt", SkipReason::Special},
    };
    EXPECT_EQ(listing.leftOut, expected);
}

// A walk whose files are used as it goes: each folder's files are handed over as
// soon as that folder is read, in the listing's order, and without a status of
// each entry the walk lists and leaves out the same entries.
TEST(TreeWalk, HandsOverEachFoldersFilesAsItGoesAndListsTheSameWithoutStatuses)
{
    TempFolder tree;
    tree.write("keep.txt", "");
    tree.write(".hidden.txt", "");
    tree.write(".config/inside.txt", "");
    tree.write("node_modules/pkg/index.txt", "");
    tree.write("sub/b/deep.txt", "");
    tree.write("sub/ok.txt", "");
    tree.write("sub/skip.bin", "");
    tree.write("Zed/z.txt", "");
    ASSERT_TRUE(vantor::testing::MakeSpecialEntry(tree.file("sub/pipe.txt")));
    VANTOR_MAKE_LINK("..", tree.file("sub/loop"));
    VANTOR_MAKE_LINK("keep.txt", tree.file("link.txt"));
    VANTOR_MAKE_LINK("gone", tree.file("dangling.txt"));
    const TreeScope scope{.excludedFolders = "node_modules"};
    // The plain walk is the reference: both rounds of the loop below must report the same left-out
    // entries as this one.
    const TreeListing whole = ListTree(tree.path(), "*.txt", scope);
    ASSERT_EQ(whole.files, (std::vector<std::string>{"keep.txt", "link.txt", "sub/ok.txt", "sub/b/deep.txt",
                                                     "Zed/z.txt"}));
    for (const bool countBytes : {true, false}) {
        std::vector<std::vector<std::string>> handed;
        vantor::TreeWalkCalls calls;
        calls.countBytes = countBytes;
        // Copies each batch as one element, so that the borders between the calls can be checked
        // as well as the names.
        calls.filesRead = [&](std::vector<std::string>& files) { handed.push_back(files); };
        const TreeListing listing = ListTree(tree.path(), "*.txt", scope, calls);
        EXPECT_TRUE(listing.opened);
        EXPECT_FALSE(listing.stopped);
        EXPECT_TRUE(listing.files.empty()) << "handed over, not kept";
        // The nesting is the point: "sub/ok.txt" must arrive in a call of its own, before the walk
        // hands over "sub/b/deep.txt".
        EXPECT_EQ(handed, (std::vector<std::vector<std::string>>{
                              {"keep.txt", "link.txt"}, {"sub/ok.txt"}, {"sub/b/deep.txt"}, {"Zed/z.txt"}}))
            << countBytes;
        // With countBytes false the special entry, the loop and the dangling link must still be
        // told apart and get the same reasons.
        EXPECT_EQ(listing.leftOut, whole.leftOut) << countBytes;
    }
}

// Walked on several threads, subfolder by subfolder, a tree is handed over (or
// kept, as the file list keeps it) in the order of the walk on one thread, with
// the same left-out entries and bytes, whatever the depth and the ignore files,
// special entries and links on the way.
TEST(TreeWalk, AWalkOnSeveralThreadsHandsOverInTheOrderOfOne)
{
    TempFolder tree;
    tree.write("top.txt", "");
    // Applies to the whole tree: each x.log is ignored, while the later line takes each keep.log
    // back in.
    tree.write(".ignore", "*.log\n!keep.log\n");
    for (int a = 0; a < 9; ++a) {
        const std::string first = "d" + std::to_string(a) + "/";
        // The sizes run from 1 to 9 bytes, 45 together, so a folder lost or counted twice by a
        // thread would change the total.
        tree.write(first + "f.txt", std::string(static_cast<std::size_t>(a + 1), 'x'));
        tree.write(first + "x.log", "");
        tree.write(first + "keep.log", "");
        for (int b = 0; b < 4; ++b) {
            const std::string second = first + "s" + std::to_string(b) + "/";
            tree.write(second + "g" + std::to_string(b) + ".txt", "");
            tree.write(second + ".hidden", "");
            // Only the s2 folders go deeper, which makes the subfolders unequal in work and lets
            // threads finish out of order.
            if (b == 2)
                tree.write(second + "deep/er/h.txt", "");
        }
    }
    // An ignore file in the middle of the tree: it takes s1 out of d3 alone, and the other folders
    // must not be affected by it.
    tree.write("d3/.gitignore", "s1/\n");
    ASSERT_TRUE(vantor::testing::MakeSpecialEntry(tree.file("d5/s3/pipe.txt")));
    VANTOR_MAKE_LINK("..", tree.file("d6/s1/up"));
    // Relative to d7/s2 this is d7/f.txt, a file, so the link is listed, unlike the folder link
    // above.
    VANTOR_MAKE_LINK("../f.txt", tree.file("d7/s2/link.txt"));
    // Takes s0 out of each of the nine folders, on top of what the ignore files leave out.
    const TreeScope scope{.excludedFolders = "s0", .useIgnoreFiles = true};
    const TreeListing one = ListTree(tree.path(), "*.*", scope);
    // Guards against an empty comparison. The tree gives 55 files: top.txt, 18 directly in the d
    // folders, 26 named g (27 less d3/s1), 9 named h.txt and the link.
    ASSERT_GT(one.files.size(), 50u);
    ASSERT_EQ(LeftOutOf(one, SkipReason::Special).size(), 1u);
    ASSERT_EQ(LeftOutOf(one, SkipReason::FolderLink).size(), 1u);
    // The nine f.txt files alone make 45, so the strict bound also needs bytes from some other
    // entry.
    ASSERT_GT(one.bytes, 45);
    // Sixteen threads are more than the nine folders at the top, so the order must also hold when
    // threads outnumber them.
    for (const unsigned threads : {2u, 4u, 16u}) {
        std::vector<std::string> handed;
        vantor::TreeWalkCalls calls;
        calls.threads = threads;
        // Appends to a plain vector without a lock, so the test relies on the walk never making
        // two of these calls at once, whatever the thread count.
        calls.filesRead = [&](std::vector<std::string>& files) {
            handed.insert(handed.end(), files.begin(), files.end());
        };
        const TreeListing listing = ListTree(tree.path(), "*.*", scope, calls);
        EXPECT_EQ(handed, one.files) << threads;
        EXPECT_EQ(listing.leftOut, one.leftOut) << threads;
        EXPECT_EQ(listing.bytes, one.bytes) << threads;

        // Without a filesRead callback the listing keeps the files itself; the order has to be the
        // same on this path too.
        const TreeListing kept = ListTree(tree.path(), "*.*", scope, vantor::TreeWalkCalls{.threads = threads});
        EXPECT_EQ(kept.files, one.files) << threads;
        EXPECT_EQ(kept.leftOut, one.leftOut) << threads;
        EXPECT_EQ(kept.bytes, one.bytes) << threads;
        EXPECT_FALSE(kept.stopped) << threads;
    }
}

// A walk stopped from outside ends before its next folder: its listing says that
// it holds only a part of the tree.
TEST(TreeWalk, AStoppedWalkEndsBeforeItsNextFolder)
{
    TempFolder tree;
    tree.write("top.txt", "");
    tree.write("a/one.txt", "");
    tree.write("b/two.txt", "");
    // The walk gets only a pointer to this flag, so the flag must outlive each walk that uses it.
    std::atomic<bool> stop{false};
    vantor::TreeWalkCalls calls;
    calls.stop = &stop;
    std::vector<std::string> handed;
    calls.filesRead = [&](std::vector<std::string>& files) {
        handed.insert(handed.end(), files.begin(), files.end());
        if (handed.size() >= 2)
            stop = true;   // after "a"
    };
    const TreeListing listing = ListTree(tree.path(), "*.*", TreeScope{}, calls);
    EXPECT_TRUE(listing.stopped);
    EXPECT_EQ(handed, (std::vector<std::string>{"top.txt", "a/one.txt"}));

    // With the flag set beforehand not even the top folder's files are listed, but the folder
    // still counts as opened: stopped and missing stay distinguishable.
    stop = true;
    const TreeListing none = ListTree(tree.path(), "*.*", TreeScope{}, vantor::TreeWalkCalls{.stop = &stop});
    EXPECT_TRUE(none.opened);
    EXPECT_TRUE(none.stopped);
    EXPECT_TRUE(none.files.empty());
    const TreeListing noneOnThreads
        = ListTree(tree.path(), "*.*", TreeScope{}, vantor::TreeWalkCalls{.stop = &stop, .threads = 4});
    EXPECT_TRUE(noneOnThreads.stopped);
    EXPECT_TRUE(noneOnThreads.files.empty());

    // A flag that is passed but not set must change nothing, and the earlier stopped walks must
    // leave no trace.
    stop = false;
    const TreeListing whole = ListTree(tree.path(), "*.*", TreeScope{}, vantor::TreeWalkCalls{.stop = &stop});
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.files, (std::vector<std::string>{"top.txt", "a/one.txt", "b/two.txt"}));
}

// The walk as another user: a folder it may not read is left out by name and the
// walk goes on. Run as root, the walk runs in a child process of an
// unprivileged user.
TEST(TreeWalk, AnUnreadableFolderIsLeftOutAndTheWalkGoesOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder without permission bits is a POSIX fixture; Windows keeps access in ACLs";
#else
    TempFolder tree;
    tree.write("a/one.txt", "");
    tree.write("locked/secret.txt", "");
    tree.write("z/two.txt", "");
    // The child runs as another user, who must be able to enter and read the top folder; otherwise
    // the whole walk would fail instead of one subfolder.
    ASSERT_EQ(::chmod(tree.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.file("locked").c_str(), 0000), 0);
    // Permission bits do not hold root back, hence the change of user. The walk happens in another
    // process, so its result comes back as text rather than as a listing.
    const vantor::testing::ChildOutput child = vantor::testing::RunInChild(
        vantor::testing::BecomeUnprivileged,
        [&] {
            // On one thread, and on several (the subfolders each on its own).
            std::string text;
            for (const unsigned threads : {1u, 4u}) {
                const TreeListing listing
                    = ListTree(tree.path(), "*.txt", TreeScope{}, vantor::TreeWalkCalls{.threads = threads});
                for (const std::string& file : listing.files)
                    text += "file " + file + "\n";
                for (const LeftOutEntry& entry : listing.leftOut)
                    text += "left " + entry.path + " " + std::to_string(static_cast<int>(entry.reason)) + "\n";
            }
            return text;
        });
    // The permissions are restored before the first assertion on the child: a failing ASSERT
    // returns at once and would leave a folder that cannot be read for the clean-up.
    const std::string& text = child.text;
    ::chmod(tree.file("locked").c_str(), 0755);
    ASSERT_TRUE(child.exitedCleanly) << "the child could not become another user";
    // The text of one walk; the child makes two, on one thread and on four, so the same text must
    // come twice.
    const std::string once = "file a/one.txt\nfile z/two.txt\nleft locked "
                           + std::to_string(static_cast<int>(SkipReason::UnreadableFolder)) + "\n";
    EXPECT_EQ(text, once + once);
#endif
}

TEST(TreeWalk, IgnoreFilesAreReadOnlyWhenAskedFor)
{
    TempFolder tree;
    tree.write(".gitignore", "*.log\n");
    tree.write(".ignore", "!keep.log\n");
    tree.write("a.log", "");
    tree.write("keep.log", "");
    // Rules nearer to a file win: a.log is ignored at the top but taken back in here, and b.log is
    // ignored again by name.
    tree.write("sub/.ignore", "b.log\n!a.log\n");
    tree.write("sub/a.log", "");
    tree.write("sub/b.log", "");
    EXPECT_EQ(ListTree(tree.path(), "*.log", TreeScope{}).files,
              (std::vector<std::string>{"a.log", "keep.log", "sub/a.log", "sub/b.log"}));
    // At the top, .gitignore drops both logs and .ignore brings keep.log back, so .ignore has the
    // last word over .gitignore in the same folder.
    const TreeListing listing = ListTree(tree.path(), "*.log", TreeScope{.useIgnoreFiles = true});
    EXPECT_EQ(listing.files, (std::vector<std::string>{"keep.log", "sub/a.log"}));
    EXPECT_EQ(LeftOutOf(listing, SkipReason::Excluded),
              (std::vector<LeftOutEntry>{{"a.log", SkipReason::Excluded}, {"sub/b.log", SkipReason::Excluded}}));
}

// ---- The ignore rules against git ----

TEST(WildMatch, FollowsGitsPathnameRules)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*.c", "a.c", true},          {"*.c", "d/a.c", false},      {"a?c", "abc", true},
        {"a?c", "a/c", false},         {"**/x", "x", true},          {"**/x", "a/b/x", true},
        {"a/**", "a/b/c", true},       {"a/**", "a", false},         {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/y/b", true},   {"a**b", "a/b", false},       {"[a-c]x", "bx", true},
        {"[!a-c]x", "bx", false},      {"[[:digit:]]", "7", true},   {"\\*", "*", true},
        {"\\*", "x", false},           {"[]]", "]", true},           {"[a/]", "/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::WildMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

namespace {

struct IgnoreCase {
    const char* title;
    std::vector<std::pair<std::string, std::string>> ignoreFiles;   // path, content
    // Created with a dummy content and also fed to git as the paths to judge, one to a line, so a
    // name must not hold a line break.
    std::vector<std::string> files;
    std::string walked = "";   // the walked folder below the repository ("" : its top)
};

// std::system returns no output, so the shell writes it to a file in a temporary folder, which is
// read back before that folder goes.
std::string RunCaptured(const std::string& command)
{
    TempFolder out;
    const std::string file = out.file("out");
    // Only a shell that could not be started gives the empty result; a nonzero exit is accepted,
    // since check-ignore exits with 1 when no path is ignored. The redirection binds to the last
    // command of an "&&" chain, and it takes error messages along.
    if (std::system((command + " > " + file + " 2>&1").c_str()) < 0)
        return {};
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool GitPresent()
{
    // A shell that does not find the program exits with a nonzero status, so a missing git reads
    // as false.
    return std::system("git --version > /dev/null 2>&1") == 0;
}

}  // namespace

// Each case: a repository with ignore files and files; the walk with ignore files
// lists exactly the files that `git check-ignore` does not call ignored.
TEST(IgnoreRules, AgreeWithGitCheckIgnore)
{
#ifdef _WIN32
    GTEST_SKIP() << "the git oracle runs through a POSIX shell";
#else
    if (!GitPresent())
        GTEST_SKIP() << "git is not installed (tools/install-packages.sh installs it)";
    const std::vector<IgnoreCase> cases = {
        {"negation", {{".gitignore", "*.log\n!keep.log\n"}}, {"a.log", "keep.log", "b.txt", "sub/c.log", "sub/keep.log"}},
        {"anchoring",
         {{".gitignore", "/top.txt\nsub/mid.txt\n"}},
         {"top.txt", "sub/top.txt", "sub/mid.txt", "x/sub/mid.txt"}},
        {"folders only", {{".gitignore", "build/\n"}}, {"build/x.o", "src/build/y.o", "build2", "docs/build"}},
        {"double stars",
         {{".gitignore", "**/gen/*.c\nlogs/**\na/**/b.txt\n"}},
         {"gen/x.c", "p/gen/y.c", "p/gen/q/z.c", "logs/one", "logs/deep/two", "a/b.txt", "a/x/b.txt", "a/x/y/b.txt",
          "ab/b.txt"}},
        {"nested files",
         {{".gitignore", "*.tmp\n"}, {"sub/.gitignore", "!important.tmp\n"}},
         {"x.tmp", "important.tmp", "sub/important.tmp", "sub/other.tmp", "sub/deeper/important.tmp"}},
        {"no re-include below an ignored folder",
         {{".gitignore", "out/\n!out/keep.txt\n"}},
         {"out/keep.txt", "out/x", "keep.txt"}},
        {"info/exclude below .gitignore",
         {{".git/info/exclude", "secret*\n"}, {".gitignore", "!secret.txt\n"}},
         {"secret.txt", "sub/secret2", "open.txt"}},
        {"classes, escapes, comments and spaces",
         {{".gitignore", "# comment\nfile[0-9].txt\n\\#hash.txt\n*.[!c]\nspace.txt   \n\\!bang\n"}},
         {"file1.txt", "fileA.txt", "#hash.txt", "m.h", "m.c", "space.txt", "!bang", "# comment"}},
        {"a walk below the repository's top",
         {{".gitignore", "sub/skip.txt\n*.bak\n"}, {"sub/.gitignore", "/local.txt\n"}},
         {"sub/skip.txt", "sub/keep.txt", "sub/x.bak", "sub/local.txt", "sub/deep/local.txt", "other/skip.txt"},
         "sub"},
    };
    for (const IgnoreCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A new repository for each case, so no ignore file of one case can act on the next.
        TempFolder repository;
        // Keeps the system-wide and the user's git configuration files out of the answer, which
        // would otherwise depend on the machine.
        const std::string git = "cd '" + repository.path()
            + "' && GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git ";
        // The "ok" appears only if both the cd and the init succeeded, as "&&" stops at the first
        // failure.
        ASSERT_EQ(RunCaptured(git + "init -q && echo ok"), "ok\n");
        // Written after the init, so that a case's own .git/info/exclude replaces whatever the
        // init put there.
        for (const auto& [path, content] : c.ignoreFiles)
            repository.write(path, content);
        for (const std::string& file : c.files)
            repository.write(file, "x");
        std::string paths;
        for (const std::string& file : c.files)
            paths += file + "\n";
        repository.write("paths.list", paths);
        // Git prints back just the paths it ignores, one to a line. With --no-index the rules
        // alone decide, whether or not a path is tracked.
        const std::string ignoredText = RunCaptured(git + "check-ignore --no-index --stdin < paths.list");
        std::set<std::string> ignored;
        std::istringstream lines(ignoredText);
        for (std::string line; std::getline(lines, line);)
            ignored.insert(line);
        std::set<std::string> expected;
        const std::string prefix = c.walked.empty() ? std::string() : c.walked + "/";
        // Git's paths start at the repository's top, the walk's at the walked folder. For "sub",
        // "sub/keep.txt" becomes "keep.txt", "other/skip.txt" falls away, and "sub/skip.txt" is
        // ignored by the rule file above the walked folder.
        for (const std::string& file : c.files)
            if (!ignored.contains(file) && file.starts_with(prefix))
                expected.insert(file.substr(prefix.size()));
        const std::string walked = c.walked.empty() ? repository.path() : repository.file(c.walked);
        // The label "*" also takes names without a dot, such as "build2". The ignore files
        // themselves and .git stay out as hidden entries.
        const TreeListing listing = ListTree(walked, "*", TreeScope{.useIgnoreFiles = true});
        // Sets, because this test compares which files are listed and not their order.
        std::set<std::string> listed(listing.files.begin(), listing.files.end());
        // The test's own input file lies at the repository's top; when the walk starts in a
        // subfolder, there is nothing to erase.
        listed.erase("paths.list");
        EXPECT_EQ(listed, expected) << "git check-ignore said:\n" << ignoredText;
        // The case must show something: some of its files ignored, some not.
        EXPECT_FALSE(ignored.empty());
        EXPECT_FALSE(expected.empty());
    }
#endif
}
