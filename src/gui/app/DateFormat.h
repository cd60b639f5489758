#pragma once
// The display format of the date picker: the locale's short date, always with a
// four-digit year.
#include <QLocale>
#include <QString>

// The format with every year field ("y", "yy", "yyy") written as "yyyy"; text in
// single quotes is literal and stays as it is. Day, month and their order stay.
QString WithFourDigitYear(const QString& format);
// The locale's short date format with a four-digit year ("M/d/yy" -> "M/d/yyyy").
QString PickerDateFormat(const QLocale& locale);
