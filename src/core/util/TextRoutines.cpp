/*
 * Lowers letters in UTF-8 text byte by byte and parses signed 32-bit integers, all without asking
 * the C locale. Both lower-case functions change a copy whose length stays the same, since one
 * byte is replaced by one byte. TryParseInt32 does the parsing and tells of failure by its result;
 * ParseInt32OrThrow calls it and turns that failure into an exception.
 */
#include "util/TextRoutines.h"

#include "util/Errors.h"

namespace vantor {

std::string LowerCaseNordic(std::string_view text)
{
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result[i]);
        if (byte >= 'A' && byte <= 'Z') {
            result[i] = static_cast<char>(byte + 32);
        } else if (byte == 0xC3 && i + 1 < result.size()) {
            // Å, Ä, Ö and Ü are C3 85, C3 84, C3 96 and C3 9C in UTF-8; their small
            // letters are 32 above in the second byte.
            const auto second = static_cast<unsigned char>(result[i + 1]);
            if (second == 0x85 || second == 0x84 || second == 0x96 || second == 0x9C)
                result[i + 1] = static_cast<char>(second + 32);
            // A byte outside 80..BF does not belong to the C3 before it, so it gets its own round:
            // C3 41 becomes C3 61.
            if ((second & 0xC0u) == 0x80u)
                ++i;   // the second byte of a character; it starts none
        }
    }
    return result;
}

std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return result;
}

bool TryParseInt32(const std::string& text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    // A sign or prefix with no digit after it, such as "-" or "0x", fails here too.
    if (i >= text.size())
        return false;

    // The magnitude may reach 2^31 only for a negative number.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // "2147483648" stands at 214748364 before its last digit and then reaches 2147483648: over
        // the limit without a sign, accepted after "-". Checking after every digit keeps the
        // 64-bit product far from overflow.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }

    // The caller's value is written only on success.
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::int32_t ParseInt32OrThrow(const std::string& text)
{
    std::int32_t value = 0;
    if (!TryParseInt32(text, value))
        throw ConvertError::notAnInteger(text);
    return value;
}

}  // namespace vantor
