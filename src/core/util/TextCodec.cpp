/*
 * Converts file bytes to UTF-8 and back for four encodings, and cuts encoded text into units for
 * comparison. TextDecoder takes its input in blocks: decode hands each block to the routine for
 * the encoding, and the UTF-8 and UTF-16 routines first use up what the previous block left in
 * held_ and leadSurrogate_, then store their own unfinished tail there. finish has to follow the
 * last block, as it turns such a leftover into U+FFFD. EncodeText and DecodeUnits take whole texts
 * and keep no state between calls. Both directions of Windows-1252 share one lookup table.
 */
#include "util/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "util/ByteVectors.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

// Units of bytes that do not decode: above Unicode, so they equal no character.
constexpr char32_t kUndecodedBase = 0x110000;

// Writes U+FFFD as its three UTF-8 bytes and returns the position after them. One bad input byte
// can thus grow to three, which is within the factor in MaxOutput.
inline char* PutReplacement(char* out)
{
    out[0] = '\xEF';
    out[1] = '\xBF';
    out[2] = '\xBD';
    return out + 3;
}

// The characters of the bytes 0x80 to 0x9F in Windows-1252; the other bytes are
// the characters of the same value. The five bytes Windows-1252 leaves unassigned
// (81, 8D, 8F, 90, 9D) are the C1 controls of the same value.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Windows-1252, each byte with its character and that character's UTF-8 form.
struct Windows1252Table {
    std::array<char32_t, 256> character{};
    // Four bytes for each entry, though no character here needs more than three, so that the
    // decoder can copy a fixed size.
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<unsigned char, 256> utf8Length{};

    Windows1252Table()
    {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            // Byte 0x80 becomes U+20AC with three UTF-8 bytes; 0xE9 keeps its value and gets two,
            // C3 A9.
            const char32_t value = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80]
                                                                : static_cast<char32_t>(byte);
            character[byte] = value;
            utf8Length[byte] = static_cast<unsigned char>(EncodeUtf8(value, utf8[byte].data()));
        }
    }
};

const Windows1252Table& Table1252()
{
    // Built on the first call; the language makes this initialisation happen once even when
    // threads arrive together.
    static const Windows1252Table table;
    return table;
}

}  // namespace

std::size_t TextDecoder::decode(const char* in, std::size_t n, char* out, std::size_t knownValid)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    // The shortcut needs an empty hold, because a held start must first be completed from this
    // block. The copied part has to end between characters, since the rest is decoded as a fresh
    // start.
    if (encoding_ == TextEncoding::Utf8 && heldCount_ == 0 && knownValid > 0) {
        const std::size_t copied = std::min(knownValid, n);
        std::memcpy(out, in, copied);
        return copied + decodeUtf8(bytes + copied, n - copied, out + copied);
    }
    switch (encoding_) {
    case TextEncoding::Utf8: return decodeUtf8(bytes, n, out);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return decodeUtf16(bytes, n, out);
    case TextEncoding::Windows1252: return decodeWindows1252(bytes, n, out);
    }
    return 0;
}

std::size_t TextDecoder::finish(char* out)
{
    char* o = out;
    // Both can be pending in UTF-16, when a lead surrogate is followed by a single odd byte; that
    // gives two U+FFFD. The resets below leave the decoder ready for new input.
    if (heldCount_ > 0)
        o = PutReplacement(o);
    if (leadSurrogate_ != 0)
        o = PutReplacement(o);
    heldCount_ = 0;
    leadSurrogate_ = 0;
    return static_cast<std::size_t>(o - out);
}

std::size_t TextDecoder::decodeUtf8(const unsigned char* in, std::size_t n, char* out)
{
    char* o = out;
    std::size_t i = 0;
    if (heldCount_ > 0) {
        // Complete the held start of a character with the first bytes of this block.
        unsigned char joined[4];
        std::memcpy(joined, held_, heldCount_);
        std::size_t length = heldCount_;
        std::size_t taken = 0;
        for (;;) {
            // The block ended before the character did, so the longer start is held again and
            // nothing is written: with E2 held, a block of just 82 leaves E2 82 held.
            if (taken == n) {
                std::memcpy(held_, joined, length);
                heldCount_ = length;
                return 0;
            }
            joined[length++] = in[taken++];
            char32_t c;
            // The result is the character's length when it is whole, 0 while the bytes are only a
            // valid start, and negative when they are broken.
            const int used = DecodeUtf8Character(joined, length, c);
            if (used == 0)
                continue;
            heldCount_ = 0;
            if (used > 0) {
                std::memcpy(o, joined, length);
                o += length;
                i = taken;
            } else {
                // The held bytes were a valid start, so only the byte just added
                // broke it; that byte is decoded again on its own.
                o = PutReplacement(o);
                i = taken - 1;
            }
            break;
        }
    }
    while (i < n) {
        // Valid UTF-8 passes through as it is.
        const std::size_t valid = ValidUtf8Prefix(in + i, n - i);
        std::memcpy(o, in + i, valid);
        o += valid;
        i += valid;
        if (i == n)
            break;
        char32_t c;
        const int used = DecodeUtf8Character(in + i, n - i, c);
        // An unfinished character at the end of the block waits for the next one; as a proper
        // start it is at most three bytes and fits held_.
        if (used == 0) {
            heldCount_ = n - i;
            std::memcpy(held_, in + i, heldCount_);
            break;
        }
        o = PutReplacement(o);
        // A negative result counts the bytes of the broken sequence, which together become one
        // U+FFFD.
        i += static_cast<std::size_t>(-used);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t TextDecoder::decodeUtf16(const unsigned char* in, std::size_t n, char* out)
{
    const bool little = encoding_ == TextEncoding::Utf16LE;
    char* o = out;
    // Takes one code unit and pairs surrogates across calls through leadSurrogate_. D83D is only
    // stored; DE00 after it gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    const auto put = [&](char16_t unit) {
        if (leadSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                const char32_t c = 0x10000 + ((static_cast<char32_t>(leadSurrogate_) - 0xD800) << 10)
                    + (static_cast<char32_t>(unit) - 0xDC00);
                o += EncodeUtf8(c, o);
                leadSurrogate_ = 0;
                return;
            }
            // The waiting lead has no trail and is replaced, but the current unit is still handled
            // below, where it may itself become the new lead.
            o = PutReplacement(o);
            leadSurrogate_ = 0;
        }
        if (unit < 0x80)
            *o++ = static_cast<char>(unit);
        else if (unit >= 0xD800 && unit <= 0xDBFF)
            leadSurrogate_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            o = PutReplacement(o);
        else
            o += EncodeUtf8(unit, o);
    };
    const auto unitOf = [little](unsigned char first, unsigned char second) {
        return static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    std::size_t i = 0;
    // A unit was split between blocks: the held byte comes first in the stream, and from here on
    // units start at offset 1.
    if (heldCount_ == 1 && n > 0) {
        put(unitOf(held_[0], in[0]));
        heldCount_ = 0;
        i = 1;
    }
    // Eight code units at a time while they are all below U+0800 (ASCII and the
    // two-byte characters): each is written without a branch.
    const std::uint64_t notAscii = little ? 0xFF80FF80FF80FF80ull : 0x80FF80FF80FF80FFull;
    const std::uint64_t notShort = little ? 0xF800F800F800F800ull : 0x00F800F800F800F8ull;
    const std::size_t low = little ? 0 : 1;   // the byte of an ASCII unit that holds it
    while (i + 1 < n) {
        // A waiting lead surrogate must go through put, which alone pairs or replaces it, so the
        // block path is closed until then.
        if (leadSurrogate_ == 0 && n - i >= 16) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, in + i, 8);
            std::memcpy(&b, in + i + 8, 8);
            if (((a | b) & notAscii) == 0) {
                for (std::size_t k = 0; k < 8; ++k)
                    o[k] = static_cast<char>(in[i + 2 * k + low]);
                o += 8;
                i += 16;
                continue;
            }
            if (((a | b) & notShort) == 0) {
                for (std::size_t k = 0; k < 8; ++k) {
                    const unsigned unit = unitOf(in[i + 2 * k], in[i + 2 * k + 1]);
                    const bool two = unit >= 0x80;
                    // Two bytes are written each time, but an ASCII unit advances o by one, so its
                    // spare byte is overwritten by later output or left beyond the returned
                    // length. 0xE9 gives C3 A9.
                    o[0] = static_cast<char>(two ? 0xC0 | (unit >> 6) : unit);
                    o[1] = static_cast<char>(0x80 | (unit & 0x3F));
                    o += 1 + static_cast<int>(two);
                }
                i += 16;
                continue;
            }
        }
        put(unitOf(in[i], in[i + 1]));
        i += 2;
    }
    // An odd last byte is half a unit and waits for the next block.
    if (i < n) {
        held_[0] = in[i];
        heldCount_ = 1;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t TextDecoder::decodeWindows1252(const unsigned char* in, std::size_t n, char* out)
{
    const Windows1252Table& table = Table1252();
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 16 && IsAscii16(in + i)) {
            std::memcpy(o, in + i, 16);
            o += 16;
            i += 16;
            continue;
        }
        const unsigned char b = in[i++];
        const std::size_t length = table.utf8Length[b];
        // Copies all four bytes whatever the length and advances by the real length only. The
        // bytes written too far stay within the extra room of MaxOutput.
        std::memcpy(o, table.utf8[b].data(), 4);
        o += length;
    }
    return static_cast<std::size_t>(o - out);
}

char32_t Windows1252ToUnicode(unsigned char byte)
{
    return Table1252().character[byte];
}

int UnicodeToWindows1252(char32_t character)
{
    if (character < 0x80)
        return static_cast<int>(character);
    const Windows1252Table& table = Table1252();
    // A linear search of the upper half: U+20AC gives 0x80, while U+0080 gives -1 because that
    // byte stands for another character.
    for (int byte = 0x80; byte < 256; ++byte)
        if (table.character[static_cast<std::size_t>(byte)] == character)
            return byte;
    return -1;
}

bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out)
{
    // Checking everything first means the decoding step below always moves forward; a negative
    // result would send i backwards.
    if (!IsValidUtf8(utf8))
        return false;
    if (encoding == TextEncoding::Utf8) {
        out.append(utf8);
        return true;
    }
    // Collected apart from out, so that a character without a byte found halfway leaves out
    // untouched.
    std::string encoded;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        i += static_cast<std::size_t>(DecodeUtf8Character(p + i, utf8.size() - i, c));
        if (encoding == TextEncoding::Windows1252) {
            const int byte = UnicodeToWindows1252(c);
            if (byte < 0)
                return false;
            encoded.push_back(static_cast<char>(byte));
            continue;
        }
        const auto putUnit = [&](char32_t unit) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            if (encoding == TextEncoding::Utf16LE)
                encoded.append({low, high});
            else
                encoded.append({high, low});
        };
        // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and
        // lower ten DE00.
        if (c >= 0x10000) {
            putUnit(0xD800 + ((c - 0x10000) >> 10));
            putUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            putUnit(c);
        }
    }
    out.append(encoded);
    return true;
}

// Cuts the text into units and notes where each starts, so unit k covers the bytes from offsets[k]
// up to offsets[k + 1].
void DecodeUnits(std::string_view encoded, TextEncoding encoding, TextUnits& out)
{
    out.units.clear();
    out.offsets.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(encoded.data());
    const std::size_t n = encoded.size();
    const auto add = [&](char32_t unit, std::size_t offset) {
        out.units.push_back(unit);
        out.offsets.push_back(offset);
    };
    switch (encoding) {
    case TextEncoding::Utf8:
        for (std::size_t i = 0; i < n;) {
            char32_t c;
            const int used = DecodeUtf8Character(p + i, n - i, c);
            if (used > 0) {
                add(c, i);
                i += static_cast<std::size_t>(used);
            } else {
                // One unit stands for the whole bad sequence, valued by its first byte: FF becomes
                // 0x1100FF. An unfinished tail is taken to the end of the text.
                add(kUndecodedBase + p[i], i);
                i += used == 0 ? n - i : static_cast<std::size_t>(-used);
            }
        }
        break;
    case TextEncoding::Windows1252:
        for (std::size_t i = 0; i < n; ++i)
            add(Windows1252ToUnicode(p[i]), i);
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool little = encoding == TextEncoding::Utf16LE;
        // Reads two bytes, so the caller must have checked that i + 1 is below n.
        const auto unitAt = [&](std::size_t i) -> char32_t {
            return little ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1];
        };
        std::size_t i = 0;
        for (; i + 1 < n;) {
            const char32_t unit = unitAt(i);
            // A lead surrogate is paired only when both bytes of the next unit exist; otherwise it
            // falls through as a lone one.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < n) {
                const char32_t trail = unitAt(i + 2);
                if (trail >= 0xDC00 && trail <= 0xDFFF) {
                    add(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00), i);
                    i += 4;
                    continue;
                }
            }
            // A lone surrogate is moved above Unicode, D800 to 0x11D800.
            add(unit >= 0xD800 && unit <= 0xDFFF ? kUndecodedBase + unit : unit, i);
            i += 2;
        }
        // The further 0x10000 keeps an odd last byte apart from the values of lone surrogates.
        if (i < n)
            add(kUndecodedBase + 0x10000 + p[i], i);
        break;
    }
    }
    // The closing offset gives the last unit its end; empty text yields no units and the single
    // offset 0.
    out.offsets.push_back(n);
}

std::vector<char32_t> CharactersOf(std::string_view utf8)
{
    TextUnits units;
    DecodeUnits(utf8, TextEncoding::Utf8, units);
    // A member of a local is not moved implicitly on return, so without std::move the vector would
    // be copied.
    return std::move(units.units);
}

}  // namespace vantor
