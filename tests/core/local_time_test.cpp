// Local time, the DOS date/time packing and the locale's date and time texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "MakeDateTime.h"
#include "TempFolder.h"
#include "platform/LocalTime.h"

using vantor::DateTime;

using vantor::testing::MakeDateTime;

namespace {

// Puts the locale's formats back after each test.
class LocalTimeText : public ::testing::Test {
protected:
    void TearDown() override { vantor::SetDateTimeFormatsForTesting("", ""); }
};

}  // namespace

TEST(DosDateTime, PacksKnownValues)
{
    struct Case { DateTime local; std::uint32_t packed; };
    const std::vector<Case> cases = {
        {MakeDateTime(1980, 1, 1), 0x00210000u},
        {MakeDateTime(2004, 3, 5, 9, 7, 3), 0x306548E1u},      // odd second: cut to 2
        {MakeDateTime(2043, 12, 31, 23, 59, 58), 0x7F9FBF7Du},
        {MakeDateTime(2044, 1, 1), 0x80210000u},               // high bit set: still a valid date
        {MakeDateTime(2107, 12, 31, 23, 59, 59), 0xFF9FBF7Du},
    };
    for (const Case& c : cases) {
        const auto packed = vantor::ToDosDateTime(c.local);
        ASSERT_TRUE(packed.has_value()) << c.local.year;
        EXPECT_EQ(*packed, c.packed) << std::hex << c.local.year;
    }
}

TEST(DosDateTime, NoFormOutside1980To2107)
{
    EXPECT_FALSE(vantor::ToDosDateTime(MakeDateTime(1979, 12, 31, 23, 59, 59)).has_value());
    EXPECT_FALSE(vantor::ToDosDateTime(MakeDateTime(2108, 1, 1)).has_value());
    EXPECT_FALSE(vantor::ToDosDateTime(MakeDateTime(1899, 12, 30)).has_value());
}

TEST(DosDateTime, RoundTripCutsSecondsToEven)
{
    const std::vector<std::pair<DateTime, DateTime>> cases = {
        {MakeDateTime(1999, 12, 2, 16, 36, 33, 930), MakeDateTime(1999, 12, 2, 16, 36, 32)},
        {MakeDateTime(1999, 12, 2, 16, 36, 34), MakeDateTime(1999, 12, 2, 16, 36, 34)},
        {MakeDateTime(2107, 12, 31, 23, 59, 59), MakeDateTime(2107, 12, 31, 23, 59, 58)},
        {MakeDateTime(1980, 1, 1, 0, 0, 1), MakeDateTime(1980, 1, 1)},
    };
    for (const auto& [local, expected] : cases) {
        const auto packed = vantor::ToDosDateTime(local);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(vantor::FromDosDateTime(*packed), expected) << local.year << " " << local.second;
    }
}

TEST(LocalDateTime, MatchesTheLocalCalendar)
{
    std::tm parts{};
    parts.tm_year = 2004 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 5;
    parts.tm_hour = 9;
    parts.tm_min = 7;
    parts.tm_sec = 2;
    parts.tm_isdst = -1;
    const std::time_t when = std::mktime(&parts);
    EXPECT_EQ(vantor::ToLocalDateTime(when), MakeDateTime(2004, 3, 5, 9, 7, 2));
}

TEST_F(LocalTimeText, FollowsTheFormatRules)
{
    struct Case {
        const char* dateFormat;
        const char* timeFormat;
        DateTime value;
        const char* date;
        const char* time;
    };
    const std::vector<Case> cases = {
        // Day-first with dots: day and month without leading zeros.
        {"%d.%m.%Y", "%H:%M:%S", MakeDateTime(2004, 3, 5, 9, 7, 2), "5.3.2004", "9:07:02"},
        {"%d.%m.%Y", "%H.%M.%S", MakeDateTime(2004, 3, 5, 9, 7, 2), "5.3.2004", "9.07.02"},
        {"%d.%m.%Y", "%T", MakeDateTime(2004, 12, 15, 16, 36, 34), "15.12.2004", "16:36:34"},
        {"%e.%m.%y", "%H:%M:%S", MakeDateTime(2004, 3, 5, 0, 0, 0), "5.3.2004", "0:00:00"},
        // Month first (C, en_US): two-digit year widened, zeros kept.
        {"%m/%d/%y", "%H:%M:%S", MakeDateTime(2004, 3, 5, 9, 7, 2), "03/05/2004", "9:07:02"},
        {"%D", "%r", MakeDateTime(2004, 3, 5, 21, 7, 2), "03/05/2004", "9:07:02 PM"},
        // Day first with slashes (en_GB) and ISO order keep their zeros.
        {"%d/%m/%y", "%T", MakeDateTime(2004, 3, 5, 9, 7, 2), "05/03/2004", "9:07:02"},
        {"%F", "%H:%M:%S", MakeDateTime(2004, 3, 5, 23, 59, 58), "2004-03-05", "23:59:58"},
        {"%Y-%m-%d", "%Hh%M", MakeDateTime(2004, 3, 5, 9, 7, 2), "2004-03-05", "09h07"},
    };
    for (const Case& c : cases) {
        vantor::SetDateTimeFormatsForTesting(c.dateFormat, c.timeFormat);
        EXPECT_EQ(vantor::ShortDateText(c.value), c.date) << c.dateFormat;
        EXPECT_EQ(vantor::LongTimeText(c.value), c.time) << c.timeFormat;
    }
}

TEST_F(LocalTimeText, CLocaleGivesMonthFirstWithFourDigitYear)
{
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    EXPECT_EQ(vantor::ShortDateText(MakeDateTime(2004, 3, 5, 9, 7, 2)), "03/05/2004");
    EXPECT_EQ(vantor::LongTimeText(MakeDateTime(2004, 3, 5, 9, 7, 2)), "9:07:02");
}

// The real path through nl_langinfo: builds fi_FI.UTF-8 into a temporary folder
// with localedef, so the test does not depend on the locales installed.
TEST_F(LocalTimeText, FinnishLocaleGivesDayFirstWithoutZeros)
{
    vantor::testing::TempFolder folder;
    const std::string command = "localedef -i fi_FI -f UTF-8 '" + folder.file("fi_FI.UTF-8")
        + "' >/dev/null 2>&1";
    if (std::system("command -v localedef >/dev/null 2>&1") != 0 || std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef or the fi_FI locale source is not available";

    const char* previousPath = std::getenv("LOCPATH");
    const std::string savedPath = previousPath ? previousPath : "";
    setenv("LOCPATH", folder.path().c_str(), 1);
    const bool switched = std::setlocale(LC_TIME, "fi_FI.UTF-8") != nullptr;
    std::string date, time;
    if (switched) {
        date = vantor::ShortDateText(MakeDateTime(2004, 3, 5, 9, 7, 2));
        time = vantor::LongTimeText(MakeDateTime(2004, 3, 5, 9, 7, 2));
    }
    std::setlocale(LC_TIME, "C");
    if (previousPath)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");

    ASSERT_TRUE(switched) << "the generated locale could not be loaded";
    EXPECT_EQ(date, "5.3.2004");
    EXPECT_EQ(time, "9.07.02");  // Finnish writes the time with dots
}
