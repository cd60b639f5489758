#include "platform/Paths.h"

#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using vantor::testing::CurrentFolderGuard;
using vantor::testing::TempFolder;

struct TwoArgCase {
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathsTest, JoinPathNeverDoublesTheSeparator)
{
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
}

TEST(PathsTest, TrailingSlashAndParent)
{
    const std::pair<const char*, const char*> slash[] = {
        {"/", "/"}, {"/a", "/a/"}, {"/a/", "/a/"}, {"/a//", "/a/"}, {"", "/"},
    };
    for (const auto& [in, expected] : slash)
        EXPECT_EQ(vantor::WithTrailingSlash(in), expected) << in;

    const std::pair<const char*, const char*> parent[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"/a//b", "/a"},
    };
    for (const auto& [in, expected] : parent)
        EXPECT_EQ(vantor::ParentFolder(in), expected) << in;
}

TEST(PathsTest, AbsolutePathResolvesDotsLexically)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b"}, {"/..", "/"}, {"/", "/"}, {"/a/b/..", "/a"},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(vantor::AbsolutePath(in), expected) << in;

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
    ASSERT_EQ(symlink("missing-target", temp.file("dangling").c_str()), 0);
    ASSERT_EQ(symlink(folder.c_str(), temp.file("folder-link").c_str()), 0);

    EXPECT_TRUE(vantor::FileExists(file));
    EXPECT_FALSE(vantor::FolderExists(file));
    EXPECT_TRUE(vantor::FolderExists(folder));
    EXPECT_FALSE(vantor::FileExists(folder));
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
    ASSERT_EQ(::chdir("sub"), 0);
    EXPECT_EQ(vantor::ParentFolder(vantor::CurrentFolder()), vantor::AbsolutePath(temp.path()));
}

TEST(PathsTest, ExecutableFolderHoldsThisTestProgram)
{
    const std::string folder = vantor::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(vantor::ExecutablePath().rfind(folder, 0), 0u);
    EXPECT_TRUE(vantor::FileExists(vantor::ExecutablePath()));
}

TEST(PathsTest, FallbackFolderIsTheExecutablesOnlyInPortableMode)
{
    TempFolder home;
    TempFolder current;
    const std::string missingHome = TempFolder().path();   // removed at once
    CurrentFolderGuard inCurrent(current.path());
    const char* saved = std::getenv("HOME");
    const std::string previous = saved ? saved : "";

    struct Case { bool portable; std::string home; std::string expected; const char* what; };
    const std::vector<Case> cases = {
        {true, home.path(), vantor::ExecutableFolder(), "portable: the program's own folder"},
        {false, home.path(), home.path(), "installed: the home folder"},
        {false, missingHome, vantor::CurrentFolder(), "home folder gone: the current folder"},
    };
    for (const Case& c : cases) {
        setenv("HOME", c.home.c_str(), 1);
        EXPECT_EQ(vantor::FallbackFolder(c.portable), c.expected) << c.what;
    }

    if (saved)
        setenv("HOME", previous.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(PathsTest, HomeFolderComesFromHome)
{
    const char* saved = std::getenv("HOME");
    const std::string previous = saved ? saved : "";
    setenv("HOME", "/some/where", 1);
    EXPECT_EQ(vantor::HomeFolder(), "/some/where");
    if (saved)
        setenv("HOME", previous.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
