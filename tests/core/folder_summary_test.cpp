#include "util/FolderSummary.h"

#include "TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using vantor::testing::TempFolder;

TEST(FolderSizeTextTest, TableOfCases)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 KB"},
        {1, "1 KB"},
        {999, "999 KB"},
        {1000, "1.0 MB"},
        {1250, "1.2 MB"},    // the half goes to the even neighbour
        {1260, "1.3 MB"},
        {1750, "1.8 MB"},
        {2250, "2.2 MB"},
        {12345, "12.3 MB"},
        {999999, "1000.0 MB"},
        {1000000, "1.0 GB"},
        {2500000, "2.5 GB"},
        {12345678, "12.3 GB"},
        {5368709, "5.4 GB"},
        {1000000000, "1000.0 GB"},
    };
    for (const auto& [kiloBytes, expected] : cases)
        EXPECT_EQ(vantor::FolderSizeText(kiloBytes), expected) << kiloBytes;
}

TEST(FolderSizeTextTest, SummaryLine)
{
    EXPECT_EQ(vantor::FolderSummaryLine(12, 1250), "12 files  (1.2 MB)");
    EXPECT_EQ(vantor::FolderSummaryLine(11, 1), "11 files  (1 KB)");
    EXPECT_EQ(vantor::FolderSummaryLine(0, 0), "0 files  (0 KB)");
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
    const std::pair<const char*, off_t> files[] = {
        {"four.bin", off_t{4} << 30},       // 4 GiB: 0 in a 32-bit size field
        {"three.bin", off_t{3} << 30},      // 3 GiB: negative in a signed 32-bit field
    };
    for (const auto& [name, size] : files) {
        const int fd = open(temp.file(name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        if (ftruncate(fd, size) != 0) {
            close(fd);
            GTEST_SKIP() << "this file system cannot hold a sparse file of " << size << " bytes";
        }
        close(fd);
    }
    EXPECT_EQ(vantor::FolderSizeKB(temp.path()), ((std::int64_t{7} << 30)) / 1000);
    EXPECT_EQ(vantor::FolderSizeText(vantor::FolderSizeKB(temp.path())), "7.5 GB");
}

}  // namespace
