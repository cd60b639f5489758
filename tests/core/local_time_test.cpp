// Local time, the DOS date/time packing and the locale's date and time texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "MakeDateTime.h"
#include "TempFolder.h"
#include "platform/LocalTime.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: builds a C library locale with localedef";
#else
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
#endif
}

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* text)
{
    char buffer[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// What Windows itself formats of 5 March 2004, 21:07:02 with a picture (null:
// the user's short date or time).
std::string WindowsDate(const wchar_t* picture, DWORD flags = 0)
{
    const SYSTEMTIME when{2004, 3, 5, 5, 21, 7, 2, 0};
    wchar_t text[128] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &when, picture, text, 128, nullptr);
    return Utf8(text);
}

std::string WindowsTime(const wchar_t* picture)
{
    const SYSTEMTIME when{2004, 3, 5, 5, 21, 7, 2, 0};
    wchar_t text[128] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &when, picture, text, 128);
    return Utf8(text);
}

std::string LocalePicture(LCTYPE what)
{
    wchar_t text[128] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, text, 128);
    return Utf8(text);
}

}  // namespace

// With the user's locale the texts are the user's own short date and long time,
// as Windows formats them; the two rules (four-digit year, no zeros in a dotted
// day-first date or before the hour) change only the pictures they name.
TEST_F(LocalTimeText, WindowsUserLocaleGivesTheLocalesShortDateAndTime)
{
    ASSERT_NE(std::setlocale(LC_TIME, ""), nullptr);
    const DateTime value = MakeDateTime(2004, 3, 5, 21, 7, 2);
    const std::string date = LocalePicture(LOCALE_SSHORTDATE);
    const std::string time = LocalePicture(LOCALE_STIMEFORMAT);
    const bool dateRuled = date.find("yyy") == std::string::npos || date.rfind("dd.", 0) == 0;
    const bool timeRuled = time.rfind("HH", 0) == 0 || time.rfind("hh", 0) == 0;
    if (!dateRuled) {
        EXPECT_EQ(vantor::ShortDateText(value), WindowsDate(nullptr, DATE_SHORTDATE)) << date;
    }
    if (!timeRuled) {
        EXPECT_EQ(vantor::LongTimeText(value), WindowsTime(nullptr)) << time;
    }
    std::setlocale(LC_TIME, "C");
    if (dateRuled || timeRuled)
        GTEST_SKIP() << "the user's pictures " << date << " and " << time << " are changed by the rules";
}

// Names of months and days, AM and PM come from the user's locale, as
// GetDateFormatEx gives them; without zeros where the format says "-".
TEST_F(LocalTimeText, WindowsNamesComeFromTheUsersLocale)
{
    ASSERT_NE(std::setlocale(LC_TIME, ""), nullptr);
    vantor::SetDateTimeFormatsForTesting("%A %-d %B %Y (%a %b)", "%I:%M %p");
    const DateTime value = MakeDateTime(2004, 3, 5, 21, 7, 2);
    const std::string date = vantor::ShortDateText(value);
    const std::string time = vantor::LongTimeText(value);
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(date, WindowsDate(L"dddd d MMMM yyyy '('ddd MMM')'"));
    EXPECT_EQ(time, WindowsTime(L"h:mm tt"));
}
#endif
