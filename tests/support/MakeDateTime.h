#pragma once
// A local date and time for tests, written as numbers in reading order.
#include "platform/LocalTime.h"

namespace vantor::testing {

inline vantor::DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0, int millisecond = 0)
{
    vantor::DateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.millisecond = millisecond;
    return value;
}

}  // namespace vantor::testing
