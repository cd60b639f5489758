/*
 * Appends results to a caller's string as JSON Lines records, JSON strings or CSV fields, never
 * clearing what is already there. AppendJsonRecord writes the members in a fixed order and sends
 * each text value through AppendJsonString, which copies runs of plain bytes whole and handles the
 * rest one character at a time. AppendCsvField works on its own and passes bytes that are not
 * UTF-8 through unchanged. No state is kept between calls.
 */
#include "util/ResultRecords.h"

#include <array>

namespace vantor {

namespace {

constexpr const char* kHex = "0123456789abcdef";

// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash.
constexpr auto kStandsAsItIs = [] {
    std::array<bool, 256> table{};
    // The loop stops before DEL, so DEL and the bytes from 0x80 up stay false and are handled one
    // at a time.
    for (int b = 0x20; b < 0x7F; ++b)
        table[static_cast<std::size_t>(b)] = b != '"' && b != '\\';
    return table;
}();

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    std::uint32_t least = 0;
    // The lead byte fixes the length and the least code point that needs it; C0, C1 and F5 upwards
    // start no valid sequence.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // The shifted mask keeps the lead byte's payload bits: E2 82 AC starts as 2, becomes 0x82 and
    // ends as 0x20AC.
    std::uint32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800) and surrogates (ED A0 80 gives
    // U+D800).
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendNumber(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
}

// The leading comma means another member must already be written; the key goes in unescaped.
void AppendJsonKey(std::string& out, std::string_view key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        // A run of bytes that stand as they are goes in at once.
        std::size_t plain = at;
        while (plain < text.size() && kStandsAsItIs[static_cast<unsigned char>(text[plain])])
            ++plain;
        if (plain > at) {
            out.append(text.data() + at, plain - at);
            at = plain;
            if (at == text.size())
                break;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text, at);
            if (length == 0) {
                out += "\xEF\xBF\xBD";   // U+FFFD
                // Only one byte is passed over, so the next is tried afresh: E2 82 41 gives two
                // U+FFFD and an A.
                ++at;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++at;
    }
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view text)
{
    bool quoted = false;   // a byte loop: find_first_of looks up the set once per byte
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        out.append(text);
        return;
    }
    out += '"';
    // The runs between quotes go in at once; each quote is doubled.
    std::size_t at = 0;
    // For a"b the first pass appends a" and a second quote, and the rest, b, follows after the
    // loop.
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"', at)) {
        out.append(text.data() + at, quote + 1 - at);
        out += '"';
        at = quote + 1;
    }
    out.append(text.data() + at, text.size() - at);
    out += '"';
}

void AppendJsonRecord(std::string& out, const ResultRecord& record)
{
    out += "{\"type\":";
    AppendJsonString(out, record.type);
    AppendJsonKey(out, "file");
    AppendJsonString(out, record.file);
    AppendJsonKey(out, "line");
    // A missing line is written as null, while the optional members further down are left out
    // altogether.
    if (record.line)
        AppendNumber(out, *record.line);
    else
        out += "null";
    AppendJsonKey(out, "text");
    AppendJsonString(out, record.text);
    if (record.to) {
        AppendJsonKey(out, "to");
        AppendJsonString(out, *record.to);
    }
    if (record.size) {
        AppendJsonKey(out, "size");
        AppendNumber(out, *record.size);
    }
    if (!record.modified.empty()) {
        AppendJsonKey(out, "modified");
        AppendJsonString(out, record.modified);
    }
    // Tests presence, not the value: a known false is still written.
    if (record.clashes) {
        AppendJsonKey(out, "clashes");
        out += *record.clashes ? "true" : "false";
    }
    if (!record.id.empty()) {
        AppendJsonKey(out, "id");
        AppendJsonString(out, record.id);
    }
    if (!record.option.empty()) {
        AppendJsonKey(out, "option");
        AppendJsonString(out, record.option);
    }
    // Line feeds inside texts were escaped, so this one alone ends the record.
    out += "}\n";
}

}  // namespace vantor
