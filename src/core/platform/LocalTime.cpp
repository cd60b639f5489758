#include "platform/LocalTime.h"
#include "platform/LocalTimeSystem.h"

#include <cctype>
#include <vector>

namespace vantor {

namespace {

// Formats forced by tests instead of the locale's; empty means "use the locale".
std::string g_forcedDateFormat;
std::string g_forcedTimeFormat;

// One piece of a strftime format: literal text, or a conversion with its flags,
// width and E/O modifier kept apart so that the rules below can change them.
struct FormatPiece {
    bool conversion = false;
    std::string text;       // the literal text (conversion == false)
    std::string flags;      // "-", "_", "0", "^", "#"
    std::string width;
    char modifier = 0;      // 'E' or 'O'
    char letter = 0;          // the conversion letter
};

std::vector<FormatPiece> SplitFormat(const std::string& format)
{
    std::vector<FormatPiece> pieces;
    auto appendLiteral = [&pieces](const std::string& text) {
        if (!pieces.empty() && !pieces.back().conversion)
            pieces.back().text += text;
        else
            pieces.push_back(FormatPiece{false, text, {}, {}, 0, 0});
    };
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            appendLiteral(std::string(1, format[i]));
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        FormatPiece piece;
        piece.conversion = true;
        while (j < format.size() && std::string_view("-_0^#").find(format[j]) != std::string_view::npos)
            piece.flags += format[j++];
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            piece.width += format[j++];
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            piece.modifier = format[j++];
        if (j >= format.size()) {
            appendLiteral(format.substr(i));
            break;
        }
        piece.letter = format[j];
        if (piece.letter == '%') {
            appendLiteral("%%");
        } else {
            pieces.push_back(piece);
        }
        i = j + 1;
    }
    return pieces;
}

std::string JoinFormat(const std::vector<FormatPiece>& pieces)
{
    std::string format;
    for (const FormatPiece& piece : pieces) {
        if (!piece.conversion) {
            format += piece.text;
            continue;
        }
        format += '%';
        format += piece.flags;
        format += piece.width;
        if (piece.modifier)
            format += piece.modifier;
        format += piece.letter;
    }
    return format;
}

// Replaces the composite conversions by their parts so that the rules see single fields.
std::string ExpandComposites(const std::string& format)
{
    std::string expanded;
    for (const FormatPiece& piece : SplitFormat(format)) {
        if (piece.conversion && piece.flags.empty() && piece.width.empty() && !piece.modifier) {
            switch (piece.letter) {
            case 'D': expanded += "%m/%d/%y"; continue;
            case 'F': expanded += "%Y-%m-%d"; continue;
            case 'T': expanded += "%H:%M:%S"; continue;
            case 'R': expanded += "%H:%M"; continue;
            case 'r': {
                const std::string ampm = detail::SystemTwelveHourFormat();
                expanded += !ampm.empty() ? ampm : "%I:%M:%S %p";
                continue;
            }
            default: break;
            }
        }
        expanded += JoinFormat({piece});
    }
    return expanded;
}

std::string LocaleDateFormat()
{
    if (!g_forcedDateFormat.empty())
        return g_forcedDateFormat;
    const std::string format = detail::SystemDateFormat();
    return !format.empty() ? format : "%m/%d/%y";
}

std::string LocaleTimeFormat()
{
    if (!g_forcedTimeFormat.empty())
        return g_forcedTimeFormat;
    const std::string format = detail::SystemTimeFormat();
    return !format.empty() ? format : "%H:%M:%S";
}

}  // namespace

std::optional<std::uint32_t> ToDosDateTime(const DateTime& local)
{
    if (local.year < 1980 || local.year > 2107)
        return std::nullopt;
    if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31
        || local.hour < 0 || local.hour > 23 || local.minute < 0 || local.minute > 59
        || local.second < 0 || local.second > 59)
        return std::nullopt;
    const std::uint32_t date = (static_cast<std::uint32_t>(local.year - 1980) << 9)
        | (static_cast<std::uint32_t>(local.month) << 5) | static_cast<std::uint32_t>(local.day);
    const std::uint32_t time = (static_cast<std::uint32_t>(local.hour) << 11)
        | (static_cast<std::uint32_t>(local.minute) << 5) | static_cast<std::uint32_t>(local.second / 2);
    return (date << 16) | time;
}

DateTime FromDosDateTime(std::uint32_t dosDateTime)
{
    const std::uint32_t date = dosDateTime >> 16;
    const std::uint32_t time = dosDateTime & 0xFFFFu;
    DateTime value;
    value.year = 1980 + static_cast<int>(date >> 9);
    value.month = static_cast<int>((date >> 5) & 0x0Fu);
    value.day = static_cast<int>(date & 0x1Fu);
    value.hour = static_cast<int>(time >> 11);
    value.minute = static_cast<int>((time >> 5) & 0x3Fu);
    value.second = static_cast<int>(time & 0x1Fu) * 2;
    value.millisecond = 0;
    return value;
}

// The short date is the locale's D_FMT with two rules that give the forms users
// know from their desktops:
//  - a two-digit year (%y) is widened to four digits (%Y), so years never read
//    ambiguously (C and en_US: 03/05/2004);
//  - in a day-first format whose fields are separated by dots (fi_FI, de_DE:
//    %d.%m.%Y) the day and the month lose their leading zeros: 5.3.2004.
// Other formats (en_GB 05/03/2004, ISO 2004-03-05) stay as strftime gives them.
std::string ShortDateFormat()
{
    std::vector<FormatPiece> pieces = SplitFormat(ExpandComposites(LocaleDateFormat()));
    bool dayFirstDotted = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].conversion)
            continue;
        const char letter = pieces[i].letter;
        if (letter == 'd' || letter == 'e')
            dayFirstDotted = i + 1 < pieces.size() && !pieces[i + 1].conversion
                && pieces[i + 1].text == ".";
        if (letter == 'd' || letter == 'e' || letter == 'm' || letter == 'b' || letter == 'B' || letter == 'h'
            || letter == 'Y' || letter == 'y')
            break;  // the first field of the date decides the order
    }
    for (FormatPiece& piece : pieces) {
        if (!piece.conversion)
            continue;
        if (piece.letter == 'y' && piece.flags.empty() && piece.width.empty())
            piece.letter = 'Y';
        if (dayFirstDotted && (piece.letter == 'd' || piece.letter == 'e' || piece.letter == 'm'))
            piece.flags = "-";
    }
    return JoinFormat(pieces);
}

// The long time is the locale's T_FMT (%T and %r spelt out) with one rule: when it
// begins with the hour followed by ":" or ".", the hour loses its leading zero
// (9:07:02, 9.07.02, 9:07:02 AM); minutes and seconds keep two digits.
std::string LongTimeFormat()
{
    std::vector<FormatPiece> pieces = SplitFormat(ExpandComposites(LocaleTimeFormat()));
    if (pieces.size() >= 2 && pieces[0].conversion && !pieces[1].conversion
        && (pieces[0].letter == 'H' || pieces[0].letter == 'I' || pieces[0].letter == 'k' || pieces[0].letter == 'l')
        && !pieces[1].text.empty() && (pieces[1].text[0] == ':' || pieces[1].text[0] == '.')) {
        pieces[0].flags = "-";
    }
    return JoinFormat(pieces);
}

std::string ShortDateText(const DateTime& value)
{
    return detail::FormatDateTime(ShortDateFormat(), value);
}

std::string LongTimeText(const DateTime& value)
{
    return detail::FormatDateTime(LongTimeFormat(), value);
}

void SetDateTimeFormatsForTesting(const std::string& dateFormat, const std::string& timeFormat)
{
    g_forcedDateFormat = dateFormat;
    g_forcedTimeFormat = timeFormat;
}

}  // namespace vantor
