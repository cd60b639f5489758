// Huge inputs: a line of a gigabyte, files of hundreds of megabytes, memory that
// runs out, and a folder of 100,000 files. Memory is measured as the growth of
// the peak resident size (getrusage) of a child process that does only the one
// operation, so that no earlier test's peak hides it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "FailingAllocations.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/CopyOperation.h"
#include "operations/NameOperations.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "platform/FolderListing.h"
#include "util/Errors.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VANTOR_UNDER_SANITIZER 1
#endif
#endif

namespace fs = std::filesystem;
using vantor::Folder;
using vantor::testing::CurrentFolderGuard;
using vantor::testing::LargeAllocationsFail;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
using Names = std::vector<std::string>;

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// A test whose fixture needs what only Linux has: skipped on Windows, saying what.
#ifdef _WIN32
#define LINUX_ONLY(why) GTEST_SKIP() << "Linux only: " << why
#else
#define LINUX_ONLY(why) static_cast<void>(0)
#endif

#ifndef _WIN32

long PeakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs work in a child process and gives back what it printed to its report
// (one "key=value" per line); an escaping exception is reported as "exception=".
std::string InChild(const std::function<void(std::ostream&)>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "exception=pipe failed";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return "exception=fork failed";
    if (child == 0) {
        close(pipeEnds[0]);
        std::ostringstream report;
        try {
            work(report);
        } catch (const std::exception& error) {
            report << "exception=" << typeid(error).name() << ": " << error.what() << "\n";
        }
        const std::string text = report.str();
        const ssize_t ignored = write(pipeEnds[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "exception=child ended with status " + std::to_string(status) + "\n";
    return text;
}

// The value of "key=" in a report, or "<none>".
std::string Field(const std::string& report, const std::string& key)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "<none>";
}

std::int64_t FreeBytes(const std::string& folder)
{
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0)
        return 0;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

// Writes size bytes made of 'piece' repeated, then 'tail', streamed in 1 MiB steps.
void WriteRepeated(const std::string& path, const std::string& piece, std::int64_t size, const std::string& tail)
{
    std::string chunk;
    while (static_cast<std::int64_t>(chunk.size()) < kMiB)
        chunk += piece;
    chunk.resize(static_cast<std::size_t>(kMiB / piece.size() * piece.size()));
    std::ofstream out(path, std::ios::binary);
    std::int64_t left = size - static_cast<std::int64_t>(tail.size());
    while (left > 0) {
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        out.write(chunk.data(), static_cast<std::streamsize>(step));
        left -= static_cast<std::int64_t>(step);
    }
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// The size for the huge-line test: a gigabyte where the disk has room to spare
// (256 MiB in a sanitizer build), else 256 MiB; 0 when even that does not fit.
std::int64_t HugeLineSize(const std::string& folder)
{
    const std::int64_t free = FreeBytes(folder);
#if defined(VANTOR_UNDER_SANITIZER)
    // The instrumented search is several times slower; the bound is the same.
    if (free >= 1024 * kMiB)
        return 256 * kMiB;
#endif
    if (free >= 4 * 1024 * kMiB)
        return 1024 * kMiB;
    if (free >= 1024 * kMiB)
        return 256 * kMiB;
    return 0;
}

// count bytes of a file from offset (from the end when negative).
std::string Bytes(const std::string& path, std::int64_t offset, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (offset < 0)
        in.seekg(offset, std::ios::end);
    else
        in.seekg(offset);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Sets an address-space limit of the current size plus extra for this process.
bool LimitAddressSpace(std::int64_t extra)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            const std::int64_t kiB = std::atoll(line.c_str() + 7);
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(kiB * 1024 + extra);
            return setrlimit(RLIMIT_AS, &limit) == 0;
        }
    }
    return false;
}
#endif

class HugeInputTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());

    void SetUp() override { ASSERT_TRUE(dir.valid()); }
};

}  // namespace

// A gigabyte without a line end: the search covers the whole line (the key is
// its last bytes) and holds only the part it shows, cut at kFindShownLineLength
// bytes with the mark; the peak resident size hardly grows.
TEST_F(HugeInputTest, FindInFilesOnAGigabyteLineKeepsMemoryBounded)
{
    LINUX_ONLY("measures the peak resident size of a child process made with fork (getrusage)");
#ifndef _WIN32
    const std::int64_t size = HugeLineSize(folder.path());
    if (size == 0)
        GTEST_SKIP() << "less than 1 GiB free on " << folder.path();
    WriteRepeated(folder.file("huge.txt"), "abcdefgh", size, "NEEDLE");
    ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(folder.file("huge.txt"))), size);

    const std::string report = InChild([this](std::ostream& out) {
        const long before = PeakResidentKiB();
        RecordingObserver results;
        const std::int64_t found = vantor::FindInFile(dir, "huge.txt", vantor::SearchKey("needle"), results);
        out << "growth=" << PeakResidentKiB() - before << "\n";
        out << "count=" << found << "\n";
        out << "lines=" << results.lines.size() << "\n";
        if (results.lines.size() == 2) {
            out << "shown=" << results.lines[0].size() << "\n";
            out << "start=" << results.lines[0].substr(0, 8) << "\n";
            out << "end=" << results.lines[0].substr(results.lines[0].size() - 10) << "\n";
            out << "name=" << results.lines[1] << "\n";
        }
    });
    fs::remove(folder.file("huge.txt"));
    ASSERT_EQ(Field(report, "exception"), "<none>") << report;
    EXPECT_EQ(Field(report, "count"), "1");
    EXPECT_EQ(Field(report, "lines"), "2");
    EXPECT_EQ(Field(report, "shown"), std::to_string(vantor::kFindShownLineLength + std::strlen(vantor::kFindCutMark)));
    EXPECT_EQ(Field(report, "start"), "abcdefgh");
    EXPECT_EQ(Field(report, "end"), "efgh [...]");
    EXPECT_EQ(Field(report, "name"), "huge.txt");
    EXPECT_LT(std::stol(Field(report, "growth")), 16 * 1024) << "KiB of peak growth for " << size << " bytes";
    std::printf("Find in Files over a line of %lld MiB: peak resident size grew by %s KiB\n",
                static_cast<long long>(size / kMiB), Field(report, "growth").c_str());
#endif
}

// Number of Line reads a file of hundreds of megabytes line by line: the same
// numbered lines as a small file would give, in bounded memory.
TEST_F(HugeInputTest, NumberOfLineReadsABigFileLineByLine)
{
    LINUX_ONLY("measures the peak resident size of a child process made with fork (getrusage)");
#ifndef _WIN32
    const std::string line = "an ordinary line of text\n";   // 25 bytes
    const std::int64_t lines = 12 * 1000 * 1000;               // 300 MB
    if (FreeBytes(folder.path()) < 2 * lines * static_cast<std::int64_t>(line.size()))
        GTEST_SKIP() << "not enough free disk";
    {
        std::ofstream out(folder.file("big.txt"), std::ios::binary);
        out << "the KEY line\n";
        std::string chunk;
        for (int i = 0; i < 40000; ++i)
            chunk += line;
        for (std::int64_t written = 1; written < lines - 1; written += 40000) {
            const std::int64_t count = std::min<std::int64_t>(40000, lines - 1 - written);
            out.write(chunk.data(), static_cast<std::streamsize>(count * line.size()));
        }
        out << "last key line without an end";
        ASSERT_TRUE(out.good());
    }
    const std::string path = folder.file("big.txt");
    const std::string report = InChild([this](std::ostream& out) {
        const long before = PeakResidentKiB();
        RecordingObserver results;
        vantor::NumberOfLine(dir, "big.txt", vantor::SearchKey("key"), results);
        out << "growth=" << PeakResidentKiB() - before << "\n";
        for (std::size_t i = 0; i < results.lines.size(); ++i)
            out << "line" << i << "=" << results.lines[i] << "\n";
        out << "lines=" << results.lines.size() << "\n";
        out << "message=" << (results.notices.empty() ? "" : results.notices.back()) << "\n";
    });
    fs::remove(path);
    ASSERT_EQ(Field(report, "exception"), "<none>") << report;
    EXPECT_EQ(Field(report, "lines"), "2");
    EXPECT_EQ(Field(report, "line0"), "1: the KEY line");
    EXPECT_EQ(Field(report, "line1"), std::to_string(lines) + ": last key line without an end");
    EXPECT_EQ(Field(report, "message"), "Search Finished");
    EXPECT_LT(std::stol(Field(report, "growth")), 16 * 1024) << "KiB of peak growth";
    std::printf("Number of Line over %lld MB of short lines: peak resident size grew by %s KiB\n",
                static_cast<long long>(lines * static_cast<std::int64_t>(line.size()) / 1000000),
                Field(report, "growth").c_str());
#endif
}

// Replace String reads and writes a file in blocks: its peak memory does not grow
// with the file's size, in both letter-case modes.
TEST_F(HugeInputTest, ReplaceStringStreamsTheFile)
{
    LINUX_ONLY("measures the peak resident size of a child process made with fork (getrusage)");
#ifndef _WIN32
    const std::int64_t size = 32 * kMiB;
    for (bool caseInsensitive : {false, true}) {
        WriteRepeated(folder.file("big.txt"), "a cat sat on the mat\n", size, "last cat");
        const std::string report = InChild([this, caseInsensitive](std::ostream& out) {
            const long before = PeakResidentKiB();
            const char* oldText = caseInsensitive ? "CAT" : "cat";
            out << "rewritten=" << vantor::ReplaceInFile(dir, "big.txt", oldText, "dog", caseInsensitive) << "\n";
            out << "growth=" << PeakResidentKiB() - before << "\n";
        });
        ASSERT_EQ(Field(report, "exception"), "<none>") << report;
        EXPECT_EQ(Field(report, "rewritten"), "1");
        EXPECT_LT(std::stol(Field(report, "growth")), 16 * kMiB / 1024)
            << "KiB of peak growth, case insensitive: " << caseInsensitive;
        EXPECT_EQ(Bytes(folder.file("big.txt"), 0, 23), "a dog sat on the mat\na ");
        EXPECT_EQ(Bytes(folder.file("big.txt"), -10, 10), "thlast dog");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        std::printf("Replace String on %lld MiB (case insignificant: %d): peak resident size grew by %s KiB\n",
                    static_cast<long long>(size / kMiB), caseInsensitive, Field(report, "growth").c_str());
    }
#endif
}

// When memory runs out the error names the file, the file stays as it was and no
// temporary file is left: Replace String on a file that does not fit, Number of
// Line and Line by Number on a line that does not fit. Find in Files on that
// same line still works, since it holds only what it shows.
TEST_F(HugeInputTest, ExhaustedMemoryEndsInAnErrorNamingTheFile)
{
    const std::string original = std::string(8 * kMiB, 'x') + "cat\n";
    const std::string path = folder.write("big.txt", original);
    const std::string line = folder.write("line.txt", std::string(8 * kMiB, 'y') + " key");
    RecordingObserver results;

    struct Case {
        const char* what;
        std::function<void()> run;
        std::string file;
    };
    const Case cases[] = {
        {"Replace String", [&] { vantor::ReplaceInFile(dir, "big.txt", "cat", "dog", false); }, path},
        {"Number of Line", [&] { vantor::NumberOfLine(dir, "line.txt", vantor::SearchKey("key"), results); },
         line},
        {"Line by Number", [&] { vantor::LineByNumber(dir, "line.txt", 1, results); }, line},
    };
    for (const Case& c : cases) {
        LargeAllocationsFail failing(kMiB);
        try {
            c.run();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const vantor::OutOfMemoryError& error) {
            EXPECT_EQ(error.path(), c.file) << c.what;
            EXPECT_EQ(std::string(error.what()), "Out of memory while processing file \"" + c.file + "\"");
        }
    }
    EXPECT_TRUE(results.events.empty());
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(vantor::ListFiles(folder.path(), "*.*"), (Names{"big.txt", "line.txt"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);

    LargeAllocationsFail failing(kMiB);
    EXPECT_EQ(vantor::FindInFile(dir, "line.txt", vantor::SearchKey("KEY"), results), 1);
    EXPECT_EQ(results.lines.size(), 2u);
}

// The same with the process's address space really exhausted (setrlimit in a
// child), on files larger than what is left.
TEST_F(HugeInputTest, RealMemoryExhaustionInAChildProcess)
{
    LINUX_ONLY("limits the address space of a child process made with fork (setrlimit)");
#ifndef _WIN32
#if defined(VANTOR_UNDER_SANITIZER)
    GTEST_SKIP() << "an address-space limit breaks the sanitizer's own allocator";
#endif
    if (FreeBytes(folder.path()) < 2048 * kMiB)
        GTEST_SKIP() << "less than 2 GiB free on " << folder.path();
    WriteRepeated(folder.file("big.txt"), "the cat line\n", 256 * kMiB, "");
    WriteRepeated(folder.file("line.txt"), "y", 256 * kMiB, " key");
    const auto sizeBefore = fs::file_size(folder.file("big.txt"));
    const std::string report = InChild([this](std::ostream& out) {
        if (!LimitAddressSpace(64 * kMiB)) {
            out << "exception=no limit\n";
            return;
        }
        auto attempt = [&out](const char* key, const std::function<void()>& run) {
            try {
                run();
                out << key << "=done\n";
            } catch (const vantor::OutOfMemoryError& error) {
                out << key << "=" << error.what() << "\n";
            } catch (const std::exception& error) {
                out << key << "=other: " << error.what() << "\n";
            }
        };
        RecordingObserver results;
        attempt("replace", [this] { vantor::ReplaceInFile(dir, "big.txt", "cat", "dog", false); });
        // Case-insensitive comparison works on whole lines: one line of 256 MiB cannot be held.
        attempt("replace-line", [this] { vantor::ReplaceInFile(dir, "line.txt", "KEY", "kez", true); });
        attempt("numbers", [&] { vantor::NumberOfLine(dir, "line.txt", vantor::SearchKey("key"), results); });
        attempt("find", [&] { vantor::FindInFile(dir, "line.txt", vantor::SearchKey("key"), results); });
        out << "found=" << results.lines.size() << "\n";
    });
    ASSERT_EQ(Field(report, "exception"), "<none>") << report;
    // Replace String streams: a file far larger than the memory left is rewritten.
    EXPECT_EQ(Field(report, "replace"), "done");
    EXPECT_EQ(Field(report, "replace-line"), "Out of memory while processing file \"" + folder.file("line.txt") + "\"");
    EXPECT_EQ(Field(report, "numbers"), "Out of memory while processing file \"" + folder.file("line.txt") + "\"");
    EXPECT_EQ(Field(report, "find"), "done");
    EXPECT_EQ(Field(report, "found"), "2");
    EXPECT_EQ(fs::file_size(folder.file("big.txt")), sizeBefore);
    EXPECT_EQ(Bytes(folder.file("big.txt"), 0, 13), "the dog line\n");
    EXPECT_EQ(Bytes(folder.file("line.txt"), -4, 4), " key");
    EXPECT_EQ(vantor::ListFiles(folder.path(), "*.*"), (Names{"big.txt", "line.txt"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
#endif
}

// No buffer for a block copy (source and target on different file systems): the
// empty target is removed again, nothing is counted, and the error names the source.
TEST_F(HugeInputTest, CopyWithoutMemoryLeavesNoTargetBehind)
{
    LINUX_ONLY("needs a second file system at /dev/shm");
#ifndef _WIN32
    struct stat here {}, shm {};
    if (stat("/dev/shm", &shm) != 0 || stat(folder.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string shmFolder = "/dev/shm/vantor-huge-XXXXXX";
    if (!mkdtemp(shmFolder.data()))
        GTEST_SKIP() << "cannot make a folder in /dev/shm";
    struct Remove {
        std::string path;
        ~Remove() { std::error_code ec; fs::remove_all(path, ec); }
    } removeAtEnd{shmFolder};
    const std::string source = shmFolder + "/a.bin";
    std::ofstream(source, std::ios::binary) << std::string(3 * kMiB, 'z');
    const Folder from = Folder::Open(shmFolder);
    ASSERT_TRUE(from.valid());

    std::int32_t counter = 0;
    RecordingObserver observer;
    {
        LargeAllocationsFail failing(512 * 1024);
        try {
            counter += vantor::CopyIfMissing(from, "a.bin", dir, observer) ? 1 : 0;
            ADD_FAILURE() << "no error";
        } catch (const vantor::OutOfMemoryError& error) {
            EXPECT_EQ(error.path(), source);
        }
    }
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(vantor::testing::EntryNames(folder.path()).empty());
    // With memory back the same copy works.
    counter += vantor::CopyIfMissing(from, "a.bin", dir, observer) ? 1 : 0;
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(fs::file_size(folder.file("a.bin")), static_cast<std::uintmax_t>(3 * kMiB));
#endif
}

// A folder of 100,000 files: listed, sized, searched by name and lower-cased.
// The folder lies on a tmpfs where there is one (/dev/shm): removing 100,000
// entries of a disk folder can take minutes on a busy machine, and it is the
// program's work that is tested here, not the disk's. The files are sparse, so
// they take no memory there.
TEST_F(HugeInputTest, AFolderOfAHundredThousandFiles)
{
    LINUX_ONLY("makes 100,000 files with POSIX calls on /dev/shm; under Wine the 200,000 renames of its lower-casing alone would take minutes of the test run");
#ifndef _WIN32
    std::string where = "/dev/shm/vantor-many-XXXXXX";
    if (!mkdtemp(where.data()))
        where = folder.makeFolder("many");
    struct Remove {
        std::string path;
        ~Remove() { std::error_code ec; fs::remove_all(path, ec); }
    } removeAtEnd{where};
    CurrentFolderGuard inMany(where);   // the files are made by bare names below

    constexpr int kCount = 100000;
    char name[32];
    for (int i = 0; i < kCount; ++i) {
        std::snprintf(name, sizeof name, "FILE%06d.TXT", i);
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(ftruncate(fd, 10), 0);
        close(fd);
    }

    const Names listed = vantor::ListFiles(where, "*.TXT");
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(listed.front(), "FILE000000.TXT");
    EXPECT_EQ(listed.back(), "FILE099999.TXT");
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(vantor::FolderSizeKB(where), 1000);   // 100,000 x 10 bytes

    RecordingObserver results;
    const std::string key = vantor::FileNameKey("File09999");
    int found = 0;
    for (const std::string& item : listed)
        found += vantor::FindInFileName(item, key, results) ? 1 : 0;
    EXPECT_EQ(found, 10);
    ASSERT_EQ(results.lines.size(), 10u);
    EXPECT_EQ(results.lines.front(), "FILE099990.TXT");

    const Folder many = Folder::Open(where);
    ASSERT_TRUE(many.valid());
    RecordingObserver observer;
    std::size_t renamed = 0;
    for (const std::string& item : listed)
        renamed += vantor::RenameToLowerCase(many, item, observer).has_value() ? 1 : 0;
    EXPECT_TRUE(observer.failures.empty());
    EXPECT_EQ(renamed, listed.size());
    const Names lowered = vantor::ListFiles(where, "*.*");
    ASSERT_EQ(lowered.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(lowered.front(), "file000000.txt");
    EXPECT_EQ(lowered.back(), "file099999.txt");
    EXPECT_EQ(vantor::FolderSizeKB(where), 1000);
#endif
}
