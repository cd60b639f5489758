#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "LocaleGuard.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "operations/TextReplace.h"
#include "platform/Folder.h"
#include "util/Errors.h"

using namespace vantor;
using vantor::testing::CurrentFolderGuard;
using vantor::testing::LocaleGuard;
using vantor::testing::ReadAll;
using vantor::testing::SetLocalModificationTime;
using vantor::testing::SmallDisk;
using vantor::testing::TempFolder;

namespace {

const std::string kUpperAUmlaut = "\xC3\x84";   // 'Ä' in UTF-8
const std::string kLowerAUmlaut = "\xC3\xA4";   // 'ä'

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The file is reached through the folder handle. The current folder is another,
// empty one: no temporary file and no rewrite may ever land there.
class ReplaceInFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    TempFolder elsewhere;
    CurrentFolderGuard current{elsewhere.path()};
    LocaleGuard locale{"C.UTF-8"};

    void SetUp() override { ASSERT_TRUE(dir.valid()); }
    void TearDown() override { EXPECT_TRUE(Entries(elsewhere.path()).empty()) << "the current folder was written"; }

    bool replace(const std::string& name, const std::string& oldText, const std::string& newText,
                 bool caseInsensitive)
    {
        return ReplaceInFile(dir, name, oldText, newText, caseInsensitive);
    }
};

}  // namespace

TEST(ReplaceInLine, ReplacesLeftToRightWithoutOverlap)
{
    LocaleGuard locale("C.UTF-8");
    ASSERT_TRUE(locale.available());
    struct Case {
        std::string line, oldText, newText;
        bool caseInsensitive;
        std::string expected;
        bool replaced;
    };
    const Case cases[] = {
        {"Cat cat catalog", "cat", "dog", false, "Cat dog dogalog", true},
        {"Cat cat catalog", "cat", "dog", true, "dog dog dogalog", true},
        {"banana", "a", "aa", false, "baanaanaa", true},
        {"aaa", "aa", "b", false, "ba", true},
        {"aaa", "aa", "b", true, "ba", true},
        {"aA", "a", "AA", true, "AAAA", true},              // new text is never searched again
        {"ABC", "b", "xYz", true, "AxYzC", true},            // new text goes in as typed
        {"abc", "", "x", false, "abc", false},
        {"abc", "", "x", true, "abc", false},
        {"abc", "x", "y", false, "abc", false},
        {"", "a", "b", true, "", false},
        {"x" + kUpperAUmlaut + "y", kLowerAUmlaut, "e", true, "xey", true},
        {"x" + kUpperAUmlaut + "y", kLowerAUmlaut, "e", false, "x" + kUpperAUmlaut + "y", false},
        {"a\xC4\xB1" "b", "I", "-", true, "a-b", true},      // dotless i: match longer than the old text
        {"a\xFF" "b\xFF", "\xFF", "X", true, "aXbX", true},  // invalid bytes compare as themselves
        {"A\xFF" "b", "a\xFF", "Z", true, "Zb", true},
        {"\xC3\xA4", "\xC3", "Z", true, "\xC3\xA4", false},  // a lone lead byte is no part of 'ä'
    };
    for (const Case& c : cases) {
        bool replaced = !c.replaced;
        EXPECT_EQ(ReplaceInLine(c.line, c.oldText, c.newText, c.caseInsensitive, &replaced), c.expected)
            << "'" << c.line << "' '" << c.oldText << "' -> '" << c.newText << "' case box " << c.caseInsensitive;
        EXPECT_EQ(replaced, c.replaced) << c.line << " / " << c.oldText;
    }
}

TEST_F(ReplaceInFileTest, RewritesEveryLineWithCrLf)
{
    ASSERT_TRUE(locale.available());
    struct Case {
        const char* what;
        std::string content, oldText, newText;
        bool caseInsensitive;
        std::string expected;
    };
    const Case cases[] = {
        {"CR LF", "a cat\r\nb\r\n", "cat", "dog", false, "a dog\r\nb\r\n"},
        {"LF only", "one cat\ntwo\n", "cat", "dog", false, "one dog\r\ntwo\r\n"},
        {"CR only", "cat\rb\rc", "cat", "dog", false, "dog\r\nb\r\nc\r\n"},
        {"mixed", "x\r\ncat\ry\nz", "cat", "dog", false, "x\r\ndog\r\ny\r\nz\r\n"},
        {"no final line end", "cat", "cat", "dog", false, "dog\r\n"},
        {"empty lines kept", "cat\n\n\r\n\rx", "cat", "dog", false, "dog\r\n\r\n\r\n\r\nx\r\n"},
        {"lines before the first hit", "a\nb\rcat", "cat", "dog", false, "a\r\nb\r\ndog\r\n"},
        {"case box", "Cat cat catalog\n", "cat", "dog", true, "dog dog dogalog\r\n"},
        {"case box, later line", "x\n" "CAT\n", "cat", "", true, "x\r\n\r\n"},
        {"A umlaut found by a umlaut", kUpperAUmlaut + "b\n", kLowerAUmlaut, "e", true, "eb\r\n"},
        {"tabs and high bytes stay", "\tcat\xFF\n", "cat", "dog", false, "\tdog\xFF\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("f.txt", c.content);
        EXPECT_TRUE(replace("f.txt", c.oldText, c.newText, c.caseInsensitive)) << c.what;
        EXPECT_EQ(ReadAll(path), c.expected) << c.what;
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"f.txt"}) << c.what;
    }
}

TEST_F(ReplaceInFileTest, LeavesFilesWithoutAnOccurrenceUntouched)
{
    ASSERT_TRUE(locale.available());
    struct Case {
        const char* what;
        std::string content, oldText;
        bool caseInsensitive;
    };
    const Case cases[] = {
        {"no match", "a dog\nb\n", "cat", false},
        {"no match with case box", "a dog\nb\n", "cat", true},
        {"match in other case only", "a CAT\n", "cat", false},
        {"empty old text", "cat\n", "", false},
        {"empty file", "", "cat", false},
        {"binary file", std::string("cat\0dog\n", 8), "cat", false},
        {"binary file, case box", std::string("\0CAT", 4), "cat", true},
        {"old text across a line end", "a\ncat", "a\nc", false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("f.bin", c.content);
        SetLocalModificationTime(path, 2001, 2, 3, 4, 5, 6);
        const struct stat before = StatOf(path);
        EXPECT_FALSE(replace("f.bin", c.oldText, "dog", c.caseInsensitive)) << c.what;
        const struct stat after = StatOf(path);
        EXPECT_EQ(ReadAll(path), c.content) << c.what;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.what;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    }
}

TEST_F(ReplaceInFileTest, HandlesFilesLargerThanOneWrite)
{
    std::string content;
    std::string expected;
    for (int i = 0; i < 60000; ++i) {
        const std::string number = std::to_string(i);
        content += "line " + number + (i % 7 == 0 ? " cat cat\n" : " bird\n");
        expected += "line " + number + (i % 7 == 0 ? " tiger tiger\r\n" : " bird\r\n");
    }
    const std::string path = folder.write("big.txt", content);
    ASSERT_TRUE(replace("big.txt", "cat", "tiger", false));
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(ReplaceInFileTest, ReadOnlyFileGivesCreateErrorAndStaysAsItWas)
{
    // The missing write permission decides, so this holds for root as well.
    const std::string path = folder.write("ro.txt", "a cat\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    try {
        replace("ro.txt", "cat", "dog", false);
        FAIL() << "no error for a read-only file";
    } catch (const FileCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path + "\". " + std::strerror(EACCES));
    }
    EXPECT_EQ(ReadAll(path), "a cat\n");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"ro.txt"});
}

TEST_F(ReplaceInFileTest, FolderWithoutWriteAccessGivesCreateError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions do not stop root";
    const std::string sub = folder.makeFolder("locked");
    const std::string path = folder.write("locked/f.txt", "a cat\n");
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
    const Folder locked = Folder::Open(sub);
    ASSERT_TRUE(locked.valid());
    EXPECT_THROW(ReplaceInFile(locked, "f.txt", "cat", "dog", false), FileCreateError);
    ::chmod(sub.c_str(), 0755);
    EXPECT_EQ(ReadAll(path), "a cat\n");
    EXPECT_EQ(Entries(sub), std::vector<std::string>{"f.txt"});
}

TEST_F(ReplaceInFileTest, KeepsPermissionBitsAndOwner)
{
    const std::string path = folder.write("f.txt", "cat\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    const struct stat before = StatOf(path);

    ASSERT_TRUE(replace("f.txt", "cat", "dog", false));
    const struct stat after = StatOf(path);
    EXPECT_EQ(ReadAll(path), "dog\r\n");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (root)
        EXPECT_EQ(after.st_uid, 4321u);
}

TEST_F(ReplaceInFileTest, FollowsASymbolicLinkAndKeepsTheLink)
{
    const std::string real = folder.makeFolder("real");
    const std::string target = folder.write("real/target.txt", "a cat\n");
    ASSERT_EQ(::symlink("real/target.txt", folder.file("link.txt").c_str()), 0);

    ASSERT_TRUE(replace("link.txt", "cat", "dog", false));
    EXPECT_TRUE(S_ISLNK(StatOf(folder.file("link.txt")).st_mode));
    char linkText[256] = {};
    ASSERT_GT(::readlink(folder.file("link.txt").c_str(), linkText, sizeof linkText - 1), 0);
    EXPECT_STREQ(linkText, "real/target.txt");
    EXPECT_EQ(ReadAll(target), "a dog\r\n");
    EXPECT_TRUE(S_ISREG(StatOf(target).st_mode));
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"link.txt", "real"}));
    EXPECT_EQ(Entries(real), std::vector<std::string>{"target.txt"});
}

TEST_F(ReplaceInFileTest, OtherHardLinksKeepTheOldContent)
{
    const std::string path = folder.write("a.txt", "cat\n");
    ASSERT_EQ(::link(path.c_str(), folder.file("b.txt").c_str()), 0);
    ASSERT_TRUE(replace("a.txt", "cat", "dog", false));
    EXPECT_EQ(ReadAll(path), "dog\r\n");
    EXPECT_EQ(ReadAll(folder.file("b.txt")), "cat\n");
}

TEST_F(ReplaceInFileTest, FileThatCannotBeOpenedGivesAnInOutErrorNamingIt)
{
    folder.makeFolder("sub.txt");
    struct Case { std::string name; int errorNumber; };
    const Case cases[] = {{"missing.txt", ENOENT}, {"sub.txt", EISDIR}};
    for (const Case& c : cases) {
        try {
            replace(c.name, "cat", "dog", false);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const InOutError& error) {
            EXPECT_EQ(error.errorNumber(), c.errorNumber);
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"sub.txt"});
}

namespace {

// Limits the size of files this process may write, and ignores the signal that
// the limit raises, so that writes fail with EFBIG as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

std::string Repeat(const std::string& piece, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}

}  // namespace

TEST_F(ReplaceInFileTest, FailedWriteLeavesTheOriginalAndNoTemporaryFile)
{
    const std::string original = Repeat("a cat\n", 2000);
    const std::string path = folder.write("f.txt", original);
    {
        FileSizeLimit limit(original.size() + 100);
        ASSERT_TRUE(limit.active());
        try {
            replace("f.txt", "cat", "tiger", false);
            ADD_FAILURE() << "no error although the new file could not be written";
        } catch (const FileCreateError& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"f.txt"});
}

namespace {


}  // namespace

TEST_F(ReplaceInFileTest, FullDiskLeavesTheOriginalAndNoTemporaryFile)
{
    const std::string disk = folder.makeFolder("disk");
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    const std::string original = Repeat("cat\n", 10000);   // 40000 bytes of the 65536
    const std::string path = folder.write("disk/f.txt", original);
    const Folder diskFolder = Folder::Open(disk);
    ASSERT_TRUE(diskFolder.valid());
    try {
        ReplaceInFile(diskFolder, "f.txt", "cat", "tiger", false);
        ADD_FAILURE() << "no error although the disk is full";
    } catch (const FileCreateError& error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(Entries(disk), std::vector<std::string>{"f.txt"});
}
