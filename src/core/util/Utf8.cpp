#include "util/Utf8.h"

#include <algorithm>
#include <cstring>

#include "util/ByteScan.h"
#include "util/ByteVectors.h"

namespace vantor {

namespace {

// How many of the sixteen bytes at p (p[-1] readable, and p a character's start)
// are whole ASCII and two-byte characters: 16, or 15 when the last byte begins a
// character; 0 when they hold anything else.
inline std::size_t TwoByteRun16(const unsigned char* p)
{
    Bytes16 bytes;
    Bytes16 before;
    std::memcpy(&bytes, p, 16);
    std::memcpy(&before, p - 1, 16);
    const auto lead = (Bytes16)((bytes >= 0xC2) & (bytes <= 0xDF));
    const auto trail = (Bytes16)((bytes & 0xC0) == 0x80);
    // A two-byte lead byte is never the end of a character, so before[0] is none.
    const auto afterLead = (Bytes16)((before >= 0xC2) & (before <= 0xDF));
    const auto bad = (Bytes16)(((bytes >= 0x80) & ~lead & ~trail) | (trail ^ afterLead));
    if (ByteMask(bad) != 0)
        return 0;
    return 16 - (ByteMask(lead) >> 15);
}

}  // namespace

int DecodeUtf8Character(const unsigned char* p, std::size_t available, char32_t& character)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        character = b0;
        return 1;
    }
    int length;
    unsigned char low = 0x80;    // bounds of the second byte
    unsigned char high = 0xBF;
    char32_t value;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0Fu;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;   // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07u;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;   // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available)
            return 0;
        const unsigned char b = p[i];
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (b < lo || b > hi)
            return -i;
        value = (value << 6) | (b & 0x3Fu);
    }
    character = value;
    return length;
}

std::size_t EncodeUtf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::size_t ValidUtf8Prefix(const unsigned char* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 64) {
            const std::size_t ascii = AsciiRunOf64(reinterpret_cast<const char*>(p + i), n - i);
            if (ascii > 0) {
                i += ascii;
                continue;
            }
        }
        if (i > 0) {
            // Text with letters beyond ASCII: runs of sixteen bytes, eight at most
            // before looking for plain ASCII again.
            int runs = 0;
            for (std::size_t run = 0; runs < 8 && n - i >= 16 && (run = TwoByteRun16(p + i)) > 0; ++runs)
                i += run;
            if (runs > 0)
                continue;
        } else if (n >= 16 && IsAscii16(p)) {
            i = 16;
            continue;
        }
        // Up to the next sixteen bytes one character at a time; the common
        // characters (ASCII and two bytes) without a call.
        const std::size_t stop = std::min(n, i + 16);
        while (i < stop) {
            const unsigned char b = p[i];
            if (b < 0x80) {
                ++i;
                continue;
            }
            if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0u) == 0x80u) {
                i += 2;
                continue;
            }
            char32_t c;
            const int used = DecodeUtf8Character(p + i, n - i, c);
            if (used <= 0)
                return i;
            i += static_cast<std::size_t>(used);
        }
    }
    return i;
}

bool IsValidUtf8(std::string_view text)
{
    return ValidUtf8Prefix(reinterpret_cast<const unsigned char*>(text.data()), text.size()) == text.size();
}

}  // namespace vantor
