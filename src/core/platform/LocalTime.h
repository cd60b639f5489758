#pragma once
// Local date and time values, file times and the DOS date/time format.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>

namespace vantor {

// A calendar date and time of day in local time.
struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    auto key() const { return std::tie(year, month, day, hour, minute, second, millisecond); }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.key() < b.key(); }
    friend bool operator>(const DateTime& a, const DateTime& b) { return b < a; }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.key() == b.key(); }
    bool isMidnight() const { return hour == 0 && minute == 0 && second == 0 && millisecond == 0; }
};

// Seconds since the epoch to local time (the system's time zone).
DateTime ToLocalDateTime(std::time_t seconds);

// The local time packed into the FAT date (high 16 bits) and time (low 16 bits),
// seconds cut to an even number; nothing when the year lies outside 1980..2107.
std::optional<std::uint32_t> ToDosDateTime(const DateTime& local);
DateTime FromDosDateTime(std::uint32_t dosDateTime);

// The locale's short date (e.g. 5.3.2004 or 03/05/2004) and long time (9:07:02).
// Both follow LC_TIME of the process's locale.
std::string ShortDateText(const DateTime& value);
std::string LongTimeText(const DateTime& value);

// The strftime formats behind ShortDateText and LongTimeText: the locale's D_FMT
// with a four-digit year (and day and month without leading zeros in a dotted
// day-first form), and its T_FMT with the hour without a leading zero.
std::string ShortDateFormat();
std::string LongTimeFormat();

// Makes the two texts use these strftime formats, as if the locale's D_FMT and
// T_FMT were these (the rules above still apply); two empty texts return to the
// locale. For tests that must not depend on the installed locales.
void SetDateTimeFormatsForTesting(const std::string& dateFormat, const std::string& timeFormat);

}  // namespace vantor
