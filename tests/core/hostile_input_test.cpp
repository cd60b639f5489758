// Faults and hostile input at the core: a full disk under the settings write,
// settings files that are pipes or devices, copies without permission, and odd
// names (invalid UTF-8, a line break, a leading dash, 255 bytes, case twins,
// symbolic links of every kind) through the listing and every file operation.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PortableFiles.h"
#ifndef _WIN32
#include "SmallDisk.h"
#endif
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/CopyOperation.h"
#include "operations/NameOperations.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "platform/FolderListing.h"
#include "platform/ProfileFile.h"
#include "platform/SystemErrors.h"
#include "util/Errors.h"

namespace fs = std::filesystem;
using vantor::Folder;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
#ifndef _WIN32
using vantor::testing::SmallDisk;
#endif
using vantor::testing::TempFolder;
using Names = std::vector<std::string>;
constexpr auto Entries = vantor::testing::EntryNames;

namespace {

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Any entry at the path, a dangling link included.
bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(vantor::testing::Utf8Path(path), error));
}

bool IsLink(const std::string& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(vantor::testing::Utf8Path(path), error));
}

std::string LinkText(const std::string& path)
{
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

// A test whose fixture needs what only Linux has: skipped on Windows, saying what.
#ifdef _WIN32
#define LINUX_ONLY(why) GTEST_SKIP() << "Linux only: " << why
#else
#define LINUX_ONLY(why) static_cast<void>(0)

// Ends the process with SIGALRM if a step hangs, instead of waiting for CTest's timeout.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
};
#endif

}  // namespace

// ---------------------------------------------------------------------------
// The settings write on a full disk.

// A settings write on a full disk either fails and keeps the old file whole, or,
// where only no new file can be made, rewrites the file in place (its original
// safe in a backup elsewhere meanwhile).
TEST(SettingsFaults, FullDiskKeepsTheOldSettingsOrWritesThemInPlace)
{
    LINUX_ONLY("mounts a small tmpfs");
#ifndef _WIN32
    struct Case {
        const char* what;
        const char* options;
        bool written;
    };
    // Two pages of data, filled by the old file; or room for data but only the
    // inodes for the root and settings.ini, so no temporary file can be made.
    const Case cases[] = {
        {"no space for the new bytes", "size=8k", false},
        {"no inode for a temporary file", "size=1m,nr_inodes=2", true},
    };
    for (const Case& c : cases) {
        TempFolder base;
        const std::string disk = base.makeFolder("disk");
        SmallDisk small(disk, c.options);
        if (!small.mounted())
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        const std::string old = "[MainForm]\r\nDrive=c\r\nLbls=" + std::string(6000, 'x') + "\r\n";
        std::string path;
        try {
            path = base.write("disk/settings.ini", old);
        } catch (const std::exception& error) {
            FAIL() << c.what << ": the old settings do not fit: " << error.what();
        }
        vantor::ProfileFile settings(path);
        try {
            settings.WriteString("MainForm", "Drive", "d");
            EXPECT_TRUE(c.written) << c.what << ": no error on a full disk";
        } catch (const vantor::ProfileWriteError& error) {
            EXPECT_FALSE(c.written) << c.what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + path) << c.what;
        }
        std::string expected = old;
        if (c.written)
            expected.replace(expected.find("Drive=c"), 7, "Drive=d");
        EXPECT_TRUE(ReadAll(path) == expected) << c.what;
        EXPECT_EQ(Entries(disk), Names{"settings.ini"}) << c.what;
        EXPECT_EQ(settings.ReadString("MainForm", "Drive", ""), c.written ? "d" : "c") << c.what;
    }
#endif
}

// A settings.ini that is a pipe would hang the start, one that leads to a device
// would be read forever, and as root the write must not replace the device.
TEST(SettingsFaults, PipesAndDevicesAreNeitherReadNorReplaced)
{
    LINUX_ONLY("a named pipe and a link to /dev/zero (windows_platform_test: a read-only settings file)");
#ifndef _WIN32
    TempFolder temp;
    const std::string fifo = temp.file("pipe.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = temp.file("device.ini");
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);

    HangGuard guard(30);
    for (const std::string& path : {fifo, device}) {
        vantor::ProfileFile settings(path);
        EXPECT_EQ(settings.ReadString("MainForm", "Drive", "<default>"), "<default>") << path;
        EXPECT_THROW(settings.WriteString("MainForm", "Drive", "c"), vantor::ProfileWriteError) << path;
    }
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(LinkText(device), "/dev/zero");
    ASSERT_EQ(stat("/dev/zero", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(Entries(temp.path()), (Names{"device.ini", "pipe.ini"}));
#endif
}

// ---------------------------------------------------------------------------
// Copies without permission. A missing or folder source and a missing target
// folder are covered in copy_operation_test.

class CopyFaults : public ::testing::Test {
protected:
    TempFolder source;
    TempFolder target;
    Folder from = Folder::Open(source.path());
    RecordingObserver observer;
    std::int32_t counter = 0;

    void SetUp() override { ASSERT_TRUE(from.valid()); }

    void copy(const std::string& name, const Folder& to)
    {
        if (vantor::CopyIfMissing(from, name, to, observer))
            ++counter;
    }
};

// Root-proof: the target "folder" is a plain file, so nothing can be made in it.
TEST_F(CopyFaults, TargetFolderThatIsAFileGivesTheCreateErrorNamingTheTarget)
{
    source.write("a.txt", "source");
    const std::string notAFolder = target.write("plain", "plain file");
    const Folder to = Folder::Open(notAFolder);
    ASSERT_FALSE(to.valid());
    ASSERT_EQ(to.openError().kind, vantor::SystemErrorKind::NotAFolder);
    try {
        copy("a.txt", to);
        FAIL() << "no error";
    } catch (const vantor::FileCreateError& error) {
        EXPECT_EQ(error.path(), notAFolder + "/a.txt");
        const std::string reason = vantor::SystemReason(vantor::SystemErrorOf(vantor::SystemErrorKind::NotAFolder));
        EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(ReadAll(notAFolder), "plain file");
    EXPECT_EQ(ReadAll(source.file("a.txt")), "source");
}

TEST_F(CopyFaults, ReadOnlyTargetFolderGivesTheCreateError)
{
    LINUX_ONLY("a folder without write permission bits; Windows keeps access in access control lists");
#ifndef _WIN32
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder; the root-proof case is a target under a file";
    source.write("a.txt", "source");
    const std::string folder = target.makeFolder("readonly");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const Folder to = Folder::Open(folder);
    ASSERT_TRUE(to.valid());
    EXPECT_THROW(copy("a.txt", to), vantor::FileCreateError);
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(Entries(folder).empty());
    EXPECT_EQ(counter, 0);
#endif
}

TEST_F(CopyFaults, UnreadableSourceGivesTheOpenErrorAndCreatesNothing)
{
    LINUX_ONLY("a file without read permission bits; Windows keeps access in access control lists");
#ifndef _WIN32
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission; a vanished source is the root-proof case";
    const std::string path = source.write("secret.txt", "secret");
    ASSERT_EQ(chmod(path.c_str(), 0000), 0);
    const Folder to = Folder::Open(target.path());
    try {
        copy("secret.txt", to);
        FAIL() << "no error";
    } catch (const vantor::FileOpenError& error) {
        EXPECT_EQ(error.path(), path);
    }
    EXPECT_TRUE(Entries(target.path()).empty());
    EXPECT_EQ(counter, 0);
#endif
}

// ---------------------------------------------------------------------------
// Odd names.

namespace {

const std::string kInvalidUtf8 = "BAD\xFF\xFE.TXT";
const std::string kLineBreak = "LINE\nBREAK.TXT";
const std::string kDash = "-RF.TXT";
const std::string kLong = "L" + std::string(250, 'X') + ".TXT";   // 255 bytes, the most a name may have
const std::string kTwinUpper = "TWIN.TXT";
const std::string kTwinMixed = "Twin.txt";
const std::string kLinkOut = "OUTLINK.TXT";        // -> ../outside/OUTSIDE.TXT
const std::string kLinkFolder = "DIRLINK.TXT";     // -> ../outside
const std::string kDangling = "DANGLING.TXT";      // -> nowhere.txt
const std::string kLoop = "LOOP.TXT";              // -> LOOP.TXT

const std::string kOutsideText = "cat outside\n" + std::string(4987, 'o') + "\n";   // 5000 bytes

// The regular files of the folder and their contents.
std::map<std::string, std::string> RegularFiles()
{
    return {
        {kInvalidUtf8, "cat invalid\n"},
        {kLineBreak, "cat break\n"},
        {kDash, "cat dash\n"},
        {kLong, "cat long\n" + std::string(2990, 'l') + "\n"},   // 3000 bytes
        {kTwinUpper, "cat upper twin\n"},
        {kTwinMixed, "cat mixed twin\n"},
    };
}

// The names the file list shows: the regular files and the link to a file, in
// its order (case ignored; the case twins in byte order).
Names ListedNames()
{
    return {kDash, kInvalidUtf8, kLineBreak, kLong, kLinkOut, kTwinUpper, kTwinMixed};
}

// A folder "work" with every odd entry, opened as the run opens the listed
// folder, beside a folder "outside" that the links lead to. The current folder
// is a third one, "decoys", holding files of the same names, which no operation
// may reach.
class OddNamesTest : public ::testing::Test {
protected:
    TempFolder base;
    const std::string work = base.makeFolder("work");
    const std::string outside = base.makeFolder("outside");
    const std::string decoys = base.makeFolder("decoys");
    std::unique_ptr<vantor::testing::CurrentFolderGuard> inDecoys;
    Folder dir;
    RecordingObserver observer;

    void SetUp() override
    {
        // Windows's own odd names (beyond the BMP, 300-character paths, hidden and
        // system entries) are in windows.files.
        LINUX_ONLY("names a Windows volume cannot hold (bytes that are no UTF-8, a line break, two names that "
                   "differ only in case) and symbolic links of every kind");
        base.write("outside/OUTSIDE.TXT", kOutsideText);
        base.write("outside/keep/inner.txt", "inner");
        for (const auto& [name, content] : RegularFiles())
            base.write("work/" + name, content);
        ASSERT_TRUE(vantor::testing::MakeLink("../outside/OUTSIDE.TXT", work + "/" + kLinkOut));
        ASSERT_TRUE(vantor::testing::MakeLink("../outside", work + "/" + kLinkFolder));
        ASSERT_TRUE(vantor::testing::MakeLink("nowhere.txt", work + "/" + kDangling));
        ASSERT_TRUE(vantor::testing::MakeLink(kLoop, work + "/" + kLoop));
        for (const auto& [name, content] : RegularFiles())
            base.write("decoys/" + name, "decoy");
        inDecoys = std::make_unique<vantor::testing::CurrentFolderGuard>(decoys);
        dir = Folder::Open(work);
        ASSERT_TRUE(dir.valid());
    }

    // Nothing outside the work folder changed.
    void expectOutsideUntouched()
    {
        EXPECT_EQ(Entries(outside), (Names{"OUTSIDE.TXT", "keep"}));
        EXPECT_EQ(ReadAll(outside + "/OUTSIDE.TXT"), kOutsideText);
        EXPECT_EQ(ReadAll(outside + "/keep/inner.txt"), "inner");
        Names decoyNames;
        for (const auto& [name, content] : RegularFiles()) {
            decoyNames.push_back(name);
            EXPECT_EQ(ReadAll(decoys + "/" + name), "decoy") << name;
        }
        EXPECT_EQ(Entries(decoys), Sorted(decoyNames));
    }
};

}  // namespace

TEST_F(OddNamesTest, ListedAndSizedAsTheListingRulesSay)
{
    EXPECT_EQ(vantor::ListFiles(work, "*.*"), ListedNames());
    // The pattern's letter case is ignored for ASCII, and the other bytes match as they are.
    EXPECT_EQ(vantor::ListFiles(work, "*.txt"), ListedNames());
    EXPECT_EQ(vantor::ListFiles(work, "BAD??.TXT"), Names{kInvalidUtf8});
    EXPECT_EQ(vantor::ListFiles(work, "LINE?BREAK.*"), Names{kLineBreak});
    EXPECT_EQ(vantor::ListSubfolders(work), Names{kLinkFolder});

    std::map<std::string, vantor::FolderEntry> entries;
    for (const vantor::FolderEntry& entry : vantor::ReadFolder(work))
        entries[entry.name] = entry;
    ASSERT_EQ(entries.size(), RegularFiles().size() + 4);
    for (const auto& [name, content] : RegularFiles()) {
        EXPECT_TRUE(entries[name].isFile) << name;
        EXPECT_EQ(entries[name].size, static_cast<std::int64_t>(content.size())) << name;
    }
    EXPECT_TRUE(entries[kLinkOut].isFile);
    EXPECT_EQ(entries[kLinkOut].size, 5000);     // the size of what it points to
    EXPECT_TRUE(entries[kLinkFolder].isFolder);
    for (const std::string& name : {kDangling, kLoop}) {
        EXPECT_TRUE(entries[name].system) << name;
        EXPECT_FALSE(entries[name].isFile || entries[name].isFolder) << name;
    }
    // The folder size counts each link as the link entry itself (the length of the path
    // it holds), never what it points to: 3061 bytes of files, not 5000 more behind the link.
    std::int64_t linkBytes = 0;
    for (const std::string& name : {kLinkOut, kLinkFolder, kDangling, kLoop})
        linkBytes += static_cast<std::int64_t>(LinkText(work + "/" + name).size());
    EXPECT_EQ(linkBytes, 22 + 10 + 11 + 8);
    EXPECT_EQ(vantor::FolderSizeKB(work), (3061 + linkBytes) / 1000);
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, LowerCaseRenamesEachEntryByItsExactBytesAndLinksAsLinks)
{
    Names items = ListedNames();
    items.push_back(kDangling);   // not listed, but the core takes any name
    items.push_back(kLoop);
    for (const std::string& name : items)
        vantor::RenameToLowerCase(dir, name, observer);

    // The upper-case twin came first and took the lower-case name.
    EXPECT_EQ(observer.events, Names{"failed: No success: " + kTwinMixed});
    // A name that is not UTF-8 keeps its bytes: it is never renamed into something else.
    EXPECT_EQ(Entries(work), Sorted({"-rf.txt", kLinkFolder, kTwinMixed, kInvalidUtf8, "dangling.txt",
                                     "l" + std::string(250, 'x') + ".txt", "line\nbreak.txt", "loop.txt",
                                     "outlink.txt", "twin.txt"}));
    EXPECT_EQ(ReadAll(work + "/" + kInvalidUtf8), "cat invalid\n");
    EXPECT_EQ(ReadAll(work + "/line\nbreak.txt"), "cat break\n");
    EXPECT_EQ(ReadAll(work + "/twin.txt"), "cat upper twin\n");
    EXPECT_EQ(ReadAll(work + "/" + kTwinMixed), "cat mixed twin\n");
    // The links were renamed; what they point to was not.
    EXPECT_EQ(LinkText(work + "/outlink.txt"), "../outside/OUTSIDE.TXT");
    EXPECT_EQ(LinkText(work + "/dangling.txt"), "nowhere.txt");
    EXPECT_EQ(LinkText(work + "/loop.txt"), kLoop);
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, FirstUpperAndReplacingKeepTheOtherBytes)
{
    for (const std::string& name : ListedNames())
        vantor::RenameFirstUpper(dir, name, observer);
    // "Twin.txt" is taken by the other twin, which already has that form.
    EXPECT_EQ(observer.events, Names{"failed: No success: " + kTwinUpper});
    EXPECT_EQ(Entries(work), Sorted({"-rf.txt", kLinkFolder, kDangling, kLoop, kInvalidUtf8,
                                     "L" + std::string(250, 'x') + ".txt", "Line\nbreak.txt", "Outlink.txt",
                                     kTwinUpper, kTwinMixed}));
    EXPECT_EQ(ReadAll(work + "/" + kTwinUpper), "cat upper twin\n");
    EXPECT_EQ(ReadAll(work + "/" + kTwinMixed), "cat mixed twin\n");
    EXPECT_EQ(LinkText(work + "/Outlink.txt"), "../outside/OUTSIDE.TXT");

    // A new name longer than 255 bytes cannot be made: "No success", the file stays.
    observer.events.clear();
    const std::string longName = "L" + std::string(250, 'x') + ".txt";
    EXPECT_EQ(vantor::RenameReplacing(dir, longName, "x", "yy", observer), std::nullopt);
    EXPECT_EQ(observer.events, Names{"failed: No success: " + longName});
    EXPECT_EQ(ReadAll(work + "/" + longName).substr(0, 8), "cat long");
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, GroupRenamesKeepTheRestOfEachName)
{
    int counter = 0;
    for (const std::string& name : ListedNames())
        EXPECT_TRUE(vantor::GroupRename(dir, name, "Pic", counter++, observer).has_value()) << name;
    EXPECT_TRUE(observer.failures.empty());
    const Names expected = {"Pic.TXT", "Pic\xFF\xFE.TXT", "PicE\nBREAK.TXT", "Pic" + std::string(248, 'X') + ".TXT",
                            "PicLINK.TXT", "PicN.TXT", "Picn.txt"};
    EXPECT_EQ(observer.lines, expected);
    for (const std::string& name : expected)
        EXPECT_TRUE(Exists(work + "/" + name)) << name;
    EXPECT_EQ(ReadAll(work + "/Pic\xFF\xFE.TXT"), "cat invalid\n");
    EXPECT_TRUE(IsLink(work + "/PicLINK.TXT"));
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, DeleteRemovesEveryEntryAndLinksAsLinks)
{
    Names items = ListedNames();
    items.insert(items.end(), {kLinkFolder, kDangling, kLoop});
    for (const std::string& name : items)
        EXPECT_EQ(vantor::DeleteItem(dir, name, nullptr, observer), (vantor::Deleted{name, {}, {}}));
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(Entries(work).empty());
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, CopyTakesTheExactNamesAndCopiesWhatALinkPointsTo)
{
    TempFolder target;
    const Folder to = Folder::Open(target.path());
    ASSERT_TRUE(to.valid());
    std::int32_t counter = 0;
    for (const std::string& name : ListedNames())
        counter += vantor::CopyIfMissing(dir, name, to, observer) ? 1 : 0;
    EXPECT_EQ(counter, 7);
    EXPECT_TRUE(observer.events.empty());
    for (const auto& [name, content] : RegularFiles())
        EXPECT_EQ(ReadAll(target.file(name)), content) << name;
    // The copy of a link is a plain file holding what the link points to.
    EXPECT_FALSE(IsLink(target.file(kLinkOut)));
    EXPECT_EQ(ReadAll(target.file(kLinkOut)), kOutsideText);

    for (const std::string& name : {kDangling, kLoop}) {
        try {
            vantor::CopyIfMissing(dir, name, to, observer);
            ADD_FAILURE() << "no error for " << name;
        } catch (const vantor::FileOpenError& error) {
            EXPECT_EQ(error.path(), work + "/" + name);
        }
        EXPECT_FALSE(Exists(target.file(name))) << name;
    }
    EXPECT_EQ(counter, 7);
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, ReplaceStringRewritesEachFileByItsExactName)
{
    for (const auto& [name, content] : RegularFiles())
        EXPECT_TRUE(vantor::ReplaceInFile(dir, name, "cat", "dog", false)) << name;
    for (const auto& [name, content] : RegularFiles())
        EXPECT_EQ(ReadAll(work + "/" + name), "dog" + content.substr(3)) << name;
    // Nothing but the files themselves: no temporary file left, no new name made.
    Names expectedEntries;
    for (const auto& [name, content] : RegularFiles())
        expectedEntries.push_back(name);
    expectedEntries.insert(expectedEntries.end(), {kLinkFolder, kDangling, kLoop, kLinkOut});
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(Entries(work), expectedEntries);

    // Broken links: an error naming the link, and nothing is made.
    for (const std::string& name : {kDangling, kLoop}) {
        try {
            vantor::ReplaceInFile(dir, name, "cat", "dog", false);
            ADD_FAILURE() << "no error for " << name;
        } catch (const vantor::InOutError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(Entries(work), expectedEntries);
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, TextSearchesOpenEachFileByItsExactName)
{
    std::int64_t found = 0;
    for (const std::string& name : ListedNames())
        found += vantor::FindInFile(dir, name, vantor::SearchKey("CAT"), observer);
    EXPECT_EQ(observer.lines, (Names{"cat dash", kDash, "cat invalid", kInvalidUtf8, "cat break", kLineBreak,
                                     "cat long", kLong, "cat outside", kLinkOut, "cat upper twin",
                                     kTwinUpper, "cat mixed twin", kTwinMixed}));
    EXPECT_EQ(found, 7);

    observer.lines.clear();
    for (const std::string& name : {kInvalidUtf8, kLineBreak})
        vantor::NumberOfLine(dir, name, vantor::SearchKey("cat"), observer);
    EXPECT_EQ(observer.lines, (Names{"1: cat invalid", "1: cat break"}));

    observer.lines.clear();
    vantor::LineByNumber(dir, kDash, 1, observer);
    EXPECT_EQ(observer.lines, Names{"1: cat dash"});

    // A dangling link is a missing file: Find in Files passes it by, Line by Number
    // says "File not found", Number of Line names it in the open error.
    observer.lines.clear();
    EXPECT_EQ(vantor::FindInFile(dir, kDangling, vantor::SearchKey("cat"), observer), 0);
    vantor::LineByNumber(dir, kDangling, 1, observer);
    EXPECT_TRUE(observer.lines.empty());
    EXPECT_EQ(observer.failures, Names{"File not found"});
    try {
        vantor::NumberOfLine(dir, kDangling, vantor::SearchKey("cat"), observer);
        ADD_FAILURE() << "no error";
    } catch (const vantor::FileOpenError& error) {
        EXPECT_EQ(error.path(), work + "/" + kDangling);
    }
    // A looping link cannot be opened: the error names it.
    try {
        vantor::FindInFile(dir, kLoop, vantor::SearchKey("cat"), observer);
        ADD_FAILURE() << "no error";
    } catch (const vantor::InOutError& error) {
        EXPECT_EQ(error.systemError().kind, vantor::SystemErrorKind::LinkLoop);
        EXPECT_NE(std::string(error.what()).find(kLoop), std::string::npos) << error.what();
    }
    expectOutsideUntouched();
}

TEST_F(OddNamesTest, NameSearchAndDateListingTakeEveryName)
{
    const std::string key = vantor::FileNameKey("\xFF\xFE");
    for (const std::string& name : ListedNames())
        EXPECT_EQ(vantor::FindInFileName(name, key, observer), name == kInvalidUtf8) << name;
    EXPECT_EQ(observer.lines, Names{kInvalidUtf8});

    observer.lines.clear();
    vantor::DateTime threshold;
    threshold.year = 1999;
    threshold.month = 12;
    threshold.day = 2;
    for (const std::string& name : ListedNames())
        vantor::ListIfModifiedAfter(dir, name, threshold, observer);
    ASSERT_EQ(observer.lines.size(), ListedNames().size());
    for (std::size_t i = 0; i < observer.lines.size(); ++i)
        EXPECT_EQ(observer.lines[i].rfind(ListedNames()[i].substr(0, 17), 0), 0u) << observer.lines[i];
}

// ---------------------------------------------------------------------------
// A line of megabytes: Number of Line and Line by Number still search and count
// the whole line, but show it cut like Find in Files, since a viewer cannot lay
// out megabytes of one line.
TEST(LongLines, NumberedSearchesShowAHugeLineCut)
{
    TempFolder temp;
    const Folder dir = Folder::Open(temp.path());
    ASSERT_TRUE(dir.valid());
    const std::string longLine = std::string(1024 * 1024, 'a') + "KEY";
    const std::string fits = std::string(vantor::kFindShownLineLength - 3, 'k') + "key";
    temp.write("long.txt", longLine + "\nshort key\n" + fits + "\n");
    const std::string shown = std::string(vantor::kFindShownLineLength, 'a') + vantor::kFindCutMark;

    RecordingObserver observer;
    vantor::NumberOfLine(dir, "long.txt", vantor::SearchKey("key"), observer);
    // A line of exactly the shown length is shown whole.
    ASSERT_EQ(observer.lines.size(), 3u);
    EXPECT_TRUE(observer.lines[0] == "1: " + shown) << observer.lines[0].size() << " bytes";
    EXPECT_EQ(observer.lines[1], "2: short key");
    EXPECT_TRUE(observer.lines[2] == "3: " + fits) << observer.lines[2].size() << " bytes";

    observer.lines.clear();
    vantor::LineByNumber(dir, "long.txt", 1, observer);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_TRUE(observer.lines[0] == "1: " + shown) << observer.lines[0].size() << " bytes";
}
