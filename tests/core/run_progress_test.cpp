// When a run's progress is shown, on a clock the test drives, and its text.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "operations/RunProgress.h"

using namespace std::chrono_literals;
using vantor::ProgressPace;

namespace {

struct PaceCase {
    const char* what;
    std::vector<int> ticks;      // milliseconds after the start, in order
    std::vector<bool> shown;     // the answer at each tick
};

class ProgressPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ProgressPaceTest, ShowsOnlyAfterTheDelayAndAtMostOncePerInterval)
{
    const PaceCase& c = GetParam();
    const ProgressPace::Clock::time_point start{};   // any point will do
    ProgressPace pace(start);
    ASSERT_EQ(c.ticks.size(), c.shown.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i)
        EXPECT_EQ(pace.due(start + std::chrono::milliseconds(c.ticks[i])), c.shown[i]) << "tick at " << c.ticks[i];
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ProgressPaceTest,
    ::testing::Values(
        // A run that ends within a quarter second never shows progress.
        PaceCase{"short run", {0, 100, 200, 249}, {false, false, false, false}},
        PaceCase{"first showing at the delay", {249, 250}, {false, true}},
        // After a showing the next one waits a full interval, also for close ticks.
        PaceCase{"interval between showings", {260, 300, 359, 360, 361, 460}, {true, false, false, true, false, true}},
        // A late tick shows at once, and the interval counts from that showing.
        PaceCase{"late ticks", {1000, 1050, 1100, 5000}, {true, false, true, true}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ProgressText, CountsAndTheFileAtHand)
{
    EXPECT_EQ(vantor::ProgressText(12, 345, "report.txt"), "12 of 345 files: report.txt");
    EXPECT_EQ(vantor::ProgressText(0, 1, "a b.TXT"), "0 of 1 files: a b.TXT");
    // Between items there is no file at hand.
    EXPECT_EQ(vantor::ProgressText(345, 345, ""), "345 of 345 files");
}

}  // namespace
