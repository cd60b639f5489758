#pragma once
// The display format of the date picker: the locale's short date, always with a
// four-digit year.
#include <QLocale>
#include <QString>

#include <string>

// The format with every year field ("y", "yy", "yyy") written as "yyyy"; text in
// single quotes is literal and stays as it is. Day, month and their order stay.
QString WithFourDigitYear(const QString& format);
// The locale's short date format with a four-digit year ("M/d/yy" -> "M/d/yyyy").
QString PickerDateFormat(const QLocale& locale);

// A strftime date format as a Qt date format ("%-d.%-m.%Y" -> "d.M.yyyy"); empty
// for a conversion that has no Qt form.
QString QtDateFormatOf(const std::string& strftimeFormat);
// The date picker's format: when the C library runs in this locale, the format of
// the date listing (the C library's short date, vantor::ShortDateFormat), so that
// the picker and the listing write a date alike; otherwise PickerDateFormat.
QString ProgramDateFormat(const QLocale& locale);
