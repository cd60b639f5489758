#pragma once
// What LocalTime asks of the operating system (platform/posix, platform/windows):
// the locale's formats in strftime form and the formatting itself. Used by
// platform/LocalTime.cpp only.
#include <string>

#include "platform/LocalTime.h"

namespace vantor::detail {

// The locale's date format (D_FMT), time format (T_FMT) and twelve-hour time
// format (T_FMT_AMPM, which "%r" stands for), as strftime formats.
std::string SystemDateFormat();
std::string SystemTimeFormat();
std::string SystemTwelveHourFormat();

// The value in the format (strftime conversions, the "-" flag included) under
// the locale's names of months, days and AM/PM.
std::string FormatDateTime(const std::string& format, const DateTime& value);

}  // namespace vantor::detail
