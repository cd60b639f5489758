// Local time and the user's date and time formats on Windows: the time zone
// through SystemTimeToTzSpecificLocalTime, the formats and names from the
// user's locale (GetLocaleInfoEx). The pictures of the locale ("d.M.yyyy",
// "h:mm:ss tt") are turned into the strftime form the rest of LocalTime works
// with, and formatted here, since the C runtime's strftime knows neither the
// "-" flag nor the user's locale.
#include "platform/LocalTime.h"
#include "platform/LocalTimeSystem.h"

#include <windows.h>

#include <clocale>
#include <cstring>
#include <string_view>

namespace vantor {

namespace {

std::string Utf8Of(const wchar_t* text)
{
    // Length -1 makes the count include the terminating zero: 1 means an empty text and 0 a failed
    // conversion, and both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    // The buffer has room for the terminator the second call writes; the resize then cuts it, so
    // "Mon" needs 4 bytes and ends up with 3.
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

std::string LocaleText(LCTYPE what)
{
    wchar_t buffer[128] = {};
    // A result that does not fit in 128 characters fails like an unknown item. Callers take the
    // empty string as the sign to use their built-in English or C text.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 128) <= 0)
        return {};
    return Utf8Of(buffer);
}

// The C runtime's "C" time locale keeps the C formats and English names, as on
// every platform; any other (UseSystemLocale sets the user's) takes the user's
// locale from Windows.
bool CTimeLocale()
{
    // A null locale only asks for the current setting and changes nothing.
    const char* name = std::setlocale(LC_TIME, nullptr);
    return name == nullptr || std::strcmp(name, "C") == 0;
}

// A locale picture to a strftime format: d, dd, ddd, dddd; M .. MMMM; y, yy,
// yyyy; h, hh, H, HH; m, mm; s, ss; t, tt; text in single quotes literal.
std::string StrftimeOfPicture(const std::string& picture)
{
    // Works on runs of one repeated letter, whose length picks the directive: "d.M.yyyy" becomes
    // "%-d.%-m.%Y", and "h:mm:ss tt" becomes "%-I:%M:%S %p".
    std::string format;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // A quote that is never closed makes the rest of the picture literal. An empty pair of
            // quotes adds nothing.
            const std::size_t close = picture.find('\'', i + 1);
            const std::string literal = picture.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            // A literal percent sign is doubled, or FormatDateTime would read it and the next
            // letter as a directive.
            for (const char l : literal)
                format += l == '%' ? std::string("%%") : std::string(1, l);
            i = close == std::string::npos ? picture.size() : close + 1;
            continue;
        }
        // The run is at least 1, so the loop moves forward on every pass.
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case 'd': format += run == 1 ? "%-d" : run == 2 ? "%d" : run == 3 ? "%a" : "%A"; break;
        case 'M': format += run == 1 ? "%-m" : run == 2 ? "%m" : run == 3 ? "%b" : "%B"; break;
        case 'y': format += run <= 2 ? "%y" : "%Y"; break;
        case 'h': format += run == 1 ? "%-I" : "%I"; break;
        case 'H': format += run == 1 ? "%-H" : "%H"; break;
        case 'm': format += run == 1 ? "%-M" : "%M"; break;
        case 's': format += run == 1 ? "%-S" : "%S"; break;
        case 't': format += "%p"; break;
        case 'g': break;   // the era: not shown in a short date here
        case '%': format += std::string(run * 2, '%'); break;
        // Separators such as "." or "/" and letters with no meaning here are copied in full
        // length.
        default: format += std::string(run, c); break;
        }
        i += run;
    }
    return format;
}

// Day of the week, 0 = Sunday, of a date of the Gregorian calendar.
int Weekday(int year, int month, int day)
{
    // Each offset is the shift in weekdays the months before it add. January and February count as
    // part of the year before, so a leap day comes at that year's end. For 2024-03-01: 2024 + 506
    // - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 1 || month > 12)
        return 0;
    if (month < 3)
        --year;
    const int w = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    // The remainder takes the sign of the dividend, so a negative year could otherwise give a
    // negative index to DayName.
    return w < 0 ? w + 7 : w;
}

int DayOfYear(int year, int month, int day)
{
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // Keeps the table index in range; with no usable month the day comes back as it is.
    if (month < 1 || month > 12)
        return day;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The leap day counts only from March on: 2024-03-01 is 59 + 1 + 1 = 61, while 2023-03-01 is
    // 60.
    return before[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

// Relies on the locale constants of a name group being consecutive, so first + index picks the
// name. The index must fit englishNames, which also serves when the locale has no text; form adds
// flags to the request.
std::string Name(bool english, const char* const* englishNames, LCTYPE first, int index, LCTYPE form = 0)
{
    if (!english) {
        const std::string name = LocaleText((first + static_cast<LCTYPE>(index)) | form);
        if (!name.empty())
            return name;
    }
    return englishNames[index];
}

// Beside a day the month takes the form the language gives it there (the
// genitive: Finnish "5. maaliskuuta", not "maaliskuu"), as GetDateFormatEx does;
// abbreviations keep their one form.
std::string MonthName(int month, bool abbreviated, bool besideDay)
{
    static const char* const full[] = {"January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"};
    static const char* const shortNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 is shown as January rather than read past the tables.
    const int index = month >= 1 && month <= 12 ? month - 1 : 0;
    const LCTYPE form = besideDay ? LOCALE_RETURN_GENITIVE_NAMES : 0;
    return abbreviated ? Name(CTimeLocale(), shortNames, LOCALE_SABBREVMONTHNAME1, index)
                       : Name(CTimeLocale(), full, LOCALE_SMONTHNAME1, index, form);
}

// weekday 0 = Sunday; the locale's names start at Monday (LOCALE_SDAYNAME1).
std::string DayName(int weekday, bool abbreviated)
{
    static const char* const full[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const shortNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Turns the Sunday-first number into a Monday-first index: Sunday 0 becomes 6, Monday 1
    // becomes 0. The English tables follow the same order, so one index serves both.
    const int index = (weekday + 6) % 7;
    return abbreviated ? Name(CTimeLocale(), shortNames, LOCALE_SABBREVDAYNAME1, index)
                       : Name(CTimeLocale(), full, LOCALE_SDAYNAME1, index);
}

std::string AmPm(int hour)
{
    if (!CTimeLocale()) {
        const std::string text = LocaleText(hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
        // A locale may leave its AM and PM marks empty; the English ones then keep the two halves
        // of the day apart.
        if (!text.empty())
            return text;
    }
    return hour < 12 ? "AM" : "PM";
}

// The width is a minimum, so longer numbers are not cut. A width written in the format replaces
// the directive's default, and the "-" flag overrides both by dropping all padding: 5 with width 2
// gives "05", with "_" it gives " 5", with "-" it gives "5".
std::string Number(int value, int width, const std::string& flags, const std::string& widthText)
{
    if (!widthText.empty())
        width = std::stoi(widthText);
    std::string digits = std::to_string(value < 0 ? -value : value);
    char pad = '0';
    if (flags.find('-') != std::string::npos)
        width = 0;
    else if (flags.find('_') != std::string::npos)
        pad = ' ';
    if (value < 0)
        digits.insert(digits.begin(), '-');
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), pad);
    return digits;
}

std::string UpperAscii(std::string text)
{
    // Only a to z change. The bytes of a multi-byte UTF-8 letter are all above that range, so
    // localized names stay valid but keep their accented letters as they were.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

}  // namespace

DateTime ToLocalDateTime(std::time_t seconds)
{
    DateTime result;
    // Seconds since 1970 to 100-nanosecond units since 1601.
    const long long ticks = static_cast<long long>(seconds) * 10'000'000LL + 116'444'736'000'000'000LL;
    // Times before 1601 have no FILETIME here; they return the default DateTime, as a failed
    // conversion below does.
    if (ticks < 0)
        return result;
    // FILETIME holds the 64-bit count as two 32-bit halves, low half first.
    FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    // The null time zone stands for the one currently active on the system. The UTC step comes
    // first because the zone conversion takes a SYSTEMTIME, not a FILETIME.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return result;
    result.year = local.wYear;
    result.month = local.wMonth;
    result.day = local.wDay;
    result.hour = local.wHour;
    result.minute = local.wMinute;
    // A leap second could be reported as 60; it is held at 59 so that readers can count on 0 to
    // 59.
    result.second = local.wSecond > 59 ? 59 : local.wSecond;
    result.millisecond = 0;
    return result;
}

namespace detail {

std::string SystemDateFormat()
{
    if (!CTimeLocale()) {
        const std::string picture = LocaleText(LOCALE_SSHORTDATE);
        if (!picture.empty())
            return StrftimeOfPicture(picture);
    }
    return "%m/%d/%y";
}

std::string SystemTimeFormat()
{
    if (!CTimeLocale()) {
        const std::string picture = LocaleText(LOCALE_STIMEFORMAT);
        if (!picture.empty())
            return StrftimeOfPicture(picture);
    }
    return "%H:%M:%S";
}

std::string SystemTwelveHourFormat()
{
    if (!CTimeLocale()) {
        const std::string picture = LocaleText(LOCALE_STIMEFORMAT);
        // A picture without "t" shows no AM or PM mark, so its hours could not be told apart on a
        // twelve-hour clock; the C form below is used instead.
        if (picture.find('t') != std::string::npos)
            return StrftimeOfPicture(picture);
    }
    return "%I:%M:%S %p";
}

std::string FormatDateTime(const std::string& format, const DateTime& value)
{
    std::string out;
    // Settled once for the whole format, before any output, because the day may stand before or
    // after the month: "%B %-d" and "%-d. %B" both ask for the genitive.
    const bool besideDay = format.find("%d") != std::string::npos || format.find("%-d") != std::string::npos
        || format.find("%e") != std::string::npos || format.find("%-e") != std::string::npos;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i++];
            continue;
        }
        // A directive is read in the order flags, width, E or O modifier, letter. Since "0" is
        // taken as a flag first, "%03j" has flag "0" and width 3.
        std::size_t j = i + 1;
        std::string flags;
        while (j < format.size() && std::string_view("-_0^#").find(format[j]) != std::string_view::npos)
            flags += format[j++];
        std::string width;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            width += format[j++];
        // The modifiers ask for alternative forms that are not offered here, so "%Ey" gives the
        // same as "%y".
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            ++j;
        // The format ended before the letter came: the unfinished directive is copied as it
        // stands.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const char letter = format[j];
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = value.hour % 12 == 0 ? 12 : value.hour % 12;
        std::string piece;
        switch (letter) {
        case 'd': piece = Number(value.day, 2, flags, width); break;
        // Padded with a space unless the format has flags of its own: day 5 gives " 5" for "%e",
        // but "05" for "%0e" and "5" for "%-e".
        case 'e': piece = Number(value.day, 2, flags.empty() ? "_" : flags, width); break;
        case 'm': piece = Number(value.month, 2, flags, width); break;
        case 'Y': piece = Number(value.year, 1, flags, width); break;
        // The second remainder keeps the result in 0 to 99 for negative years too: -1 gives 99.
        case 'y': piece = Number(((value.year % 100) + 100) % 100, 2, flags, width); break;
        case 'C': piece = Number(value.year / 100, 2, flags, width); break;
        case 'H': piece = Number(value.hour, 2, flags, width); break;
        case 'k': piece = Number(value.hour, 2, flags.empty() ? "_" : flags, width); break;
        case 'I': piece = Number(hour12, 2, flags, width); break;
        case 'l': piece = Number(hour12, 2, flags.empty() ? "_" : flags, width); break;
        case 'M': piece = Number(value.minute, 2, flags, width); break;
        case 'S': piece = Number(value.second, 2, flags, width); break;
        case 'j': piece = Number(DayOfYear(value.year, value.month, value.day), 3, flags, width); break;
        // Here the week runs from Monday 1 to Sunday 7, whereas "%w" runs from Sunday 0 to
        // Saturday 6.
        case 'u': piece = Number(Weekday(value.year, value.month, value.day) == 0 ? 7 : Weekday(value.year, value.month, value.day), 1, flags, width); break;
        case 'w': piece = Number(Weekday(value.year, value.month, value.day), 1, flags, width); break;
        case 'b': case 'h': piece = MonthName(value.month, true, besideDay); break;
        case 'B': piece = MonthName(value.month, false, besideDay); break;
        case 'a': piece = DayName(Weekday(value.year, value.month, value.day), true); break;
        case 'A': piece = DayName(Weekday(value.year, value.month, value.day), false); break;
        case 'p': piece = AmPm(value.hour); break;
        // The combined directives run the formatter again on a fixed format. Flags and width are
        // not passed on, though "^" still acts on the finished piece below.
        case 'D': piece = FormatDateTime("%m/%d/%y", value); break;
        case 'F': piece = FormatDateTime("%Y-%m-%d", value); break;
        case 'T': piece = FormatDateTime("%H:%M:%S", value); break;
        case 'R': piece = FormatDateTime("%H:%M", value); break;
        // The nested format comes from a locale picture or the C fallback, and neither can contain
        // "%r", so the recursion ends after one level.
        case 'r': piece = FormatDateTime(SystemTwelveHourFormat(), value); break;
        case 'n': piece = "\n"; break;
        case 't': piece = "\t"; break;
        case '%': piece = "%"; break;
        default: piece = format.substr(i, j + 1 - i); break;   // unknown: kept as written
        }
        // Applied after the piece is built, so it works alike for names, AM and PM marks and
        // combined directives.
        if (flags.find('^') != std::string::npos)
            piece = UpperAscii(piece);
        out += piece;
        i = j + 1;
    }
    return out;
}

}  // namespace detail

}  // namespace vantor
