/*
 * Works out the Qt format in which the date picker shows a date. ProgramDateFormat compares the C
 * library's time locale with the given one; when they agree, it has QtDateFormatOf translate the
 * library's strftime format. If they differ, or the translation does not hold exactly one
 * four-digit year, it falls back on PickerDateFormat, which sends Qt's own short format through
 * WithFourDigitYear.
 */
#include "app/DateFormat.h"

#include <clocale>
#include <cstring>

#include "platform/LocalTime.h"

QString WithFourDigitYear(const QString& format)
{
    QString result;
    result.reserve(format.size() + 2);
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;   // "''" is a quote character: two toggles leave it as it was
            result += c;
            ++i;
            continue;
        }
        if (quoted || c != QLatin1Char('y')) {
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
            ++run;
        // The run is replaced as a whole, so "yy" gives one year field and not two.
        result += run == 4 ? format.mid(i, run) : QStringLiteral("yyyy");
        i += run;
    }
    return result;
}

QString PickerDateFormat(const QLocale& locale)
{
    return WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

namespace {

// Literal text of a Qt format: quoted where it holds letters or a quote.
QString QtLiteral(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && !c.isLetter() && c != QLatin1Char('\'');
    if (plain)
        return text;
    // Unquoted letters would be read as date fields. Inside the quotes a quote is doubled: o'clock
    // becomes 'o''clock'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QString QtDateFormatOf(const std::string& strftimeFormat)
{
    QString result;
    std::string literal;   // in the locale's encoding, as the C library gives it
    // Bytes are gathered until the next field because a character of the locale's encoding may
    // take several of them; decoding them singly would break it. Flushing before each field keeps
    // text and fields in order.
    const auto flush = [&] {
        result += QtLiteral(QString::fromLocal8Bit(literal.data(), static_cast<qsizetype>(literal.size())));
        literal.clear();
    };
    std::size_t i = 0;
    while (i < strftimeFormat.size()) {
        if (strftimeFormat[i] != '%') {
            literal += strftimeFormat[i++];
            continue;
        }
        std::size_t j = i + 1;
        std::string flags;
        while (j < strftimeFormat.size() && std::strchr("-_0^#", strftimeFormat[j]) != nullptr)
            flags += strftimeFormat[j++];
        if (j >= strftimeFormat.size())
            return QString();
        const char letter = strftimeFormat[j];
        i = j + 1;
        if (letter == '%') {
            literal += '%';
            continue;
        }
        const bool unpadded = flags.find('-') != std::string::npos;
        QString field;
        switch (letter) {
        case 'd': field = unpadded ? QStringLiteral("d") : QStringLiteral("dd"); break;
        case 'e': field = QStringLiteral("d"); break;
        case 'm': field = unpadded ? QStringLiteral("M") : QStringLiteral("MM"); break;
        case 'Y':
        // The two-digit year is widened here as well, so "%d.%m.%y" becomes "dd.MM.yyyy".
        case 'y': field = QStringLiteral("yyyy"); break;
        case 'b':
        case 'h': field = QStringLiteral("MMM"); break;
        case 'B': field = QStringLiteral("MMMM"); break;
        case 'a': field = QStringLiteral("ddd"); break;
        case 'A': field = QStringLiteral("dddd"); break;
        default: return QString();   // widths, E/O forms, eras: no Qt form
        }
        flush();
        result += field;
    }
    flush();
    return result;
}

QString ProgramDateFormat(const QLocale& locale)
{
    // A null second argument only asks for the current setting and changes nothing.
    const char* time = std::setlocale(LC_TIME, nullptr);
    if (time == nullptr || std::strcmp(time, "C") == 0 || std::strcmp(time, "POSIX") == 0
        || std::strncmp(time, "C.", 2) == 0)
        return PickerDateFormat(locale);
    // A name such as "fi_FI.UTF-8" is reduced to language and territory, so the encoding plays no
    // part in the comparison.
    const QLocale library(QString::fromLatin1(time));
    if (library.language() != locale.language() || library.territory() != locale.territory())
        return PickerDateFormat(locale);
    const QString format = QtDateFormatOf(vantor::ShortDateFormat());
    // An untranslatable format comes back empty, counts zero years and takes this way out too.
    if (format.count(QStringLiteral("yyyy")) != 1)
        return PickerDateFormat(locale);
    return format;
}
