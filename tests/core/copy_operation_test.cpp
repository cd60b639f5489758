// Copying one file into the target folder unless a file of that name is present.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#ifndef _WIN32
#include "SmallDisk.h"
#endif
#include "TempFolder.h"
#include "platform/CopyContents.h"
#include "operations/CopyOperation.h"
#include "platform/Folder.h"
#include "util/Errors.h"

namespace fs = std::filesystem;
using vantor::Folder;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;

namespace {

// CopyIfMissing reports each skipped name with this exact text, which holds no file name.
// RecordingObserver keeps it bare in notices and with "notice: " in front in events, so a change
// of wording fails each test that compares either list.
constexpr const char* kPresent = "* Fresh file found, no copy *";

// The standard fixes the sequence of mt19937, so the same size and seed give the same bytes on
// each platform and a failure can be repeated. Only the low 8 bits of each number are kept. Zero
// bytes and line ends can occur anywhere, which shows up a copy that treats the contents as text.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Whether an entry of that name is there (a link counts as itself).
bool Exists(const std::string& path)
{
    // With an error_code the query does not throw. A status that cannot be read counts as absent,
    // and a dangling link counts as there because symlink_status does not follow it.
    std::error_code error;
    return fs::exists(fs::symlink_status(vantor::testing::Utf8Path(path), error));
}

// Each test gets a new object of this class, so it starts with two new folders, an empty observer
// and a counter of 0. The tests call copy or copyBetween and then compare the target folder, the
// counter and what the observer recorded.
class CopyTest : public ::testing::Test {
protected:
    TempFolder source;
    TempFolder target;
    // The initializers of both Folders read the TempFolders above, so those must stay declared
    // first. Destruction runs the other way round: the Folders go before the directories they were
    // opened on.
    Folder from = Folder::Open(source.path());
    Folder to = Folder::Open(target.path());
    RecordingObserver observer;
    std::int32_t counter = 0;   // copies written, as the run counts them

    // Folder::Open reports failure through valid() instead of throwing. A fatal failure here keeps
    // the test body from running with a folder that is not open.
    void SetUp() override
    {
        ASSERT_TRUE(from.valid());
        ASSERT_TRUE(to.valid());
    }

    void copy(const std::string& name) { copyBetween(from, name, to); }

    // Only a true result counts as a copy. A present file gives false, and an exception leaves
    // before the increment, so the counter stays unchanged in both cases.
    void copyBetween(const Folder& sourceFolder, const std::string& name, const Folder& targetFolder)
    {
        if (vantor::CopyIfMissing(sourceFolder, name, targetFolder, observer))
            ++counter;
    }
};

}  // namespace

TEST_F(CopyTest, CopiesContentsOfEverySize)
{
    // These are the empty file, a single byte, sizes on a power of two and one byte past it, and a
    // large size that fills no whole number of blocks: 3145851 bytes are 384 blocks of 8192 and
    // 123 bytes over.
    const std::vector<std::size_t> sizes = {0, 1, 8192, 16384, 16385, 3 * 1024 * 1024 + 123};
    for (std::size_t size : sizes) {
        // The size is part of the name because a second file of the same name would be skipped,
        // not copied.
        const std::string name = "file" + std::to_string(size) + ".bin";
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
        source.write(name, bytes);
        copy(name);
        EXPECT_EQ(ReadAll(target.file(name)), bytes) << size;
    }
    EXPECT_EQ(counter, static_cast<std::int32_t>(sizes.size()));
    EXPECT_TRUE(observer.events.empty());
}

// Between two file systems (here the temporary folder and /dev/shm) the copy
// cannot stay inside one file system; the contents must still arrive whole.
TEST_F(CopyTest, CopiesAcrossFileSystems)
{
#ifdef _WIN32
    GTEST_SKIP() << "no second file system at a known place (/dev/shm on Linux)";
#else
    struct stat here {}, shm {};
    // The order matters: st_dev may be compared only after both stat calls have filled their
    // structures. Equal device numbers mean one file system, and then the test would prove
    // nothing.
    if (stat("/dev/shm", &shm) != 0 || stat(source.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // mkdtemp writes over the six X characters in place, so it needs a writable string. Afterwards
    // pattern holds the path of the folder that was made.
    std::string pattern = "/dev/shm/vantor-copy-XXXXXX";
    if (!mkdtemp(pattern.data()))
        GTEST_SKIP() << "cannot make a folder in /dev/shm";
    // No TempFolder owns this folder, so a local object removes it, also when an ASSERT returns
    // early. The error_code keeps the destructor from throwing. Being declared before shmFolder,
    // it is destroyed after it.
    struct Remove {
        std::string path;
        ~Remove() { std::error_code ec; fs::remove_all(path, ec); }
    } removeAtEnd{pattern};

    const std::string bytes = RandomBytes(2 * 1024 * 1024 + 5, 11);
    source.write("big.bin", bytes);
    const Folder shmFolder = Folder::Open(pattern);
    ASSERT_TRUE(shmFolder.valid());
    copyBetween(from, "big.bin", shmFolder);
    EXPECT_EQ(ReadAll(pattern + "/big.bin"), bytes);
    EXPECT_EQ(counter, 1);
#endif
}

TEST_F(CopyTest, CarriesNeitherTimesNorPermissions)
{
#ifdef _WIN32
    // The read-only attribute is Windows's write permission.
    const std::string from = source.write("tool.cmd", "@echo off\r\n");
    vantor::testing::SetLocalModificationTime(from, 2001, 1, 2, 3, 4, 6);
    ASSERT_TRUE(vantor::testing::MakeReadOnly(from));
    // The source's time is read back through the same clock as the copy's, so the two can be
    // compared without converting between clocks.
    const auto sourceTime = fs::last_write_time(vantor::testing::Utf8Path(from));
    copy("tool.cmd");

    const std::wstring copied = vantor::testing::Utf8Path(target.file("tool.cmd")).wstring();
    const DWORD attributes = ::GetFileAttributesW(copied.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the read-only bit too, so a failed query must be
    // ruled out before that bit is tested.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    // A copy that took over the time of 2001 would equal sourceTime. A year of distance (8760
    // hours) leaves no doubt that the time is that of the copying.
    EXPECT_GT(fs::last_write_time(vantor::testing::Utf8Path(target.file("tool.cmd"))),
              sourceTime + std::chrono::hours(24 * 365));
    EXPECT_EQ(counter, 1);
#else
    // This local string hides the fixture's Folder of the same name. The call of copy below still
    // uses the Folder, since a member function sees the member.
    const std::string from = source.write("tool.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod(from.c_str(), 0755), 0);
    vantor::testing::SetLocalModificationTime(from, 2001, 1, 2, 3, 4, 6);
    // Taken before the copy, this is the lower bound for the time of a file written now.
    const std::time_t before = std::time(nullptr);
    copy("tool.sh");

    struct stat copied {};
    ASSERT_EQ(stat(target.file("tool.sh").c_str(), &copied), 0);
    // umask can be read only by setting it, so it is set to 0 and put back at once. No file may be
    // created between the two calls.
    const mode_t mask = umask(0);
    umask(mask);
    // The mask 07777 drops the file type bits. With a umask of 022 the expected mode is 0666 &
    // ~022 = 0644, while a mode carried over from the source would show as 0755.
    EXPECT_EQ(copied.st_mode & 07777, 0666 & ~mask);
    // One second of slack allows for a file time that lags a little behind what time() returned.
    EXPECT_GE(copied.st_mtime, before - 1);
    EXPECT_EQ(counter, 1);
#endif
}

TEST_F(CopyTest, RunOverFiveFilesSkipsThePresentOnes)
{
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    for (const std::string& name : names)
        source.write(name, "new " + name);
    // Two of the five names are taken beforehand, with contents that differ from the source's, so
    // an overwrite would show.
    target.write("b.txt", "kept b");
    target.write("d.txt", "kept d");
    for (const std::string& name : names)
        copy(name);
    // Five names less the two present ones. A skipped file does not end the run: c.txt and e.txt
    // come after skipped names and are still copied.
    EXPECT_EQ(counter, 3);
    // The whole event list is compared, so this also shows that the three copies reported nothing.
    EXPECT_EQ(observer.events, (std::vector<std::string>{std::string("notice: ") + kPresent,
                                                          std::string("notice: ") + kPresent}));
    EXPECT_EQ(ReadAll(target.file("b.txt")), "kept b");
    EXPECT_EQ(ReadAll(target.file("d.txt")), "kept d");
    EXPECT_EQ(ReadAll(target.file("e.txt")), "new e.txt");
}

// Whatever its date or kind, an entry that is not a folder is never replaced.
TEST_F(CopyTest, AnyPresentEntryBlocksTheCopy)
{
    // A year of 0 leaves the time as the write set it, which is today.
    struct Case { std::string name; int year; };
    const std::vector<Case> dated = {{"old.txt", 1975}, {"today.txt", 0}, {"future.txt", 2050}};
    for (const Case& c : dated) {
        source.write(c.name, "source");
        const std::string present = target.write(c.name, "user's file");
        if (c.year)
            vantor::testing::SetLocalModificationTime(present, c.year, 6, 1, 12, 0, 0);
        copy(c.name);
        EXPECT_EQ(ReadAll(present), "user's file") << c.name;
    }
    source.write("link.txt", "source");
    // The link's relative destination lies in the target folder. A copy that followed the link
    // would create "nowhere" there, so its absence proves that the link itself blocked the copy.
    const bool linked = vantor::testing::MakeLink("nowhere", target.file("link.txt"));
    // A link that cannot be made is a failure, except on platforms where kLinksMayBeRefused says
    // that it can happen.
    EXPECT_TRUE(linked || vantor::testing::kLinksMayBeRefused);
    if (linked) {
        copy("link.txt");
        EXPECT_FALSE(Exists(target.file("nowhere")));
    }

    EXPECT_EQ(counter, 0);
    // One notice for each row: three dated files, and a fourth when the link could be made.
    EXPECT_EQ(observer.notices, std::vector<std::string>(dated.size() + (linked ? 1 : 0), kPresent));
    // The skip comes last because it returns from the test, and the dated rows have to be checked
    // first.
    if (!linked)
        GTEST_SKIP() << "the row of a dangling link: no symbolic link can be made here "
                        "(a privilege on Windows, none under Wine 8)";
}

// With one folder as both source and target, the entry found at the target is the source itself.
// Opening it for writing with truncation would empty the file before it was read.
TEST_F(CopyTest, SameFileIsPresentAndUnharmed)
{
    const std::string path = source.write("self.txt", "unchanged");
    copyBetween(from, "self.txt", from);
    EXPECT_EQ(ReadAll(path), "unchanged");
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(observer.notices, (std::vector<std::string>{kPresent}));
}

// Unlike a present file, a folder in the way is no quiet skip: it throws, gives no notice, and its
// contents stay.
TEST_F(CopyTest, FolderAtTargetIsACreateError)
{
    source.write("photos", "a file");
    target.write("photos/inside.jpg", "jpg");
    // A try block is used because the error's path and text are checked as well as its type. FAIL
    // records a failure and returns without throwing, so the handler cannot swallow it.
    try {
        copy("photos");
        FAIL() << "expected FileCreateError";
    } catch (const vantor::FileCreateError& error) {
        EXPECT_EQ(error.path(), target.file("photos"));
        EXPECT_NE(std::string(error.what()).find(target.file("photos")), std::string::npos);
    }
    EXPECT_EQ(ReadAll(target.file("photos/inside.jpg")), "jpg");
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(observer.events.empty());
}

// The errors name the files by the folders' paths as they were opened, whatever
// the current folder is; the current folder is never read or written.
TEST_F(CopyTest, ErrorsNameTheFoldersAsOpenedNotTheCurrentFolder)
{
    TempFolder elsewhere;
    // The decoy has the name of the source file, so a name resolved against the current folder
    // would find the wrong file instead of failing.
    elsewhere.write("x.txt", "decoy");
    vantor::testing::CurrentFolderGuard inElsewhere(elsewhere.path());
    source.write("x.txt", "x");
    target.makeFolder("x.txt");  // forces the create error, which names the path used
    try {
        copy("x.txt");
        FAIL() << "expected FileCreateError";
    } catch (const vantor::FileCreateError& error) {
        // The path must match both ways of building it: from the Folder that was opened and from
        // the TempFolder.
        EXPECT_EQ(error.path(), to.pathOf("x.txt"));
        EXPECT_EQ(error.path(), target.file("x.txt"));
    }
    try {
        copy("missing.txt");
        FAIL() << "expected FileOpenError";
    } catch (const vantor::FileOpenError& error) {
        EXPECT_EQ(error.path(), from.pathOf("missing.txt"));
    }
    EXPECT_EQ(ReadAll(elsewhere.file("x.txt")), "decoy");
    // An unchanged listing shows that neither attempt created anything in the current folder.
    EXPECT_EQ(vantor::testing::EntryNames(elsewhere.path()), std::vector<std::string>{"x.txt"});
}

// A target folder that could not be opened (gone since it was chosen): the copy
// fails with a create error naming the target file, and nothing is made anywhere.
TEST_F(CopyTest, MissingTargetFolderIsACreateError)
{
    source.write("a.txt", "a");
    // Opening a path that does not exist gives a Folder that is not valid but still knows its
    // path. The create error below is named from it.
    const Folder gone = Folder::Open(target.file("gone"));
    ASSERT_FALSE(gone.valid());
    try {
        copyBetween(from, "a.txt", gone);
        FAIL() << "expected FileCreateError";
    } catch (const vantor::FileCreateError& error) {
        EXPECT_EQ(error.path(), target.file("gone/a.txt"));
    }
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(vantor::testing::EntryNames(target.path()).empty());
}

TEST_F(CopyTest, UnreadableSourceIsAnOpenErrorAndCreatesNothing)
{
    // On POSIX, opening a folder for reading succeeds, so an open that works is not enough to
    // accept a source. The folder has to be refused with the same error as a missing file.
    source.makeFolder("folder");
    for (const char* name : {"missing.txt", "folder"}) {
        try {
            copy(name);
            FAIL() << "expected FileOpenError for " << name;
        } catch (const vantor::FileOpenError& error) {
            EXPECT_EQ(error.path(), source.file(name));
        }
        // Nothing may exist under the name afterwards: an empty target file left by a failed
        // attempt would block the next copy as present.
        EXPECT_FALSE(Exists(target.file(name))) << name;
    }
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(observer.events.empty());
}

// The source is looked at before the target: a missing source fails even when a
// file of its name is present.
TEST_F(CopyTest, SourceIsOpenedBeforeTheTargetIsLookedAt)
{
    target.write("t.txt", "present");
    // Looking at the target first would give a notice and a false result here, not an exception.
    EXPECT_THROW(copy("t.txt"), vantor::FileOpenError);
    EXPECT_TRUE(observer.events.empty());
}

// A full disk: a 64 KiB tmpfs cannot take a 1 MiB file. The half-written copy must
// go, and it must not be counted.
TEST_F(CopyTest, FullDiskLeavesNoPartialCopy)
{
#ifdef _WIN32
    GTEST_SKIP() << "a small volume is mounted with Linux's tmpfs (mount)";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string small = target.makeFolder("small");
    // Locals are destroyed in reverse order, so smallFolder goes first, then disk. The target
    // folder around them is a fixture member and outlives both.
    const vantor::testing::SmallDisk disk(small);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs could not be mounted here";

    source.write("big.bin", RandomBytes(1024 * 1024, 7));
    source.write("tiny.txt", "fits");
    const Folder smallFolder = Folder::Open(small);
    ASSERT_TRUE(smallFolder.valid());
    bool threw = false;
    int errorNumber = 0;
    try {
        copyBetween(from, "big.bin", smallFolder);
    } catch (const vantor::InOutError& error) {
        threw = true;
        errorNumber = error.systemError().code;
        EXPECT_NE(std::string(error.what()).find(small + "/big.bin"), std::string::npos) << error.what();
    }
    // Recorded before the second copy, so that it shows what the failed one left behind.
    const bool partialLeft = Exists(small + "/big.bin");
    copyBetween(from, "tiny.txt", smallFolder);
    const bool smallCopied = Exists(small + "/tiny.txt");

    EXPECT_TRUE(threw);
    EXPECT_EQ(errorNumber, ENOSPC);
    EXPECT_FALSE(partialLeft);
    EXPECT_TRUE(smallCopied) << "the space of the removed copy is free again";
    // Only tiny.txt counts, because the failed copy left by exception.
    EXPECT_EQ(counter, 1);
#endif
}

namespace {

// A source as network and FUSE file systems give one: no in-kernel copy, and
// reads that return fewer bytes than asked long before the end; 'stopsAt' ends
// the data early, as a file that shrank or a failing transport would.
class ShortReadingSource {
public:
    ShortReadingSource(std::string data, std::size_t step, std::size_t stopsAt)
        : data_(std::move(data)), step_(step), stopsAt_(stopsAt)
    {
    }
    // The result of -1 sends CopyContents to its reading loop at the first attempt, and lastError
    // then gives the reason.
    std::int64_t copyTo(vantor::File&, std::size_t) { return -1; }
    // Only copyTo fails, as File's does where the system copies nothing itself:
    // across file systems on Linux, always on Windows.
#ifdef _WIN32
    vantor::SystemError lastError() const { return vantor::SystemErrorFromCode(ERROR_NOT_SUPPORTED); }
#else
    vantor::SystemError lastError() const { return vantor::SystemErrorFromCode(EXDEV); }
#endif
    // Returns the smallest of the buffer size, the step and what is left, and 0 at the end as a
    // file does. Because at_ never passes end, the subtraction cannot wrap. With 300000 bytes, a
    // step of 4095 and a buffer at least that large, 73 reads give 298935 bytes, the next gives
    // 1065, and the one after gives 0.
    std::int64_t read(void* buffer, std::size_t size)
    {
        const std::size_t end = std::min(data_.size(), stopsAt_);
        const std::size_t count = std::min({size, step_, end - at_});
        std::memcpy(buffer, data_.data() + at_, count);
        at_ += count;
        return static_cast<std::int64_t>(count);
    }

private:
    std::string data_;
    std::size_t step_;
    std::size_t stopsAt_;
    std::size_t at_ = 0;
};

}  // namespace

TEST(CopyContents, ReadsUntilTheEndAndChecksTheSize)
{
    std::string data(300000, '\0');
    // The letters repeat every 23 bytes, which divides neither 4095 nor 4096. A lost or doubled
    // read therefore shifts the pattern: leaving out 4096 bytes moves it by 2 letters.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 23);
    struct Case {
        const char* what;
        std::size_t step, stopsAt;
        vantor::SystemErrorKind error;
    };
    using vantor::SystemErrorKind;
    // The first two rows deliver everything, however small the pieces. The last two end at 299990
    // and at 0 of 300000 bytes, which must be an error and not a shorter copy.
    const Case cases[] = {
        {"short reads of 4095 bytes", 4095, data.size(), SystemErrorKind::None},
        {"one byte per read", 1, data.size(), SystemErrorKind::None},
        {"data ends before the size", 4096, data.size() - 10, SystemErrorKind::InputOutput},
        {"no data at all", 4096, 0, SystemErrorKind::InputOutput},
    };
    for (const Case& c : cases) {
        // A new folder for each row lets createExclusive make the same name again.
        TempFolder folder;
        const Folder target = Folder::Open(folder.path());
        vantor::File out = target.createExclusive("copy.bin", 0644);
        ASSERT_TRUE(out.valid());
        ShortReadingSource source(data, c.step == 1 ? 1 : c.step, c.stopsAt);
        // The size passed is the full one in each row, also where the source stops early. That
        // difference is what CopyContents has to notice.
        EXPECT_EQ(vantor::CopyContents(source, out, static_cast<std::int64_t>(data.size())).kind, c.error) << c.what;
        out.close();
        // Contents are compared only where the copy should succeed. Comparing inside EXPECT_TRUE
        // keeps a failure from printing both strings of 300000 bytes.
        if (c.error == vantor::SystemErrorKind::None)
            EXPECT_TRUE(ReadAll(folder.file("copy.bin")) == data) << c.what;
    }
}
