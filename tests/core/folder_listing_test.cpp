/*
 * Checks name patterns, the reading and listing of folders, and the folder size sum against real
 * temporary folders. Two tables try patterns and semicolon-separated masks on plain strings. The
 * fixture tests then fill one folder with files, folders, links and a special entry, and compare
 * what ReadFolder reports with what the listing functions let through. The size tests write files
 * of known length and check the total in thousands of bytes.
 */
#include "platform/FolderListing.h"
#include "util/FolderSummary.h"

#include "TempFolder.h"

#include "PortableFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using vantor::testing::TempFolder;

// Shared by both tables: the pattern is a single one in PatternTable and a list separated by
// semicolons in MaskTable.
struct PatternCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(FolderListingTest, PatternTable)
{
    // A pattern ending in ".*" also takes a name without any dot, so "readme" fits "readme.*"
    // while "readme2" does not. The runs of "a" make the matcher go back over its stars:
    // "*a*a*a*a*" needs four of them, so "aaaa" fits and "aaa" fails.
    const PatternCase cases[] = {
        {"a.txt", "*.txt", true},
        {"C.TXT", "*.txt", true},
        {"c.txt", "*.TXT", true},
        {"a.txt.bak", "*.txt", false},
        {"a.txt", "*.tx", false},
        {"txt", "*.txt", false},
        {".txt", "*.txt", true},
        {"Makefile", "*.*", true},
        {"a.b.c", "*.*", true},
        {"readme", "readme.*", true},
        {"readme.md", "readme.*", true},
        {"readme2", "readme.*", false},
        {"a", "?", true},
        {"ab", "?", false},
        {"abc.pas", "a?c.pas", true},
        {"a.pas", "a?c.pas", false},
        {"x.~txt", "*.~txt", true},
        {"x.$$$", "*.$$$", true},
        {"x.---", "*.---", true},
        {"abcabcabd", "*abd", true},
        {"aaaa", "*a*a*a*a*", true},
        {"aaa", "*a*a*a*a*", false},
        {"anything", "*", true},
        {"\xC3\x85.txt", "*.TXT", true},       // bytes beyond ASCII pass through
        {"\xC3\x85.txt", "\xC3\xA5.txt", false}, // no case folding beyond ASCII
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(vantor::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
}

TEST(FolderListingTest, MaskTable)
{
    // Blanks around each part are ignored, and an empty part matches nothing instead of
    // everything: ";;" refuses "a.txt", but ";*.txt;" still accepts it through its middle part.
    const PatternCase cases[] = {
        {"a.bat", "*.bat;*.cmd", true},
        {"a.cmd", "*.bat;*.cmd", true},
        {"a.txt", "*.bat;*.cmd", false},
        {"a.cmd", " *.bat ; *.cmd ", true},
        {"a.txt", "", false},
        {"a.txt", " ", false},
        {"a.txt", ";;", false},
        {"a.txt", ";*.txt;", true},
        {"a.ini", "*.mdb;*.ini", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(vantor::MatchesLabel(c.name, c.pattern), c.matches) << c.name << " vs '" << c.pattern << "'";
}

class ListingFixture : public ::testing::Test {
protected:
    // Makes the twelve entries that the tests below count on; adding one here changes the size
    // check and possibly the expected lists.
    void SetUp() override
    {
        temp_.write("b.txt", "12345");
        temp_.write("A.TXT", "1");
        temp_.write("c.bat", "");
        temp_.write(".hidden.txt", "hidden");
        temp_.write("noext", "");
        temp_.makeFolder("Sub");
        temp_.makeFolder("another");
        temp_.makeFolder(".git");
        VANTOR_MAKE_LINK("b.txt", temp_.file("link.txt"));
        // The target does not exist, so this entry has no file or folder behind it. Like the
        // special entry below, it has a name that fits "*.txt", so its absence from the lists
        // shows that the kind of entry decides, not the name.
        VANTOR_MAKE_LINK("gone.txt", temp_.file("dangling.txt"));
        VANTOR_MAKE_LINK("Sub", temp_.file("sublink"));
        ASSERT_TRUE(vantor::testing::MakeSpecialEntry(temp_.file("pipe.txt")));
    }
    TempFolder temp_;
};

TEST_F(ListingFixture, ReadFolderReportsKindsAndSizes)
{
    const auto entries = vantor::ReadFolder(temp_.path());
    // A missing name fails the test but returns a default entry, so the iterator is not
    // dereferenced at the end and the remaining checks still run.
    auto find = [&](const std::string& name) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
        EXPECT_NE(it, entries.end()) << name;
        return it == entries.end() ? vantor::FolderEntry{} : *it;
    };
    EXPECT_EQ(entries.size(), 12u);   // "." and ".." left out

    const auto b = find("b.txt");
    EXPECT_TRUE(b.isFile);
    EXPECT_EQ(b.size, 5);
    EXPECT_GT(b.modified, 0);
    EXPECT_FALSE(b.hidden || b.system || b.isFolder);

    const auto hidden = find(".hidden.txt");
    EXPECT_TRUE(hidden.hidden && hidden.isFile);

    const auto sub = find("Sub");
    EXPECT_TRUE(sub.isFolder);
    EXPECT_EQ(sub.size, 0);

    // Links are reported as what they lead to: a file here, a folder for "sublink".
    const auto link = find("link.txt");
    EXPECT_TRUE(link.isFile);
    EXPECT_EQ(link.size, 5);

    EXPECT_TRUE(find("dangling.txt").system);
    EXPECT_TRUE(find("pipe.txt").system);
    EXPECT_TRUE(find("sublink").isFolder);
}

TEST_F(ListingFixture, ListFilesShowsVisibleRegularFilesSortedWithoutCase)
{
    // Hidden, dangling and special entries fit the mask too but are left out. Both overloads, by
    // path and by entries already read, must agree.
    const std::vector<std::string> expected = {"A.TXT", "b.txt", "link.txt"};
    EXPECT_EQ(vantor::ListFiles(temp_.path(), "*.txt"), expected);
    EXPECT_EQ(vantor::ListFiles(vantor::ReadFolder(temp_.path()), "*.txt"), expected);

    const std::vector<std::string> all = {"A.TXT", "b.txt", "c.bat", "link.txt", "noext"};
    EXPECT_EQ(vantor::ListFiles(temp_.path(), "*.*"), all);
    EXPECT_EQ(vantor::ListFiles(vantor::ReadFolder(temp_.path()), "*.*"), all);
}

TEST_F(ListingFixture, ANameMatchingSeveralPatternsIsListedOnce)
{
    // "b.txt" fits both "*.txt" and "b*", and "A.TXT" fits "*.txt" and "*.TXT", yet each may
    // appear once. The order follows the names, not the order of the patterns.
    const std::vector<std::string> expected = {"A.TXT", "b.txt", "c.bat", "link.txt"};
    EXPECT_EQ(vantor::ListFiles(temp_.path(), "*.txt;b*;*.bat;*.TXT"), expected);
    EXPECT_EQ(vantor::ListFiles(vantor::ReadFolder(temp_.path()), "*.txt;b*;*.bat;*.TXT"), expected);
}

TEST_F(ListingFixture, EmptyMaskListsNothing)
{
    EXPECT_TRUE(vantor::ListFiles(temp_.path(), "").empty());
    EXPECT_TRUE(vantor::ListFiles(vantor::ReadFolder(temp_.path()), "").empty());
}

TEST_F(ListingFixture, ListSubfoldersLeavesOutHiddenOnesAndFiles)
{
    // "another" comes before "Sub" only because case is ignored; by byte value the capital S would
    // come first.
    const std::vector<std::string> expected = {"another", "Sub", "sublink"};
    EXPECT_EQ(vantor::ListSubfolders(temp_.path()), expected);
}

TEST(FolderListingTest, MissingFolderGivesNothing)
{
    TempFolder temp;
    EXPECT_TRUE(vantor::ReadFolder(temp.file("missing")).empty());
    EXPECT_TRUE(vantor::ListFiles(temp.file("missing"), "*.*").empty());
    EXPECT_TRUE(vantor::ListSubfolders(temp.file("missing")).empty());
    // The path of a plain file is treated like a missing folder.
    const std::string file = temp.write("plain", "x");
    EXPECT_TRUE(vantor::ReadFolder(file).empty());
}

TEST(FolderListingTest, SocketIsASystemEntry)
{
#ifdef _WIN32
    GTEST_SKIP() << "Unix domain sockets are a Linux entry kind; the system attribute stands for special entries on Windows";
#else
    TempFolder temp;
    const std::string path = temp.file("s.sock");
    sockaddr_un address{};
    // The address holds the path in a fixed array. Using >= keeps one byte for the closing zero,
    // which the zeroed structure supplies because copy() adds none.
    if (path.size() >= sizeof(address.sun_path))
        GTEST_SKIP() << "temporary path too long for a socket";
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding is what creates the entry in the folder; no listening or connection is needed.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const auto entries = vantor::ReadFolder(temp.path());
    close(fd);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].system);
    EXPECT_FALSE(entries[0].isFile);
    EXPECT_TRUE(vantor::ListFiles(temp.path(), "*.*").empty());
#endif
}

TEST(FolderListingTest, ManyEntriesSortOnceWithCaseIgnored)
{
    TempFolder temp;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        // Even numbers get "f" and odd ones "F". All numbers from 1000 to 1299 have four digits,
        // so their text order is their numeric order and the list is built already sorted.
        const std::string name = (i % 2 ? "F" : "f") + std::to_string(1000 + i) + ".dat";
        temp.write(name, "");
        expected.push_back(name);
    }
    const auto names = vantor::ListFiles(temp.path(), "*.DAT");
    EXPECT_EQ(names, expected);   // "f1000", "F1001", ... interleave by number, not by case
}

TEST(FolderSizeKBTest, CountsThousandsOfBytesTruncated)
{
    const std::pair<std::size_t, std::int64_t> cases[] = {{999, 0}, {1000, 1}, {1999, 1}, {2000, 2}};
    for (const auto& [bytes, expected] : cases) {
        TempFolder temp;
        temp.write("only.bin", std::string(bytes, 'x'));
        EXPECT_EQ(vantor::FolderSizeKB(temp.path()), expected) << bytes << " bytes";
    }
}

TEST(FolderSizeKBTest, HiddenFilesCountSubFoldersDoNot)
{
    TempFolder temp;
    for (int i = 0; i < 11; ++i)
        temp.write("file" + std::to_string(i) + ".txt", std::string(100, 'a'));
    // The bytes are summed before dividing: eleven files of 100 bytes give 1, where dividing file
    // by file would give 0.
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), 1);   // 1100 bytes

    temp.write(".hidden", std::string(900, 'h'));
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), 2);   // 2000 bytes

    temp.write("sub/big.bin", std::string(50000, 'b'));
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), 2);   // not descending
}

TEST(FolderSizeKBTest, EmptyOrMissingFolderGivesZero)
{
    TempFolder temp;
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), 0);
    EXPECT_EQ(vantor::FolderSizeKB(temp.file("missing")), 0);
    EXPECT_EQ(vantor::FolderSizeKB(temp.write("plain", "12345")), 0);
}

TEST(FolderSizeKBTest, FilesOfFourGiBAndMoreCountInFull)
{
    TempFolder temp;
    // Sparse files: their size is what counts, not the blocks they hold.
    const std::pair<const char*, std::int64_t> files[] = {
        {"four.bin", std::int64_t{4} << 30},       // 4 GiB: 0 in a 32-bit size field
        {"three.bin", std::int64_t{3} << 30},      // 3 GiB: negative in a signed 32-bit field
    };
    for (const auto& [name, size] : files) {
#ifdef _WIN32
        temp.write(name, "");
        std::error_code error;
        std::filesystem::resize_file(vantor::testing::Utf8Path(temp.file(name)), static_cast<std::uintmax_t>(size), error);
        if (error)
            GTEST_SKIP() << "this file system cannot hold a sparse file of " << size << " bytes";
#else
        // Extending a new file with ftruncate sets its size without writing the data.
        const int fd = open(temp.file(name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        if (ftruncate(fd, size) != 0) {
            close(fd);
            GTEST_SKIP() << "this file system cannot hold a sparse file of " << size << " bytes";
        }
        close(fd);
#endif
    }
    // The sum is 7516192768 bytes, so 7516192 after truncation, shown as "7.5 GB". The 64-bit
    // operand keeps the shift from overflowing.
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), ((std::int64_t{7} << 30)) / 1000);
    EXPECT_EQ(vantor::FolderSizeText(vantor::FolderSizeKB(temp.path())), "7.5 GB");
}

}  // namespace
