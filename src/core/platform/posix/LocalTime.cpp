// Local time and the locale's formats through the C library: localtime_r,
// nl_langinfo and strftime.
#include "platform/LocalTime.h"
#include "platform/LocalTimeSystem.h"

#include <langinfo.h>

#include <array>
#include <ctime>

namespace vantor {

DateTime ToLocalDateTime(std::time_t seconds)
{
    std::tm local{};
    DateTime result;
    if (!localtime_r(&seconds, &local))
        return result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // A leap second (60) has no place in the DOS format or in the date picker.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.millisecond = 0;
    return result;
}

namespace detail {

std::string SystemDateFormat()
{
    const char* format = nl_langinfo(D_FMT);
    return format != nullptr ? format : "";
}

std::string SystemTimeFormat()
{
    const char* format = nl_langinfo(T_FMT);
    return format != nullptr ? format : "";
}

std::string SystemTwelveHourFormat()
{
    const char* format = nl_langinfo(T_FMT_AMPM);
    return format != nullptr ? format : "";
}

std::string FormatDateTime(const std::string& format, const DateTime& value)
{
    std::tm parts{};
    parts.tm_year = value.year - 1900;
    parts.tm_mon = value.month - 1;
    parts.tm_mday = value.day;
    parts.tm_hour = value.hour;
    parts.tm_min = value.minute;
    parts.tm_sec = value.second;
    // Fills the weekday and the day of the year for formats that name them;
    // timegm keeps the fields as they are (no time zone, no daylight saving).
    std::tm normalised = parts;
    if (timegm(&normalised) != static_cast<std::time_t>(-1)) {
        parts.tm_wday = normalised.tm_wday;
        parts.tm_yday = normalised.tm_yday;
    }
    std::array<char, 256> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format.c_str(), &parts);
    return std::string(buffer.data(), length);
}

}  // namespace detail

}  // namespace vantor
