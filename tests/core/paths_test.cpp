/*
 * Checks path functions that work on the text alone, such as joining and finding the parent, and
 * others that ask the system about files, the current folder, the program and the home folder. The
 * first kind runs through tables of inputs and results, with extra rows for drives and shares on
 * Windows. The second works in temporary folders and changes state of the whole process: the
 * current folder and the home variable. That state has to be put back before a test ends, or later
 * tests would start from a folder that is gone.
 */
#include "platform/Paths.h"

#include "PortableFiles.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using vantor::testing::CurrentFolderGuard;
using vantor::testing::TempFolder;

// The variable the home folder comes from.
#ifdef _WIN32
constexpr const char* kHomeVariable = "USERPROFILE";
#else
constexpr const char* kHomeVariable = "HOME";
#endif

// An absolute path from the root of the current folder's drive ("/a" is "C:/a" on
// Windows, where a path without a drive is on the current one).
std::string OnCurrentDrive(const std::string& path)
{
#ifdef _WIN32
    // Takes the first two characters of the current folder, such as C:, so the tests need a
    // current folder on a drive and not on a share.
    return vantor::CurrentFolder().substr(0, 2) + path;
#else
    return path;
#endif
}

struct TwoArgCase {
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathsTest, JoinPathNeverDoublesTheSeparator)
{
    // A slash is added or dropped so that exactly one stands between the parts. When a part is
    // empty none is added: /x joined with nothing stays /x.
    const TwoArgCase cases[] = {
        {"/", "a", "/a"},
        {"/home/u", "a.txt", "/home/u/a.txt"},
        {"/home/u/", "a.txt", "/home/u/a.txt"},
        {"/home/u/", "/a.txt", "/home/u/a.txt"},
        {"/home/u", "/a.txt", "/home/u/a.txt"},
        {"", "a.txt", "a.txt"},
        {"/x", "", "/x"},
    };
    for (const TwoArgCase& c : cases)
        EXPECT_EQ(vantor::JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
#ifdef _WIN32
    const TwoArgCase windows[] = {
        {"C:/", "a", "C:/a"}, {"C:\\x", "a", "C:\\x/a"}, {"C:\\x\\", "a", "C:\\x\\a"}, {"//srv/share", "a", "//srv/share/a"},
    };
    for (const TwoArgCase& c : windows)
        EXPECT_EQ(vantor::JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
#endif
}

TEST(PathsTest, TrailingSlashAndParent)
{
    const std::pair<const char*, const char*> slash[] = {
        {"/", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"/a//", "/a/"}, {"", "/"},
    };
    for (const auto& [in, expected] : slash)
        EXPECT_EQ(vantor::WithTrailingSlash(in), expected) << in;

    // The root is its own parent, so code that walks upward must stop when the result equals its
    // input. A slash at the end is not a level of its own: /a/b/ gives /a.
    const std::pair<const char*, const char*> parent[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"/a//b", "/a"},
    };
    for (const auto& [in, expected] : parent)
        EXPECT_EQ(vantor::ParentFolder(in), expected) << in;
#ifdef _WIN32
    // Drives and shares are roots of their own; "\\" separates too.
    const std::pair<const char*, const char*> windows[] = {
        {"C:/a/b", "C:/a"}, {"C:/a", "C:/"}, {"C:/", "C:/"}, {"C:\\a\\b", "C:\\a"}, {"C:\\a", "C:/"},
        {"//srv/share/a", "//srv/share/"}, {"//srv/share/", "//srv/share/"}, {"a", "."},
    };
    for (const auto& [in, expected] : windows)
        EXPECT_EQ(vantor::ParentFolder(in), expected) << in;
    EXPECT_EQ(vantor::WithTrailingSlash("C:\\a\\"), "C:\\a/");
#endif
}

TEST(PathsTest, AbsolutePathResolvesDotsLexically)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b"}, {"/..", "/"}, {"/", "/"}, {"/a/b/..", "/a"},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(vantor::AbsolutePath(in), OnCurrentDrive(expected)) << in;
#ifdef _WIN32
    EXPECT_EQ(vantor::AbsolutePath("D:\\a\\.\\b\\..\\c"), "D:/a/c");
#endif

    TempFolder temp;
    temp.makeFolder("sub");
    CurrentFolderGuard guard(temp.path());
    const std::string here = vantor::CurrentFolder();
    EXPECT_EQ(vantor::AbsolutePath("sub/../x"), here + "/x");
    EXPECT_EQ(vantor::AbsolutePath("."), here);
}

TEST(PathsTest, ExistenceChecksTellFilesFoldersAndLinksApart)
{
    TempFolder temp;
    const std::string file = temp.write("file.txt", "x");
    const std::string folder = temp.makeFolder("folder");
    VANTOR_MAKE_LINK("missing-target", temp.file("dangling"));
    VANTOR_MAKE_LINK(folder, temp.file("folder-link"));

    EXPECT_TRUE(vantor::FileExists(file));
    EXPECT_FALSE(vantor::FolderExists(file));
    EXPECT_TRUE(vantor::FolderExists(folder));
    EXPECT_FALSE(vantor::FileExists(folder));
    // Links are followed: one to a folder counts as a folder, and one whose target is missing
    // counts as neither file nor folder.
    EXPECT_TRUE(vantor::FolderExists(temp.file("folder-link")));
    EXPECT_FALSE(vantor::FileExists(temp.file("dangling")));
    EXPECT_FALSE(vantor::FolderExists(temp.file("dangling")));
    EXPECT_FALSE(vantor::FileExists(temp.file("nothing")));
    EXPECT_FALSE(vantor::FileExists(""));
    EXPECT_FALSE(vantor::FolderExists(""));
}

TEST(PathsTest, CreateFoldersMakesEveryMissingParent)
{
    TempFolder temp;
    const std::string deep = temp.file("a/b/c/");
    EXPECT_TRUE(vantor::CreateFolders(deep));
    EXPECT_TRUE(vantor::FolderExists(temp.file("a/b/c")));
    // True means that the folder is there afterwards, not that this call made it.
    EXPECT_TRUE(vantor::CreateFolders(deep));   // already there

    temp.write("plain", "x");
    EXPECT_FALSE(vantor::CreateFolders(temp.file("plain/sub")));
    EXPECT_FALSE(vantor::CreateFolders(""));
}

TEST(PathsTest, CurrentFolderIsTheProcessCurrentFolder)
{
    TempFolder temp;
    const std::string sub = temp.makeFolder("sub");
    CurrentFolderGuard guard(temp.path());
    // The change goes through the standard library, so a value that CurrentFolder had kept from
    // before would not match.
    std::filesystem::current_path(vantor::testing::Utf8Path(sub));
    EXPECT_EQ(vantor::ParentFolder(vantor::CurrentFolder()), vantor::AbsolutePath(temp.path()));
}

TEST(PathsTest, ExecutableFolderHoldsThisTestProgram)
{
    const std::string folder = vantor::ExecutableFolder();
    // Has to stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(vantor::ExecutablePath().rfind(folder, 0), 0u);
    EXPECT_TRUE(vantor::FileExists(vantor::ExecutablePath()));
}

TEST(PathsTest, FallbackFolderIsTheExecutablesOnlyInPortableMode)
{
    TempFolder home;
    TempFolder current;
    const std::string missingHome = TempFolder().path();   // removed at once
    CurrentFolderGuard inCurrent(current.path());
    const char* saved = std::getenv(kHomeVariable);
    // Copied now, because a later change of the environment can invalidate the pointer from
    // getenv. After that, saved serves only to tell whether the variable was set.
    const std::string previous = saved ? saved : "";

    struct Case { bool portable; std::string home; std::string expected; const char* what; };
    const std::vector<Case> cases = {
        {true, home.path(), vantor::ExecutableFolder(), "portable: the program's own folder"},
        {false, home.path(), home.path(), "installed: the home folder"},
        {false, missingHome, vantor::CurrentFolder(), "home folder gone: the current folder"},
    };
    for (const Case& c : cases) {
        vantor::testing::SetEnvironment(kHomeVariable, c.home);
        // EXPECT carries on after a mismatch. An ASSERT would return from the test and skip the
        // restoring of the variable below.
        EXPECT_EQ(vantor::FallbackFolder(c.portable), c.expected) << c.what;
    }

    if (saved)
        vantor::testing::SetEnvironment(kHomeVariable, previous);
    else
        vantor::testing::UnsetEnvironment(kHomeVariable);
}

TEST(PathsTest, HomeFolderComesFromHome)
{
    const char* saved = std::getenv(kHomeVariable);
    const std::string previous = saved ? saved : "";
    vantor::testing::SetEnvironment(kHomeVariable, "/some/where");
    // The test makes no such folder and still expects the value as it was set. Turning to the
    // current folder when the home folder is gone belongs to FallbackFolder, as the test above
    // shows.
    EXPECT_EQ(vantor::HomeFolder(), "/some/where");
    if (saved)
        vantor::testing::SetEnvironment(kHomeVariable, previous);
    else
        vantor::testing::UnsetEnvironment(kHomeVariable);
}

}  // namespace
