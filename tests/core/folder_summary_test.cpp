/*
 * Checks how a size in thousands of bytes becomes a short text, and how that text joins a file
 * count in the summary line.
 */
#include "util/FolderSummary.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderSizeTextTest, TableOfCases)
{
    // The unit is chosen before rounding: 999999 is still below a million, so it stays in MB and
    // rounds up to "1000.0 MB".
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

}  // namespace
