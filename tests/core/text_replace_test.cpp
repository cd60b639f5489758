/*
 * Drives text replacement at several levels: a single line in memory, one file reached through a
 * folder handle, a survey that only predicts the rewrite, and a batch run over many files. The
 * file tests write known bytes into a temporary folder, run the replacement, then compare the
 * bytes, the folder's entries and often the file's identity, so leftovers and a wrong way of
 * rewriting show as well as wrong text. They share a fixture that points the backups at a private
 * folder and checks after each test that neither this folder nor the current folder holds
 * anything. Failures are provoked with real limits: permissions, a file size limit, a small disk,
 * or a child process that changes user or ends midway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#ifndef _WIN32
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include "LocaleGuard.h"
#include "PortableFiles.h"
#ifndef _WIN32
#include "SmallDisk.h"
#endif
#include "TempFolder.h"
#include "RecordingUserInterface.h"
#include "operations/PatternMatching.h"
#include "operations/RunBatch.h"
#include "operations/TextReplace.h"
#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/SystemErrors.h"
#include "util/TextCodec.h"
#include "util/Errors.h"

using namespace vantor;
using vantor::testing::CurrentFolderGuard;
using vantor::testing::LocaleGuard;
using vantor::testing::ReadAll;
using vantor::testing::SetLocalModificationTime;
#ifndef _WIN32
using vantor::testing::SmallDisk;
#endif
using vantor::testing::TempFolder;
using vantor::testing::Utf8Path;

namespace {

// A locale whose texts are UTF-8: C.UTF-8 on Linux; on Windows texts are always
// UTF-8 and the user's locale ("") is the one a run has.
#ifdef _WIN32
constexpr const char* kUtf8Locale = "";
#else
constexpr const char* kUtf8Locale = "C.UTF-8";
#endif

// A test whose fixture needs what only Linux has: skipped on Windows, saying what.
#ifdef _WIN32
#define LINUX_ONLY(why) GTEST_SKIP() << "Linux only: " << why
#else
// Here the macro is an empty expression that only takes the semicolon. The Windows form returns
// from the enclosing function, so the macro belongs directly in a test body and not in a helper
// that returns a value.
#define LINUX_ONLY(why) static_cast<void>(0)
#endif

// Whether the entry's write permission is taken away (no write bit on Linux,
// the read-only attribute on Windows).
bool IsReadOnly(const std::string& path)
{
    // status() follows symbolic links, so for a link the answer is about its target.
    const auto permissions = std::filesystem::status(Utf8Path(path)).permissions();
    // Only the owner's bit counts: mode 0444 is read-only, and so would 0464 be, although the
    // group may write there.
    return (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// The last write time as the file system keeps it.
std::filesystem::file_time_type WriteTimeOf(const std::string& path)
{
    // The value is compared in the file system's own clock and resolution; a conversion to
    // calendar time could round away a small change.
    return std::filesystem::last_write_time(Utf8Path(path));
}

// The two letters differ only in their second byte, so a match between them proves that whole
// characters are folded and not single ASCII bytes.
const std::string kUpperAUmlaut = "\xC3\x84";   // 'Ä' in UTF-8
const std::string kLowerAUmlaut = "\xC3\xA4";   // 'ä'

// A missing folder gives the same empty list as an empty one. TearDown relies on that, because a
// test that never rewrites in place may have no backup folder at all.
std::vector<std::string> Entries(const std::string& folder)
{
    // With an error code the check reports a missing path as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(Utf8Path(folder), error))
        return {};
    return vantor::testing::EntryNames(folder);
}

#ifndef _WIN32
// Uses lstat, so a symbolic link is described itself and not its target.
struct stat StatOf(const std::string& path)
{
    // Zeroed first, so a failed lstat returns zeros beside the reported failure. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}
#endif

// The file is reached through the folder handle. The current folder is another,
// empty one: no temporary file and no rewrite may ever land there.
class ReplaceInFileTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: dir opens folder, and current
    // needs the path of elsewhere, so the guard is gone before the folder it was given. Reordering
    // them would use a member before it exists.
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    TempFolder elsewhere;
    CurrentFolderGuard current{elsewhere.path()};
    LocaleGuard locale{kUtf8Locale};
    // Where in-place rewrites keep their backups during a test.
    TempFolder state;

    // Runs before each test body, so the backup location is set before the first replacement. A
    // failed ASSERT here skips the body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        vantor::testing::SetEnvironment("XDG_STATE_HOME", state.path());
    }
    // A test that leaves a backup on purpose must delete it before it ends, or the second check
    // fails.
    void TearDown() override
    {
        EXPECT_TRUE(Entries(elsewhere.path()).empty()) << "the current folder was written";
        EXPECT_TRUE(Entries(backups()).empty()) << "a backup was left behind";
        vantor::testing::UnsetEnvironment("XDG_STATE_HOME");
    }

    // Must match the place where the rewrite really keeps its backups below the state folder. With
    // a wrong path Entries would find no folder and the check in TearDown would pass without
    // looking at anything; the crash test would notice, as it expects a backup here.
    std::string backups() const { return state.path() + "/Brenta/Vantor/backups"; }

    // Passes the bare name and never a full path, so the file can be found only through dir, since
    // the current folder is another one.
    bool replace(const std::string& name, const std::string& oldText, const std::string& newText,
                 bool caseInsensitive)
    {
        return ReplaceInFile(dir, name, oldText, newText, caseInsensitive);
    }
};

}  // namespace

TEST(ReplaceInLine, ReplacesLeftToRightWithoutOverlap)
{
    // Set here because this test has no fixture; the umlaut and Greek cases need a locale with
    // UTF-8 texts.
    LocaleGuard locale(kUtf8Locale);
    ASSERT_TRUE(locale.available());
    struct Case {
        std::string line, oldText, newText;
        bool caseInsensitive;
        std::string expected;
        bool replaced;
    };
    // Matching goes on behind the inserted text: "banana" with a -> aa gives b, aa, n, aa, n, aa,
    // and "aaa" with aa -> b takes the first two letters and leaves the third, giving "ba". The
    // number of bytes removed comes from the line and not from the old text: the Kelvin sign is
    // three bytes, although the "k" that finds it is one.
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
        {"a\xE2\x84\xAA" "b", "k", "-", true, "a-b", true},  // Kelvin sign: match longer than the old text
        {"a\xC4\xB1" "b", "I", "-", true, "a\xC4\xB1" "b", false},   // dotless i does not fold to i
        {"STRA\xE1\xBA\x9E" "E", "stra\xC3\x9F" "e", "x", true, "x", true},   // STRAẞE, straße
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCF\x82", "x", true,
         "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", false},   // σοφις is not ΣΟΦΙΑ
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCF\x82", "x", true, "x", true},   // ΣΟΦΙΣ, σοφις
        {"a\xFF" "b\xFF", "\xFF", "X", true, "aXbX", true},  // invalid bytes compare as themselves
        {"A\xFF" "b", "a\xFF", "Z", true, "Zb", true},
        {"\xC3\xA4", "\xC3", "Z", true, "\xC3\xA4", false},  // a lone lead byte is no part of 'ä'
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that never sets the flag fails the
        // check below.
        bool replaced = !c.replaced;
        EXPECT_EQ(ReplaceInLine(c.line, c.oldText, c.newText, c.caseInsensitive, &replaced), c.expected)
            << "'" << c.line << "' '" << c.oldText << "' -> '" << c.newText << "' case box " << c.caseInsensitive;
        EXPECT_EQ(replaced, c.replaced) << c.line << " / " << c.oldText;
    }
}

// Each case covers one way in which bytes around a hit could be altered: line ends brought into
// one form, a final line end added, or a hit lost or split between two blocks.
TEST_F(ReplaceInFileTest, ChangesOnlyTheReplacedText)
{
    ASSERT_TRUE(locale.available());
    struct Case {
        const char* what;
        std::string content, oldText, newText;
        bool caseInsensitive;
        std::string expected;
    };
    // The file is read in blocks of 1 MiB: occurrences and line ends at a block's edge.
    const std::string block(1024 * 1024, 'x');
    // Two bytes short of a block: in nearEdge + "cat" the first block ends with "ca" and the next
    // begins with "t". With "aaaa" the first "aa" ends exactly at the edge and the second begins
    // behind it, so the result is "bb". For the CR LF case block.substr(1) is one byte short,
    // which puts the CR last in one block and the LF first in the next.
    const std::string nearEdge(1024 * 1024 - 2, 'x');
    const Case cases[] = {
        {"CR LF", "a cat\r\nb\r\n", "cat", "dog", false, "a dog\r\nb\r\n"},
        {"LF only (a script stays a script)", "#!/bin/sh\necho cat\n", "cat", "dog", false, "#!/bin/sh\necho dog\n"},
        {"CR only", "cat\rb\rc", "cat", "dog", false, "dog\rb\rc"},
        {"CR CR LF", "cat\r\r\nx\r\r\n", "cat", "dog", false, "dog\r\r\nx\r\r\n"},
        {"mixed", "x\r\ncat\ry\nz", "cat", "dog", false, "x\r\ndog\ry\nz"},
        {"no final line end", "cat", "cat", "dog", false, "dog"},
        {"empty lines kept", "cat\n\n\r\n\rx", "cat", "dog", false, "dog\n\n\r\n\rx"},
        {"lines before the first hit", "a\nb\rcat", "cat", "dog", false, "a\nb\rdog"},
        {"case box", "Cat cat catalog\n", "cat", "dog", true, "dog dog dogalog\n"},
        {"case box, later line", "x\n" "CAT\n", "cat", "", true, "x\n\n"},
        {"case box keeps CR CR LF", "x\r\r\nCAT\r", "cat", "dog", true, "x\r\r\ndog\r"},
        {"A umlaut found by a umlaut", kUpperAUmlaut + "b\n", kLowerAUmlaut, "e", true, "eb\n"},
        {"tabs and high bytes stay", "\tcat\xFF\n", "cat", "dog", false, "\tdog\xFF\n"},
        {"occurrence across a block edge", nearEdge + "cat\n", "cat", "dog", false, nearEdge + "dog\n"},
        {"case box, occurrence across a block edge", nearEdge + "CAT\n", "cat", "dog", true, nearEdge + "dog\n"},
        {"CR LF across a block edge", block.substr(1) + "\r\ncat", "cat", "dog", true, block.substr(1) + "\r\ndog"},
        {"a line longer than a block", block + block + "cat" + block, "cat", "dog", true, block + block + "dog" + block},
        {"no overlap across a block edge", nearEdge + "aaaa", "aa", "b", false, nearEdge + "bb"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("f.txt", c.content);
        EXPECT_TRUE(replace("f.txt", c.oldText, c.newText, c.caseInsensitive)) << c.what;
        // Compared inside EXPECT_TRUE, so a failure prints the case's name and not megabytes of
        // text.
        EXPECT_TRUE(ReadAll(path) == c.expected) << c.what;
        // The same name is written again in every round, so any second entry is a temporary file
        // that stayed behind.
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"f.txt"}) << c.what;
    }
}

// A file without a hit must not even be rewritten with the same bytes: content, write time and
// identity all have to stay.
TEST_F(ReplaceInFileTest, LeavesFilesWithoutAnOccurrenceUntouched)
{
    ASSERT_TRUE(locale.available());
    struct Case {
        const char* what;
        std::string content, oldText;
        bool caseInsensitive;
    };
    // The strings with a NUL byte carry an explicit length, because a plain literal would end at
    // the NUL. In the last case the hit lies in the first block and the NUL only 3 MiB later, so
    // nothing may be written before the whole file has been looked at.
    const Case cases[] = {
        {"no match", "a dog\nb\n", "cat", false},
        {"no match with case box", "a dog\nb\n", "cat", true},
        {"match in other case only", "a CAT\n", "cat", false},
        {"empty old text", "cat\n", "", false},
        {"empty file", "", "cat", false},
        {"binary file", std::string("cat\0dog\n", 8), "cat", false},
        {"binary file, case box", std::string("\0CAT", 4), "cat", true},
        {"old text across a line end", "a\ncat", "a\nc", false},
        {"NUL byte far behind the first occurrence", "cat\n" + std::string(3 * 1024 * 1024, 'x') + std::string("\0", 1), "cat", false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("f.bin", c.content);
        // A time far in the past makes any write visible; with the current time a rewrite could
        // fall into the same clock tick and go unnoticed.
        SetLocalModificationTime(path, 2001, 2, 3, 4, 5, 6);
        const auto timeBefore = WriteTimeOf(path);
        const vantor::testing::FileIdentity before = vantor::testing::IdentityOf(path);
        // An empty identity would equal another empty one, so the comparison at the end of the
        // loop proves something only if this one was really read.
        ASSERT_NE(before, vantor::testing::FileIdentity{}) << c.what;
        EXPECT_FALSE(replace("f.bin", c.oldText, "dog", c.caseInsensitive)) << c.what;
        EXPECT_EQ(ReadAll(path), c.content) << c.what;
        EXPECT_EQ(WriteTimeOf(path), timeBefore) << c.what;
        // Together with the write time this covers both ways of rewriting: a new file put in the
        // old one's place changes the identity, writing in place changes the time.
        EXPECT_EQ(vantor::testing::IdentityOf(path), before) << c.what;
    }
}

TEST_F(ReplaceInFileTest, HandlesFilesLargerThanOneWrite)
{
    std::string content;
    std::string expected;
    for (int i = 0; i < 60000; ++i) {
        const std::string number = std::to_string(i);
        content += "line " + number + (i % 7 == 0 ? " cat cat\n" : " bird\n");
        expected += "line " + number + (i % 7 == 0 ? " tiger tiger\n" : " bird\n");
    }
    const std::string path = folder.write("big.txt", content);
    ASSERT_TRUE(replace("big.txt", "cat", "tiger", false));
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(ReplaceInFileTest, ReadOnlyFileGivesCreateErrorAndStaysAsItWas)
{
    // The missing write permission decides, so this holds for root as well.
    const std::string path = folder.write("ro.txt", "a cat\n");
    // If the permission could not be taken away the replacement would succeed and the test would
    // blame the wrong thing, so this stops it.
    ASSERT_TRUE(vantor::testing::MakeReadOnly(path));
    try {
        replace("ro.txt", "cat", "dog", false);
        FAIL() << "no error for a read-only file";
    } catch (const FileCreateError& error) {
        // The whole text is compared. It holds the full path although the call gave only a name,
        // and the reason is built from the platform's own error code, so the check holds on Linux
        // and on Windows.
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". "
                      + SystemReason(SystemErrorOf(SystemErrorKind::AccessDenied)));
    }
    EXPECT_EQ(ReadAll(path), "a cat\n");
    EXPECT_TRUE(IsReadOnly(path));
#ifndef _WIN32
    // The mask 07777 takes in the set-id and sticky bits too, so none of them may appear either.
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
#endif
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"ro.txt"});
}

TEST_F(ReplaceInFileTest, KeepsPermissionBitsAndOwner)
{
    LINUX_ONLY("POSIX permission bits and owners (windows.files: the attributes a rewrite keeps)");
#ifndef _WIN32
    const std::string path = folder.write("f.txt", "cat\n");
    // 0640 differs from 0600 and 0644, modes that new files commonly get, so a replacement file
    // that did not take over the old mode would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Only root may give a file to another user. Without root the owner checks below still run,
    // but with the test's own ids.
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    const struct stat before = StatOf(path);

    ASSERT_TRUE(replace("f.txt", "cat", "dog", false));
    const struct stat after = StatOf(path);
    EXPECT_EQ(ReadAll(path), "dog\n");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // Guards against a chown that had no effect: then before and after would agree without any
    // foreign owner having been kept.
    if (root)
        EXPECT_EQ(after.st_uid, 4321u);
#endif
}

TEST_F(ReplaceInFileTest, FollowsASymbolicLinkAndKeepsTheLink)
{
    const std::string real = folder.makeFolder("real");
    const std::string target = folder.write("real/target.txt", "a cat\n");
    // The link's text is relative and resolves from the link's own folder, not from the current
    // folder, which the fixture has moved elsewhere.
    VANTOR_MAKE_LINK("real/target.txt", folder.file("link.txt"));

    ASSERT_TRUE(replace("link.txt", "cat", "dog", false));
    // symlink_status looks at the link itself; status would follow it and report the target's type
    // even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(Utf8Path(folder.file("link.txt")))));
    EXPECT_EQ(std::filesystem::read_symlink(Utf8Path(folder.file("link.txt"))).generic_string(), "real/target.txt");
    EXPECT_EQ(ReadAll(target), "a dog\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Utf8Path(target))));
    // Both folders are listed, because a temporary file could be left beside the link as well as
    // beside the target.
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"link.txt", "real"}));
    EXPECT_EQ(Entries(real), std::vector<std::string>{"target.txt"});
}

TEST_F(ReplaceInFileTest, HardLinksKeepSharingTheNewContent)
{
    const std::string path = folder.write("a.txt", "cat\n");
    ASSERT_TRUE(vantor::testing::MakeHardLink(path, folder.file("b.txt")));
    const vantor::testing::FileIdentity identity = vantor::testing::IdentityOf(path);
    // Makes sure that the identity was read, so the later comparison cannot be between two empty
    // values.
    ASSERT_NE(identity, vantor::testing::FileIdentity{});
    ASSERT_TRUE(replace("a.txt", "cat", "dog", false));
    EXPECT_EQ(ReadAll(path), "dog\n");
    EXPECT_EQ(ReadAll(folder.file("b.txt")), "dog\n");
    EXPECT_EQ(vantor::testing::IdentityOf(path), identity);
    EXPECT_EQ(vantor::testing::LinkCount(path), 2u);
}

#ifndef _WIN32
namespace {

// An access control list in the form the kernel keeps it as an extended
// attribute: owner rw, user 1234 r, group r, mask r, others nothing.
std::string AccessListValue()
{
    // Two 16-bit fields and one 32-bit field make 8 bytes without padding, so the array can be
    // copied as it lies in memory.
    struct Entry { std::uint16_t tag, permissions; std::uint32_t id; };
    // Only the entry for user 1234 names an id; the others carry all ones in that field.
    // Permission 6 is read and write, 4 is read.
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF}, {0x02, 4, 1234}, {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
    // The version fills the first 4 bytes and the five entries of 8 bytes follow, 44 bytes in all.
    std::string value(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return value;
}

std::string AttributeOf(const std::string& path, const char* name)
{
    char value[512];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(size));
}

}  // namespace

#endif

TEST_F(ReplaceInFileTest, ExtendedAttributesAndAccessListsAreKept)
{
    LINUX_ONLY("extended attributes and POSIX access lists (windows.files: what a rewrite keeps on Windows)");
#ifndef _WIN32
    const std::string path = folder.write("f.txt", "cat\n");
    const std::string note = "checked by hand";
    // Not every file system takes user attributes, and without one there is nothing to keep, so
    // the test is skipped and not failed.
    if (::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "no extended attributes on this file system: " << std::strerror(errno);
    const std::string acl = AccessListValue();
    // Access lists can be unsupported even where user attributes work; the check on them is then
    // left out and the rest of the test still counts.
    const bool withAcl = ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    // Read back from the file and not taken from acl, so the comparison is between two values in
    // the form in which the kernel returns them.
    const std::string aclBefore = AttributeOf(path, "system.posix_acl_access");

    ASSERT_TRUE(replace("f.txt", "cat", "dog", false));
    EXPECT_EQ(ReadAll(path), "dog\n");
    EXPECT_EQ(AttributeOf(path, "user.note"), note);
    if (withAcl)
        EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), aclBefore);
#endif
}

#ifndef _WIN32
namespace {

// Used as the group id as well when the child gives up root.
constexpr uid_t kNobody = 65534;

// Runs ReplaceInFile(path's folder, path's name, "cat" -> "tiger") in a child
// process as the user 'nobody' (the test runs as root) and returns what the child
// saw: "rewritten", "untouched" or the error text.
std::string ReplaceAsNobody(const std::string& folderPath, const std::string& name, const std::string& stateFolder)
{
    // The pipe carries the outcome as text, since a child cannot return a string. A child is
    // needed at all because setuid as root cannot be taken back, and later tests still need root.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string outcome;
        // The order matters: groups and group id go first, because after setuid the process no
        // longer has the right to change them. The state folder is passed in because the fixture's
        // own belongs to root, and nobody could keep no backup there.
        if (::setenv("XDG_STATE_HOME", stateFolder.c_str(), 1) != 0 || ::setgroups(0, nullptr) != 0
            || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            outcome = "could not become nobody";
        } else {
            try {
                // Opened only after the change of user, so every access from here on is judged by
                // the rights of nobody and not by a handle that root opened.
                const Folder folder = Folder::Open(folderPath);
                outcome = ReplaceInFile(folder, name, "cat", "tiger", false) ? "rewritten" : "untouched";
            } catch (const std::exception& error) {
                // No exception may leave this block: the child would then unwind into the test
                // framework and run the parent's cleanup on the same folders. For the same reason
                // it ends with _exit.
                outcome = error.what();
            }
        }
        (void)!::write(pipeEnds[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string outcome;
    char buffer[512];
    // Ends when read returns 0, which happens only once every write end is closed. That is why the
    // parent closes its own copy before this loop; otherwise it would wait forever.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return outcome;
}

}  // namespace

// Where a temporary file beside the original could not become it (a folder the
// user may not write, someone else's file in a sticky folder), the file is
// rewritten in place, and keeps its owner.
#endif

TEST_F(ReplaceInFileTest, RewritesInPlaceWhereNoFileCanBeCreatedBesideIt)
{
    LINUX_ONLY("acts as another user (setuid) with POSIX modes and owners in a child process");
#ifndef _WIN32
    // Without root neither the change of owner nor the change of user would work.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user and to own files of others";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t fileOwner;
    };
    // With mode 0555 nobody cannot create a file in the folder but may write his own file. With
    // 01777 he can create one, but the sticky bit lets only the owner of the file or of the
    // folder, or root, replace root's file; mode 0666 still lets him write into it. Both leave
    // only the way in place.
    const Case cases[] = {
        {"folder without write access, the user's own file", 0555, kNobody},
        {"sticky folder, someone else's writable file", 01777, 0},
    };
    // Lets nobody pass through the outer folder; without search permission there he would not
    // reach the subfolder at all.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    TempFolder nobodysState;
    // The backup of an in-place rewrite is written by nobody, so the folder for it has to be his.
    ASSERT_EQ(::chown(nobodysState.path().c_str(), kNobody, kNobody), 0);
    for (const Case& c : cases) {
        // Made anew in each round; the end of the loop opens the mode again and removes file and
        // folder, so one case's mode and owner do not carry over into the next.
        const std::string sub = folder.makeFolder("sub");
        const std::string path = folder.write("sub/f.txt", "a cat\nand a cat\n");
        ASSERT_EQ(::chown(path.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(sub.c_str(), c.folderMode), 0);
        const struct stat before = StatOf(path);

        EXPECT_EQ(ReplaceAsNobody(sub, "f.txt", nobodysState.path()), "rewritten") << c.what;
        const struct stat after = StatOf(path);
        EXPECT_EQ(ReadAll(path), "a tiger\nand a tiger\n") << c.what;
        // The same inode proves the way taken: a file moved into place would have brought its own.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_uid, c.fileOwner) << c.what;
        EXPECT_EQ(after.st_mode & 07777, 0666u) << c.what;
        EXPECT_EQ(Entries(sub), std::vector<std::string>{"f.txt"}) << c.what;
        // TearDown looks only into the fixture's state folder, so the one lent to nobody is
        // checked here.
        EXPECT_TRUE(Entries(nobodysState.path() + "/Brenta/Vantor/backups").empty()) << c.what;
        ::chmod(sub.c_str(), 0755);
        ::unlink(path.c_str());
        ::rmdir(sub.c_str());
    }
#endif
}

// A crash during an in-place rewrite leaves the original in the backup, and the
// next start finds it with the file it belongs to.
TEST_F(ReplaceInFileTest, ABackupLeftByACrashIsFoundWithItsFile)
{
    LINUX_ONLY("ends a child process made with fork midway through a rewrite");
#ifndef _WIN32
    const std::string original = "first cat\nsecond cat\n";
    const std::string path = folder.write("a.txt", original);
    ASSERT_EQ(::link(path.c_str(), folder.file("b.txt").c_str()), 0);   // rewritten in place
    // The rewrite has to stop without its destructors, which would clean up behind it. A child
    // that leaves through _exit does that without taking the test process with it.
    const pid_t child = ::fork();
    if (child == 0) {
        File in = dir.openForReading("a.txt");
        in.setBlocking();
        const EntryStatus info = in.status();
        // Goes through the rewrite's own steps and not through ReplaceInFile, which would finish
        // the job; only so can it be stopped after the first bytes.
        FileRewrite rewrite(dir, "a.txt", in, info);
        // A false result from start() counts as success here. The outcome travels in the exit
        // status, because an EXPECT that fails in the child would not be counted in the parent.
        const bool inPlace = !rewrite.start() && rewrite.way() == FileRewrite::Way::InPlace;
        (void)rewrite.write("half", 4);
        ::_exit(inPlace ? 0 : 1);   // ends without a word, as a crash would
    }
    int status = 0;
    // The child must have ended before the backups are looked for, or the test could see a rewrite
    // that is still under way.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<LeftoverBackup> leftovers = FindLeftoverBackups(backups());
    ASSERT_EQ(leftovers.size(), 1u);
    // The backup has to lead back to the full path, although the rewrite was given only a folder
    // handle and a name.
    EXPECT_EQ(leftovers[0].original, path);
    EXPECT_EQ(ReadAll(leftovers[0].backup), original);
    // Shows that the file itself was already damaged, so the backup is the only whole copy. Only
    // the first four bytes are compared; what follows them is left open.
    EXPECT_EQ(ReadAll(path).substr(0, 4), "half");
    // Cleared for the fixture's check that no backup stays behind.
    for (const std::string& name : Entries(backups()))
        ::unlink((backups() + "/" + name).c_str());
#endif
}

TEST_F(ReplaceInFileTest, FileThatCannotBeOpenedGivesAnInOutErrorNamingIt)
{
    // The name looks like a text file's, so only the attempt to open it can tell that it is a
    // folder.
    folder.makeFolder("sub.txt");
    struct Case { std::string name; SystemErrorKind kind; };
    const Case cases[] = {{"missing.txt", SystemErrorKind::NotFound}, {"sub.txt", SystemErrorKind::IsAFolder}};
    for (const Case& c : cases) {
        try {
            replace(c.name, "cat", "dog", false);
            // ADD_FAILURE lets the loop go on with the next case, where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const InOutError& error) {
            // The code is derived from the kind of error, so the same check fits the different
            // numbers of each platform.
            EXPECT_EQ(error.systemError(), SystemErrorOf(c.kind)) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
    // A failed open must not have created missing.txt.
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"sub.txt"});
}

#ifndef _WIN32
namespace {

// Limits the size of files this process may write, and ignores the signal that
// the limit raises, so that writes fail with EFBIG as on a full disk.
class FileSizeLimit {
public:
    // The limit holds for the whole process and not only for the file under test, so the object
    // should live just as long as the call it is meant for.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Set before the limit: the default action of SIGXFSZ ends the process, while an ignored
        // signal lets write return an error.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without root.
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the steps in reverse: the limit goes first, so there is no moment in which it holds
    // while the signal could end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Tests assert this before they go on, because without a limit the write would succeed and the
    // expected error would not come.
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
#endif

// A write that fails part-way leaves the original, whichever way the file is
// rewritten: beside it (the temporary file goes) or in place (the original comes
// back from its backup, and both names of a hard-linked file still share it).
TEST_F(ReplaceInFileTest, FailedWriteLeavesTheOriginal)
{
    LINUX_ONLY("limits the file size with setrlimit");
#ifndef _WIN32
    const std::string original = Repeat("a cat\n", 2000);
    // false takes the way through a temporary file beside the original, true forces the rewrite in
    // place, as a second name has to keep sharing the content.
    for (const bool hardLinked : {false, true}) {
        const std::string path = folder.write("f.txt", original);
        if (hardLinked)
            ASSERT_EQ(::link(path.c_str(), folder.file("g.txt").c_str()), 0);
        const ino_t inode = StatOf(path).st_ino;
        {
            // The original is 2000 lines of 6 bytes, 12000 in all, and the limit is 12100. The new
            // lines have 8 bytes, 16000 in all, so writing fails part-way, while a backup of the
            // old content, or putting it back, still fits. The inner block ends the limit before
            // the results are checked.
            FileSizeLimit limit(original.size() + 100);
            ASSERT_TRUE(limit.active());
            try {
                replace("f.txt", "cat", "tiger", false);
                ADD_FAILURE() << "no error although the new content could not be written";
            } catch (const FileCreateError& error) {
                // The error has to name the file the user asked for, not a temporary file or the
                // backup on which the write failed.
                EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
            }
        }
        EXPECT_TRUE(ReadAll(path) == original) << "hard linked " << hardLinked;
        // Without a second name this shows that no new file took the original's place; with one,
        // that the content was put back into the same file.
        EXPECT_EQ(StatOf(path).st_ino, inode);
        if (hardLinked) {
            EXPECT_EQ(StatOf(folder.file("g.txt")).st_ino, inode);
            ::unlink(folder.file("g.txt").c_str());
        }
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"f.txt"});
    }
#endif
}

// A run whose rewrites wait for their flush and rename: when one file fails, the
// files before it are rewritten all the same, that file and every one after it
// stay as they were, no new content is left behind, and the error names it.
TEST_F(ReplaceInFileTest, ARunStoppedByAFailureKeepsTheFilesBeforeItRewritten)
{
    LINUX_ONLY("limits the file size with setrlimit");
#ifndef _WIN32
    const std::string small = "a cat\n";
    // Becomes 16000 bytes when rewritten, while a small file grows only from 6 to 8, so under one
    // common limit just the big one fails.
    const std::string big = Repeat("a cat\n", 2000);
    struct File {
        std::string name;
        const std::string* content;
    };
    // More small files than wait at once, so that some are committed while the
    // run goes on and some still wait when the big one fails.
    std::vector<File> files;
    // Counting from 100 keeps the numbers equally long, so a100.txt to a139.txt sort as text in
    // the order in which they are processed; m.txt and the z files follow.
    for (int i = 0; i < 40; ++i)
        files.push_back({"a" + std::to_string(100 + i) + ".txt", &small});
    files.push_back({"m.txt", &big});
    for (int i = 0; i < 5; ++i)
        files.push_back({"z" + std::to_string(i) + ".txt", &small});

    RunRequest request;
    request.option = Option::ReplaceString;
    request.folder = folder.path();
    request.label = "*.*";
    request.oldText = "cat";
    request.newText = "tiger";
    for (const File& file : files) {
        folder.write(file.name, *file.content);
        request.items.push_back(RunItem{file.name, false});
    }
    vantor::testing::RecordingObserver observer;
    RunResult result;
    {
        // Declared after the files were written and gone before they are read back, so only the
        // run itself works under the limit.
        FileSizeLimit limit(big.size() + 100);
        ASSERT_TRUE(limit.active());
        result = RunBatch(request, observer);
    }
    // The batch hands its error back in the result, next to the changes already made, and does not
    // throw it; a caller can so report both.
    ASSERT_TRUE(result.error != nullptr);
    try {
        // Thrown again to check its type: an exception of another type passes the catch below and
        // fails the test.
        std::rethrow_exception(result.error);
    } catch (const FileCreateError& error) {
        EXPECT_NE(std::string(error.what()).find(folder.file("m.txt")), std::string::npos) << error.what();
    }
    std::vector<std::string> names;
    for (const File& file : files) {
        // The comparison by name splits the list: "a139.txt" sorts before "m.txt" and must be
        // changed, while m.txt itself and "z0.txt" do not and must keep their content.
        const bool before = file.name < "m.txt";
        const std::string expected = before ? "a tiger\n" : *file.content;
        EXPECT_TRUE(ReadAll(folder.file(file.name)) == expected) << file.name;
        names.push_back(file.name);
    }
    // Exactly the 40 files before the failing one count as changed; the failed file and those
    // never reached must not appear.
    EXPECT_EQ(result.changes.size(), 40u);
    std::sort(names.begin(), names.end());
    // The list has to match exactly, so new content still waiting for its rename when the run
    // stopped would show as an extra entry.
    EXPECT_EQ(Entries(folder.path()), names);
#endif
}


TEST_F(ReplaceInFileTest, FullDiskLeavesTheOriginalAndNoTemporaryFile)
{
    LINUX_ONLY("mounts a small tmpfs");
#ifndef _WIN32
    const std::string disk = folder.makeFolder("disk");
    SmallDisk small(disk);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    // 48000 bytes of the 65536: neither a second copy nor the longer content fits.
    const std::string original = Repeat("cat\n", 12000);
    // Opened after the mount: a handle taken earlier would refer to the folder underneath, and the
    // write would go to the ordinary disk.
    const Folder diskFolder = Folder::Open(disk);
    ASSERT_TRUE(diskFolder.valid());
    // The longer content needs 12000 times 6 bytes, 72000, and so does not fit even alone. Beside
    // the original only 17536 bytes are free. In the second round the backup lies in the fixture's
    // state folder, outside the small disk, so the old content can be put back.
    for (const bool hardLinked : {false, true}) {
        const std::string path = folder.write("disk/f.txt", original);
        if (hardLinked)   // rewritten in place: the disk fills while the file grows
            ASSERT_EQ(::link(path.c_str(), folder.file("disk/g.txt").c_str()), 0);
        try {
            ReplaceInFile(diskFolder, "f.txt", "cat", "tiger", false);
            ADD_FAILURE() << "no error although the disk is full";
        } catch (const FileCreateError& error) {
            // The reason must be the full disk; an error for any other cause, such as a missing
            // right, would not prove what the test is about.
            EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos) << error.what();
        }
        EXPECT_TRUE(ReadAll(path) == original) << "hard linked " << hardLinked;
        if (hardLinked) {
            EXPECT_TRUE(ReadAll(folder.file("disk/g.txt")) == original);
            ::unlink(folder.file("disk/g.txt").c_str());
        }
        EXPECT_EQ(Entries(disk), std::vector<std::string>{"f.txt"});
    }
#endif
}

namespace {

// Text (UTF-8) as a file holds it in one encoding, with or without a byte order mark.
std::string Encoded(const std::string& utf8, TextEncoding encoding, bool bom)
{
    std::string bytes;
    // Text that the encoding cannot hold is reported here, so a mistake in the test's own data is
    // not taken for one in the replacement.
    EXPECT_TRUE(EncodeText(utf8, encoding, bytes)) << utf8;
    if (!bom)
        return bytes;
    // The mark is put before the encoded bytes. Windows-1252 has none, so it drops out of the
    // switch and the bytes are returned alone.
    switch (encoding) {
    case TextEncoding::Utf8: return "\xEF\xBB\xBF" + bytes;
    case TextEncoding::Utf16LE: return "\xFF\xFE" + bytes;
    case TextEncoding::Utf16BE: return "\xFE\xFF" + bytes;
    case TextEncoding::Windows1252: break;
    }
    return bytes;
}

}  // namespace

// Each file is written back in its own encoding: the result is, byte for byte,
// the expected text in that encoding, byte order mark and line ends included.
TEST_F(ReplaceInFileTest, ReplacesInTheFilesOwnEncodingByteForByte)
{
    // Holds CR LF, LF and CR line ends and no final one, and only letters that Windows-1252 has
    // too. The literals are split because a hex escape takes every hex digit that follows:
    // "\x85bo" in one piece would swallow the b.
    const std::string before = "\xC3\x85" "bo\r\nHerr M\xC3\x9C" "LLER und m\xC3\xBC" "ller\nstra\xC3\x9F" "e\rend";
    struct Case {
        const char* what;
        std::string oldText, newText;
        bool caseInsensitive;
        std::string after;
    };
    // The capital sharp s has no byte in Windows-1252, yet it must find "straße" in such a file,
    // so the old text cannot simply be encoded and searched as bytes. The last case changes the
    // very first characters, which lie directly behind the byte order mark where there is one.
    const Case cases[] = {
        {"exact", "M\xC3\x9C" "LLER", "Meier", false,
         "\xC3\x85" "bo\r\nHerr Meier und m\xC3\xBC" "ller\nstra\xC3\x9F" "e\rend"},
        {"case box", "m\xC3\xBC" "ller", "M\xC3\xB6" "ller", true,
         "\xC3\x85" "bo\r\nHerr M\xC3\xB6" "ller und M\xC3\xB6" "ller\nstra\xC3\x9F" "e\rend"},
        {"STRAẞE finds straße", "STRA\xE1\xBA\x9E" "E", "Gasse", true,
         "\xC3\x85" "bo\r\nHerr M\xC3\x9C" "LLER und m\xC3\xBC" "ller\nGasse\rend"},
        {"at the start and the end", "\xC3\xA5" "BO", "\xC3\x85" "\xC3\x85", true,
         "\xC3\x85\xC3\x85\r\nHerr M\xC3\x9C" "LLER und m\xC3\xBC" "ller\nstra\xC3\x9F" "e\rend"},
    };
    const std::pair<const char*, TextEncoding> encodings[] = {
        {"UTF-8", TextEncoding::Utf8}, {"UTF-16 LE", TextEncoding::Utf16LE},
        {"UTF-16 BE", TextEncoding::Utf16BE}, {"Windows-1252", TextEncoding::Windows1252}};
    for (const Case& c : cases) {
        for (const auto& [name, encoding] : encodings) {
            // Without a mark the encoding has to be recognised from the bytes alone, and no mark
            // may be added when writing back.
            for (bool bom : {false, true}) {
                // Encoded ignores the mark for this encoding, so the round would only repeat the
                // one before.
                if (encoding == TextEncoding::Windows1252 && bom)
                    continue;
                const std::string what = std::string(c.what) + ", " + name + (bom ? " with BOM" : "");
                folder.write("e.txt", Encoded(before, encoding, bom));
                EXPECT_TRUE(replace("e.txt", c.oldText, c.newText, c.caseInsensitive)) << what;
                EXPECT_EQ(ReadAll(folder.file("e.txt")), Encoded(c.after, encoding, bom)) << what;
            }
        }
    }
}

// Invalid sequences, and a UTF-16 file's odd last byte, are kept byte for byte
// and never match.
TEST_F(ReplaceInFileTest, InvalidSequencesSurviveAReplacement)
{
    struct Case {
        const char* what;
        std::string before, oldText, newText;
        std::string after;
    };
    // Fills the whole sample with plain letters, so the invalid bytes come only behind the part
    // from which the encoding is judged.
    const std::string sample(kEncodingSampleSize, 'x');   // decides UTF-8
    // In the UTF-8 case the lone lead byte before "cat" must neither swallow the c nor hide the
    // hit. In the UTF-16 case 17 bytes become 9: the mark, then one two-byte letter for each "cat"
    // of six bytes, with the unpaired surrogate between them and the odd Z at the end unchanged.
    const Case cases[] = {
        {"UTF-8", sample + "\n\xC3" "cat \xE2\x82 cat\xFF\n", "CAT", "dog", sample + "\n\xC3" "dog \xE2\x82 dog\xFF\n"},
        {"UTF-16 unpaired surrogate and odd byte", std::string("\xFF\xFE" "c\0a\0t\0\x00\xDC" "c\0a\0t\0Z", 17), "cat",
         "\xC3\xA4", std::string("\xFF\xFE\xE4\0\x00\xDC\xE4\0Z", 9)},
    };
    for (const Case& c : cases) {
        folder.write("i.txt", c.before);
        EXPECT_TRUE(replace("i.txt", c.oldText, c.newText, true)) << c.what;
        EXPECT_EQ(ReadAll(folder.file("i.txt")), c.after) << c.what;
    }
}

// A new text that Windows-1252 cannot hold leaves such a file untouched and
// names it; a UTF-8 or UTF-16 file takes it.
TEST_F(ReplaceInFileTest, ANewTextTheLegacyEncodingCannotHoldIsAnError)
{
    const std::string legacy = "Gr\xF6\xDF" "e\r\n";   // Größe in Windows-1252
    folder.write("legacy.txt", legacy);
    try {
        // The new text is a Greek capital sigma, for which Windows-1252 has no byte. The old text
        // does occur, so the error comes from the new text alone.
        replace("legacy.txt", "gr\xC3\xB6\xC3\x9F" "e", "\xCE\xA3", true);
        ADD_FAILURE() << "no error";
    } catch (const VantorError& error) {
        // The message gives the name as it was passed in, not the full path.
        EXPECT_STREQ(error.what(), "Cannot write the new text in the encoding of file \"legacy.txt\"");
    }
    // The two calls that follow build on this: they need the file in its first state.
    EXPECT_EQ(ReadAll(folder.file("legacy.txt")), legacy);
    // Without an occurrence nothing needs writing: no error.
    EXPECT_FALSE(replace("legacy.txt", "absent", "\xCE\xA3", false));
    // "€" has a byte there.
    EXPECT_TRUE(replace("legacy.txt", "gr\xC3\xB6\xC3\x9F" "e", "\xE2\x82\xAC", true));
    // The five letters become the single byte 0x80, the euro sign in Windows-1252, where UTF-8
    // would have needed three bytes.
    EXPECT_EQ(ReadAll(folder.file("legacy.txt")), "\x80\r\n");

    folder.write("wide.txt", Encoded("Gr\xC3\xB6\xC3\x9F" "e\r\n", TextEncoding::Utf16LE, true));
    // The same sigma that was refused above goes through here, so the refusal depends on the
    // file's encoding and not on the character.
    EXPECT_TRUE(replace("wide.txt", "GR\xC3\x96\xC3\x9F" "E", "\xCE\xA3", true));
    EXPECT_EQ(ReadAll(folder.file("wide.txt")), Encoded("\xCE\xA3\r\n", TextEncoding::Utf16LE, true));
}

// The survey alone says what the rewrite will do, and changes nothing: for each
// kind of file its answer is ReplaceInFile's, or the same error; with a pattern
// too (where a literal survey would answer otherwise).
TEST(WouldReplaceInFile, AnswersAsTheRewriteWillAndChangesNothing)
{
    // The expected number covers three outcomes in one field. Some cases sit close to a border:
    // UTF-16 text is full of NUL bytes but must not count as binary, an old text with a line end
    // can never match within a line, and "beta" in "betamax" is a hit only without the whole word
    // switch.
    struct Case {
        const char* what;
        std::string content;
        std::string oldText, newText;
        bool caseInsensitive;
        int expected;   // 1: rewritten, 0: left alone, -1: an error
        vantor::PatternSwitches switches{};
    } cases[] = {
        {"an occurrence", "a beta b\n", "beta", "X", false, 1},
        {"none", "a b\n", "beta", "X", false, 0},
        {"only in another case", "a BETA b\n", "beta", "X", false, 0},
        {"another case, case insignificant", "a BETA b\n", "beta", "X", true, 1},
        {"binary: a NUL byte", std::string("beta\0x", 6), "beta", "X", false, 0},
        {"UTF-16 little endian", std::string("\xFF\xFE" "b\0e\0t\0a\0", 10), "beta", "X", false, 1},
        {"Windows-1252 cannot hold the new text", "caf\xE9 beta\n", "beta", "\xE4\xB8\xAD", false, -1},
        {"an old text with a line end", "beta\n", "beta\n", "X", false, 0},
        {"an empty old text", "beta\n", "", "X", false, 0},
        {"a regular expression with groups", "k=1\n", "(\\w)=(\\d)", "$2=$1", false, 1, {.regularExpression = true}},
        {"a regular expression matching nothing", "k=x\n", "(\\w)=(\\d)", "$2=$1", false, 0, {.regularExpression = true}},
        {"a whole word inside a longer one", "betamax\n", "beta", "X", false, 0, {.wholeWord = true}},
        {"a whole word", "a beta, b\n", "beta", "X", false, 1, {.wholeWord = true}},
        {"a whole word in another case, case insignificant", "BETA\n", "beta", "X", true, 1, {.wholeWord = true}},
        {"a pattern's new text Windows-1252 cannot hold", "caf\xE9 k=1\n", "=(\\d)", "\xE4\xB8\xAD$1", false, -1,
         {.regularExpression = true}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("f.txt", c.content);
        const Folder open = Folder::Open(folder.path());
        std::unique_ptr<vantor::TextPattern> pattern;
        std::unique_ptr<vantor::Replacement> replacement;
        // Without a switch both pointers stay null and the literal search is used. The replacement
        // is built from the pattern, so the pattern has to be made first.
        if (c.switches.any()) {
            pattern = std::make_unique<vantor::TextPattern>(c.oldText, c.switches, c.caseInsensitive, true);
            replacement = std::make_unique<vantor::Replacement>(c.newText, *pattern, c.switches.regularExpression);
        }
        bool would = false;
        std::string wouldError;
        try {
            would = WouldReplaceInFile(open, "f.txt", c.oldText, c.newText, c.caseInsensitive, pattern.get(),
                                       replacement.get());
        } catch (const VantorError& error) {
            wouldError = error.what();
        }
        // Checked before the rewrite runs, so a change made by the survey cannot be mistaken for
        // the rewrite's.
        EXPECT_EQ(ReadAll(folder.file("f.txt")), c.content) << c.what;
        // Any error text counts as -1 whatever the flag says; otherwise the flag gives 1 or 0. For
        // "k=1" with the two groups swapped that is 1, as the line would become "1=k".
        EXPECT_EQ(wouldError.empty() ? (would ? 1 : 0) : -1, c.expected) << c.what << ": " << wouldError;
        bool did = false;
        std::string didError;
        try {
            // Gets the same pattern and replacement objects as the survey did, so a state left in
            // them by the first call would show as a different answer.
            did = ReplaceInFile(open, "f.txt", c.oldText, c.newText, c.caseInsensitive, nullptr, nullptr,
                                pattern.get(), replacement.get());
        } catch (const VantorError& error) {
            didError = error.what();
        }
        EXPECT_EQ(would, did) << c.what;
        // Two empty texts agree as well, so this also catches an error that only one of the two
        // calls raises.
        EXPECT_EQ(wouldError, didError) << c.what;
        // The returned flag has to tell the truth about the bytes. After an error it is still
        // false, so the file must be unchanged then.
        EXPECT_EQ(did, ReadAll(folder.file("f.txt")) != c.content) << c.what;
    }
    // A file that is gone: the same error as the rewrite's.
    TempFolder folder;
    const Folder open = Folder::Open(folder.path());
    // Even a survey that writes nothing has to throw here; an answer of false would hide that the
    // file could not be read.
    EXPECT_THROW(WouldReplaceInFile(open, "missing.txt", "a", "b", false), InOutError);
}
