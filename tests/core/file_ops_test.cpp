// Renaming that never replaces, and deleting with the read-only rule.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "PortableFiles.h"
#include "TempFolder.h"
#include "platform/FileOps.h"
#include "platform/Folder.h"

namespace fs = std::filesystem;
using vantor::Folder;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;

namespace {

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::symlink_status(vantor::testing::Utf8Path(path), error).type() != fs::file_type::not_found && !error;
}

// The folder is reached through its handle; the current folder is a second
// folder that must never be touched.
class FileOpsTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    TempFolder current;
    vantor::testing::CurrentFolderGuard inCurrent{current.path()};

    void SetUp() override { ASSERT_TRUE(dir.valid()); }
    void TearDown() override { EXPECT_TRUE(Names(current.path()).empty()) << "the current folder was written"; }
};

}  // namespace

TEST_F(FileOpsTest, RenamesBareNameKeepingContents)
{
    folder.write("old.txt", "contents");
    EXPECT_TRUE(vantor::RenameNoReplace(dir, "old.txt", "new.txt"));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"new.txt"}));
    EXPECT_EQ(ReadAll(folder.file("new.txt")), "contents");
}

TEST_F(FileOpsTest, NeverReplacesAnExistingEntry)
{
    folder.write("a.txt", "first");
    folder.write("b.txt", "second");
    folder.makeFolder("dir");
    EXPECT_FALSE(vantor::RenameNoReplace(dir, "a.txt", "b.txt"));
    EXPECT_FALSE(vantor::RenameNoReplace(dir, "a.txt", "dir"));
    EXPECT_EQ(ReadAll(folder.file("a.txt")), "first");
    EXPECT_EQ(ReadAll(folder.file("b.txt")), "second");
    EXPECT_TRUE(fs::is_directory(folder.file("dir")));
    EXPECT_TRUE(fs::is_empty(folder.file("dir")));
}

TEST_F(FileOpsTest, RefusesInvalidNewNames)
{
    folder.write("a.txt", "keep");
    folder.makeFolder("sub");
    TempFolder elsewhere;
    const std::vector<std::string> invalid = {
        "", ".", "..", "sub/a.txt", "../a.txt", "sub/", "/", elsewhere.file("a.txt"), std::string("b\0c", 3),
    };
    for (const std::string& name : invalid) {
        EXPECT_FALSE(vantor::RenameNoReplace(dir, "a.txt", name)) << "'" << name << "'";
        EXPECT_EQ(ReadAll(folder.file("a.txt")), "keep") << name;
    }
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"a.txt", "sub"}));
    EXPECT_TRUE(fs::is_empty(folder.file("sub")));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// Both names are bare names of the folder: an old name that is a path, even one
// into the folder itself, is refused and nothing moves.
TEST_F(FileOpsTest, RefusesOldNamesThatAreNoBareNames)
{
    const std::string old = folder.write("x.txt", "data");
    folder.write("sub/y.txt", "inner");
    const std::vector<std::string> invalid = {old, "sub/y.txt", "./x.txt", "", ".", ".."};
    for (const std::string& name : invalid)
        EXPECT_FALSE(vantor::RenameNoReplace(dir, name, "z.txt")) << "'" << name << "'";
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"x.txt", "sub"}));
    EXPECT_EQ(Names(folder.file("sub")), std::set<std::string>{"y.txt"});
    EXPECT_EQ(ReadAll(old), "data");
}

// The handle keeps to the folder it opened: renamed meanwhile, the folder is
// still the one worked on, and a new folder at the old path is not.
TEST_F(FileOpsTest, FollowsTheOpenedFolderWhenItIsRenamed)
{
#ifdef _WIN32
    // The folder's handle tells its path now (GetFinalPathNameByHandleW); Wine 8
    // tells the path it was opened by.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        GTEST_SKIP() << "under Wine a folder's handle keeps the path it was opened by";
#endif
    TempFolder base;
    base.write("A/one.txt", "1");
    base.write("A/two.txt", "2");
    const Folder opened = Folder::Open(base.file("A"));
    ASSERT_TRUE(opened.valid());
    fs::rename(base.file("A"), base.file("A2"));
    base.write("A/one.txt", "decoy 1");
    base.write("A/two.txt", "decoy 2");

    EXPECT_TRUE(vantor::RenameNoReplace(opened, "one.txt", "uno.txt"));
    EXPECT_TRUE(vantor::DeleteEntry(opened, "two.txt"));
    EXPECT_EQ(Names(base.file("A2")), std::set<std::string>{"uno.txt"});
    EXPECT_EQ(ReadAll(base.file("A2/uno.txt")), "1");
    EXPECT_EQ(Names(base.file("A")), (std::set<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(ReadAll(base.file("A/one.txt")), "decoy 1");
    EXPECT_EQ(ReadAll(base.file("A/two.txt")), "decoy 2");
}

TEST_F(FileOpsTest, MissingEntryFails)
{
    EXPECT_FALSE(vantor::RenameNoReplace(dir, "gone.txt", "other.txt"));
    EXPECT_TRUE(Names(folder.path()).empty());
}

TEST_F(FileOpsTest, RenamesAFolder)
{
    folder.write("docs/inner.txt", "x");
    EXPECT_TRUE(vantor::RenameNoReplace(dir, "docs", "papers"));
    EXPECT_EQ(ReadAll(folder.file("papers/inner.txt")), "x");
}

// Two hard links whose names differ only in case look, by their inode, like one
// file on a case-insensitive file system. On this case-sensitive one the route
// through a temporary name must fail at its second step and put everything back.
TEST_F(FileOpsTest, CaseOnlyRouteRestoresWhenTheNameIsReallyTaken)
{
#ifdef _WIN32
    GTEST_SKIP() << "two names that differ only in case need a case-sensitive file system";
#else
    folder.write("README.TXT", "shared");
    ASSERT_EQ(link(folder.file("README.TXT").c_str(), folder.file("readme.txt").c_str()), 0);
    EXPECT_FALSE(vantor::RenameNoReplace(dir, "README.TXT", "readme.txt"));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"README.TXT", "readme.txt"}));
    EXPECT_EQ(ReadAll(folder.file("README.TXT")), "shared");
#endif
}

// A real case-insensitive file system: a small FAT image mounted through a loop
// device. Needs root, mkfs.vfat and vfat support in the kernel.
TEST(FileOpsOnFat, CaseOnlyRenameTakesTheNewSpelling)
{
#ifdef _WIN32
    GTEST_SKIP() << "mounts a FAT image with mount(8); Windows volumes ignore case themselves (windows.files renames by case)";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a FAT image needs root";
    if (std::system("command -v mkfs.vfat >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mkfs.vfat is not installed (package dosfstools)";
    TempFolder work;
    const std::string image = work.file("fat.img");
    const std::string mountPoint = work.makeFolder("mnt");
    const std::string make = "truncate -s 4M '" + image + "' && mkfs.vfat '" + image + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string mount = "mount -o loop '" + image + "' '" + mountPoint + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "the FAT image could not be mounted (no loop device or no vfat in this kernel)";

    bool renamed = false, plainRefused = false;
    std::set<std::string> names;
    std::string contents;
    try {
        {
            std::ofstream out(mountPoint + "/README.TXT", std::ios::binary);
            out << "on fat";
        }
        std::ofstream(mountPoint + "/other.txt") << "other";
        const Folder fat = Folder::Open(mountPoint);
        renamed = vantor::RenameNoReplace(fat, "README.TXT", "readme.txt");
        plainRefused = !vantor::RenameNoReplace(fat, "other.txt", "README.txt");
        names = Names(mountPoint);
        contents = ReadAll(mountPoint + "/readme.txt");
    } catch (...) {
    }
    std::system(("umount '" + mountPoint + "'").c_str());

    EXPECT_TRUE(renamed);
    EXPECT_TRUE(plainRefused) << "a different file of the same name must not be replaced";
    EXPECT_EQ(names, (std::set<std::string>{"readme.txt", "other.txt"}));
    EXPECT_EQ(contents, "on fat");
#endif
}

TEST_F(FileOpsTest, DeletesAWritableFile)
{
    folder.write("doomed.txt", "x");
    EXPECT_TRUE(vantor::DeleteEntry(dir, "doomed.txt"));
    EXPECT_TRUE(Names(folder.path()).empty());
}

// Also holds for root, whom access() never refuses: the mode bits decide.
TEST_F(FileOpsTest, KeepsAReadOnlyFile)
{
    for (mode_t mode : {0444, 0400, 0000, 0555}) {
        const std::string path = folder.write("ro.txt", "precious");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_FALSE(vantor::DeleteEntry(dir, "ro.txt")) << std::oct << mode;
        EXPECT_EQ(ReadAll(path), "precious");
        chmod(path.c_str(), 0644);
    }
    // A write bit for the group only: root may write, the owner may not.
    const std::string groupWritable = folder.write("gw.txt", "x");
    ASSERT_EQ(chmod(groupWritable.c_str(), 0420), 0);
    EXPECT_EQ(vantor::DeleteEntry(dir, "gw.txt"), vantor::testing::RunningAsRoot());
    EXPECT_EQ(Exists(groupWritable), !vantor::testing::RunningAsRoot());
}

TEST_F(FileOpsTest, DeletesALinkNotItsTarget)
{
    const std::string target = folder.write("target.txt", "stays");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);  // a read-only target does not stop the link
    VANTOR_MAKE_LINK("target.txt", folder.file("link.txt"));
    VANTOR_MAKE_LINK("nowhere.txt", folder.file("dangling.txt"));
    EXPECT_TRUE(vantor::DeleteEntry(dir, "link.txt"));
    EXPECT_TRUE(vantor::DeleteEntry(dir, "dangling.txt"));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"target.txt"}));
    EXPECT_EQ(ReadAll(target), "stays");
}

TEST_F(FileOpsTest, DoesNotDeleteFoldersOrMissingEntries)
{
    folder.makeFolder("empty");
    const std::string inner = folder.write("sub/inner.txt", "inner");
    EXPECT_FALSE(vantor::DeleteEntry(dir, "empty"));
    EXPECT_FALSE(vantor::DeleteEntry(dir, "missing.txt"));
    EXPECT_FALSE(vantor::DeleteEntry(dir, ""));
    // Only bare names: a path, even into the folder, is refused.
    EXPECT_FALSE(vantor::DeleteEntry(dir, "sub/inner.txt"));
    EXPECT_FALSE(vantor::DeleteEntry(dir, inner));
    EXPECT_TRUE(fs::is_directory(folder.file("empty")));
    EXPECT_EQ(ReadAll(inner), "inner");
}
