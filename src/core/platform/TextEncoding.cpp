/*
 * Finds out how text is encoded, converts it to UTF-8 and back, and folds its case. DetectEncoding
 * judges a sample; TextDecoder then converts block by block, keeping a cut character or a lead
 * surrogate for the next block until finish() ends the text. DecodeUtf8Character sets the rules
 * for malformed UTF-8, and the decoder, the folding and DecodeUnits all act on its result: a
 * length, 0 for a character cut short, or minus the number of bad bytes. Lower case, title case,
 * folding beyond ASCII and the Windows-1252 table come from ICU.
 */
#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include "util/ByteScan.h"
#include "util/ByteVectors.h"

namespace vantor {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Units of bytes that do not decode: above Unicode, so they equal no character.
constexpr char32_t kUndecodedBase = 0x110000;

inline bool IsAscii16(const unsigned char* p)
{
    // ASCII bytes have their top bit clear, so one test of both halves finds a single byte of 0x80
    // or more. Copying with memcpy allows p to have any alignment.
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return ((a | b) & 0x8080808080808080ull) == 0;
}

// How many of the sixteen bytes at p (p[-1] readable, and p a character's start)
// are whole ASCII and two-byte characters: 16, or 15 when the last byte begins a
// character; 0 when they hold anything else.
inline std::size_t TwoByteRun16(const unsigned char* p)
{
    Bytes16 bytes;
    Bytes16 before;
    std::memcpy(&bytes, p, 16);
    // Loaded one byte earlier, so before[k] is the byte in front of bytes[k]. This is why p[-1]
    // must be readable.
    std::memcpy(&before, p - 1, 16);
    const auto lead = (Bytes16)((bytes >= 0xC2) & (bytes <= 0xDF));
    const auto trail = (Bytes16)((bytes & 0xC0) == 0x80);
    // A two-byte lead byte is never the end of a character, so before[0] is none.
    const auto afterLead = (Bytes16)((before >= 0xC2) & (before <= 0xDF));
    // The XOR flags a trail byte with no lead in front of it as well as a lead followed by
    // something else. The first part flags bytes that are neither, such as 0xE2, which starts a
    // three-byte character.
    const auto bad = (Bytes16)(((bytes >= 0x80) & ~lead & ~trail) | (trail ^ afterLead));
    if (ByteMask(bad) != 0)
        return 0;
    // A lead in the last place has its trail outside the sixteen bytes. Leaving it out lets the
    // next run begin at a character's start.
    return 16 - (ByteMask(lead) >> 15);
}

inline char* PutReplacement(char* out)
{
    out[0] = '\xEF';
    out[1] = '\xBF';
    out[2] = '\xBD';
    return out + 3;
}

// Windows-1252 as ICU's converter gives it, each byte with its UTF-8 form.
struct Windows1252Table {
    std::array<char32_t, 256> character{};
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<unsigned char, 256> utf8Length{};

    Windows1252Table()
    {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open("windows-1252", &status);
        for (int byte = 0; byte < 256; ++byte) {
            char32_t value = static_cast<char32_t>(byte);   // ISO-8859-1 if ICU lacks the table
            if (converter != nullptr && U_SUCCESS(status)) {
                const char in = static_cast<char>(byte);
                std::array<UChar, 2> buffer{};
                UErrorCode error = U_ZERO_ERROR;
                const int32_t n = ucnv_toUChars(converter, buffer.data(), 2, &in, 1, &error);
                // U+FFFD and 0x1A are what a converter puts in for a byte without a mapping. Such
                // a byte keeps its own number as its character.
                if (U_SUCCESS(error) && n == 1 && buffer[0] != 0xFFFD && buffer[0] != 0x1A)
                    value = buffer[0];
            }
            character[static_cast<std::size_t>(byte)] = value;
            // A UTF-16 unit needs three bytes at most, but each entry has four, so that the
            // decoder can copy a fixed size.
            utf8Length[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(
                EncodeUtf8(value, utf8[static_cast<std::size_t>(byte)].data()));
        }
        if (converter != nullptr)
            ucnv_close(converter);
    }
};

const Windows1252Table& Table1252()
{
    // Built at the first call; C++ runs the constructor once even when several threads arrive
    // together.
    static const Windows1252Table table;
    return table;
}

}  // namespace

int DecodeUtf8Character(const unsigned char* p, std::size_t available, char32_t& character)
{
    // Reads p[0] untested, so available must be at least 1. character is set only on success. A
    // negative result counts the bytes to skip: E2 82 41 gives -2, since 41 breaks the character
    // and is left to be read on its own.
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        character = b0;
        return 1;
    }
    int length;
    unsigned char low = 0x80;    // bounds of the second byte
    unsigned char high = 0xBF;
    char32_t value;
    // C0 and C1 could only begin overlong forms of ASCII, so the two-byte leads start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0Fu;
        // After E0 a second byte below A0 would spell a character under U+0800 in three bytes, an
        // overlong form; 90 after F0 is the same kind of bound.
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
        // Each further byte adds six bits. For C3 A9, value 3 becomes 0xC0, and 0x29 makes it
        // 0xE9.
        value = (value << 6) | (b & 0x3Fu);
    }
    character = value;
    return length;
}

std::size_t EncodeUtf8(char32_t c, char* out)
{
    // Writes one to four bytes without a terminator and does not test c, so a surrogate is encoded
    // like any other value. U+20AC gives E2 82 AC.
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
    // Takes the widest step that fits: ASCII by 64 bytes, then runs of sixteen, then single
    // characters. i stands at a character's start on every turn, as TwoByteRun16 requires.
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 64) {
            const std::size_t ascii = AsciiRunOf64(reinterpret_cast<const char*>(p + i), n - i);
            if (ascii > 0) {
                i += ascii;
                continue;
            }
        }
        // TwoByteRun16 looks at the byte before its block, so at the very front only the plain
        // ASCII test can be used.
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
        // The last character may carry i past stop, but not past n: both ways of taking a longer
        // character check the bytes that are left.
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
            // A cut character and a broken one both end the prefix. A caller that must tell them
            // apart decodes again at the returned offset.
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

TextEncoding DetectEncoding(std::string_view sample, bool wholeFile)
{
    std::size_t valid = 0;
    return DetectEncoding(sample, wholeFile, valid);
}

TextEncoding DetectEncoding(std::string_view sample, bool wholeFile, std::size_t& validUtf8)
{
    // The order of the tests matters. ASCII text in UTF-16 is also valid UTF-8, NULs included, so
    // the NUL pattern must be tried first; Windows-1252 comes last because it can be read from any
    // bytes. validUtf8 stays 0 when a mark decides or the answer is another encoding. An empty
    // sample gives Utf8.
    validUtf8 = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const std::size_t n = sample.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return TextEncoding::Utf8;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return TextEncoding::Utf16LE;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return TextEncoding::Utf16BE;

    // UTF-16 without a byte order mark: most code units are ASCII, so one half of
    // each is NUL and the other is not, always the same half. Without any NUL byte
    // neither count can be reached.
    const bool anyNul = n > 0 && std::memchr(p, 0, n) != nullptr;
    std::size_t lowFirst = 0;    // text byte, then NUL: little-endian
    std::size_t highFirst = 0;   // NUL, then text byte: big-endian
    const std::size_t units = n / 2;
    for (std::size_t i = 0; anyNul && i + 1 < n; i += 2) {
        lowFirst += static_cast<std::size_t>(p[i] != 0 && p[i + 1] == 0);
        highFirst += static_cast<std::size_t>(p[i] == 0 && p[i + 1] != 0);
    }
    // At least half of the units must show the pattern, and the opposite one at most a sixteenth
    // as often. The bytes 48 00 69 00 give 2 units and lowFirst 2, so little-endian. A single unit
    // is too little to decide on.
    if (units >= 2) {
        if (lowFirst * 2 >= units && highFirst * 16 <= lowFirst)
            return TextEncoding::Utf16LE;
        if (highFirst * 2 >= units && lowFirst * 16 <= highFirst)
            return TextEncoding::Utf16BE;
    }

    // Valid UTF-8, allowing a character cut by the end of a partial sample.
    const std::size_t valid = ValidUtf8Prefix(p, n);
    validUtf8 = valid;
    if (valid == n)
        return TextEncoding::Utf8;
    char32_t c;
    // Only the start of a character cut by the sample's end gives 0 here. In a whole file nothing
    // can follow to complete it, so the text is not taken as UTF-8. validUtf8 then leaves the cut
    // bytes out.
    if (!wholeFile && DecodeUtf8Character(p + valid, n - valid, c) == 0)
        return TextEncoding::Utf8;
    validUtf8 = 0;
    return TextEncoding::Windows1252;
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding)
{
    // A mark counts only for its own encoding: FF FE has length 0 when the encoding is Utf16BE.
    switch (encoding) {
    case TextEncoding::Utf8:
        return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    case TextEncoding::Utf16LE:
        return bytes.starts_with("\xFF\xFE") ? 2 : 0;
    case TextEncoding::Utf16BE:
        return bytes.starts_with("\xFE\xFF") ? 2 : 0;
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

std::size_t TextDecoder::decode(const char* in, std::size_t n, char* out, std::size_t knownValid)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    // knownValid counts leading bytes already found to be whole UTF-8 characters, as
    // DetectEncoding reports them, and saves a second scan. It cannot be used while a character is
    // held, because the first bytes of this block belong to that character.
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
    // Call this after the last block. What is still held can no longer be completed, so each kind
    // becomes one U+FFFD. UTF-16 can leave both an odd byte and a lead surrogate, so out needs
    // room for six bytes. Clearing both fields lets the decoder start another text.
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
        // At most three bytes are ever held, since a complete character is never reported as cut.
        // Four bytes therefore hold the longest join.
        std::memcpy(joined, held_, heldCount_);
        std::size_t length = heldCount_;
        std::size_t taken = 0;
        for (;;) {
            // The block ended with the character still open, as very small blocks can do. All
            // bytes gathered so far go back into held_, and nothing is written.
            if (taken == n) {
                std::memcpy(held_, joined, length);
                heldCount_ = length;
                return 0;
            }
            joined[length++] = in[taken++];
            char32_t c;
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
                // With E2 82 held and 41 arriving, one U+FFFD is written and i becomes 0, so that
                // 41 is decoded by the loop below.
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
        if (used == 0) {
            heldCount_ = n - i;
            std::memcpy(held_, in + i, heldCount_);
            break;
        }
        o = PutReplacement(o);
        // The bad bytes share one replacement: F0 9F 41 gives one U+FFFD for the first two bytes,
        // and then 41.
        i += static_cast<std::size_t>(-used);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t TextDecoder::decodeUtf16(const unsigned char* in, std::size_t n, char* out)
{
    const bool little = encoding_ == TextEncoding::Utf16LE;
    char* o = out;
    const auto put = [&](char16_t unit) {
        if (leadSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // Each half brings ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                const char32_t c = 0x10000 + ((static_cast<char32_t>(leadSurrogate_) - 0xD800) << 10)
                    + (static_cast<char32_t>(unit) - 0xDC00);
                o += EncodeUtf8(c, o);
                leadSurrogate_ = 0;
                return;
            }
            // The waiting lead has no partner. It is replaced first, and the new unit is then
            // handled below on its own, as it may be a lead itself.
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
    // The odd byte of the last block is the first half of a unit in either byte order. An empty
    // block leaves it held.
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
        // A waiting lead surrogate closes the fast path, because put() must see the next unit to
        // join or replace it.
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
                    o[0] = static_cast<char>(two ? 0xC0 | (unit >> 6) : unit);
                    // Written for ASCII too, where o moves on by one only and the next character
                    // overwrites it. out needs room for this extra byte.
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
    // The last byte of an odd count waits for its other half in the next block.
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
        // Always copies four bytes, which spares a branch on the length. The surplus is
        // overwritten by the next character, and after the last one out must still have room for
        // it.
        std::memcpy(o, table.utf8[b].data(), 4);
        o += length;
    }
    return static_cast<std::size_t>(o - out);
}

char32_t FoldCase(char32_t character)
{
    if (character < 0x80)
        return character >= 'A' && character <= 'Z' ? character + 32 : character;
    // Simple folding gives one character for one, so the number of characters stays the same:
    // U+00DF remains itself and does not become "ss".
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(character), U_FOLD_CASE_DEFAULT));
}

const FoldedCharacter* TwoByteFoldTable()
{
    static const std::array<FoldedCharacter, 2048> table = [] {
        std::array<FoldedCharacter, 2048> folds{};
        for (char32_t c = 0x80; c < 0x800; ++c) {
            // The index comes from the two UTF-8 bytes, so a lookup needs no decoding. The folded
            // form can have another length: U+017F folds to "s", one byte, and U+023A to U+2C65,
            // three bytes.
            FoldedCharacter& entry = folds[TwoByteFoldIndex(static_cast<unsigned char>(0xC0 | (c >> 6)),
                                                            static_cast<unsigned char>(0x80 | (c & 0x3F)))];
            entry.length = static_cast<unsigned char>(EncodeUtf8(FoldCase(c), entry.bytes));
        }
        return folds;
    }();
    return table.data();
}

std::vector<char32_t> CaseFoldVariants(char32_t folded)
{
    std::vector<char32_t> variants;
    if (folded < 0x80) {
        // ASCII: the letter's two cases, and the few characters beyond ASCII
        // that fold to one (K KELVIN SIGN to k, LONG S to s) are found below.
        if (folded >= 'a' && folded <= 'z')
            variants.push_back(folded - 32);
    }
    // The case-insensitive closure holds every character that folds alike; only
    // those whose simple folding is 'folded' are kept.
    UErrorCode status = U_ZERO_ERROR;
    // folded must itself be a folded character, or the comparison below finds nothing. For "k" the
    // closure holds K, k and U+212A, and all three are kept.
    USet* set = uset_openEmpty();
    uset_add(set, static_cast<UChar32>(folded));
    uset_closeOver(set, USET_CASE_INSENSITIVE);
    const int32_t ranges = uset_getItemCount(set);
    for (int32_t k = 0; k < ranges; ++k) {
        UChar32 start = 0;
        UChar32 end = 0;
        status = U_ZERO_ERROR;
        if (uset_getItem(set, k, &start, &end, nullptr, 0, &status) != 0)
            continue;   // a string of several characters
        for (UChar32 c = start; c <= end; ++c)
            if (FoldCase(static_cast<char32_t>(c)) == folded)
                variants.push_back(static_cast<char32_t>(c));
    }
    uset_close(set);
    // An ASCII capital was added above and comes again from the closure, so duplicates are
    // removed. The result is in ascending order.
    std::sort(variants.begin(), variants.end());
    variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    return variants;
}

std::string FoldCaseUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        char32_t c;
        const int used = DecodeUtf8Character(p + i, n - i, c);
        if (used <= 0) {
            // Malformed bytes pass through unchanged. A character cut by the end takes all that is
            // left, and a broken one its count of bad bytes; both are at least 1, so the loop
            // moves on.
            const std::size_t bad = used == 0 ? n - i : static_cast<std::size_t>(-used);
            result.append(text.substr(i, bad));
            i += bad;
            continue;
        }
        char encoded[4];
        result.append(encoded, EncodeUtf8(FoldCase(c), encoded));
        i += static_cast<std::size_t>(used);
    }
    return result;
}

namespace {

// UTF-8 to UTF-16 and back through ICU; false when the text is not valid UTF-8.
bool ToUtf16(std::string_view text, std::u16string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // UTF-16 needs no more units than UTF-8 has bytes, so the text's size plus one for ICU's
    // terminator is enough.
    out.assign(text.size() + 1, u'\0');
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                  text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
}

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    char encoded[4];
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined first; encoding its halves apart would give two three-byte
        // sequences that are not valid UTF-8.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.append(encoded, EncodeUtf8(c, encoded));
    }
    return out;
}

}  // namespace

std::string LowerCaseUtf8(std::string_view text)
{
    std::u16string wide;
    if (!IsValidUtf8(text) || !ToUtf16(text, wide))
        return std::string(text);
    // Lower case can be longer than the original: U+0130 may become "i" and a combining dot. Each
    // unit gets room for three, and if ICU still fails the text is returned as it was.
    std::u16string lower(wide.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(reinterpret_cast<UChar*>(lower.data()), static_cast<int32_t>(lower.size()),
                                        reinterpret_cast<const UChar*>(wide.data()),
                                        static_cast<int32_t>(wide.size()), "", &status);
    if (U_FAILURE(status))
        return std::string(text);
    lower.resize(static_cast<std::size_t>(length));
    return ToUtf8(lower);
}

std::string FirstUpperUtf8(std::string_view text)
{
    if (!IsValidUtf8(text) || text.empty())
        return std::string(text);
    std::string lower = LowerCaseUtf8(text);
    char32_t first;
    // The text was checked to be valid and not empty, so used is at least 1.
    const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(lower.data()), lower.size(), first);
    char encoded[4];
    const std::size_t length =
        EncodeUtf8(static_cast<char32_t>(u_totitle(static_cast<UChar32>(first))), encoded);
    return std::string(encoded, length) + lower.substr(static_cast<std::size_t>(used));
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
    // A linear search of the upper half; -1 means that no byte stands for the character. With
    // ICU's table U+20AC gives 0x80.
    for (int byte = 0x80; byte < 256; ++byte)
        if (table.character[static_cast<std::size_t>(byte)] == character)
            return byte;
    return -1;
}

bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out)
{
    if (!IsValidUtf8(utf8))
        return false;
    if (encoding == TextEncoding::Utf8) {
        out.append(utf8);
        return true;
    }
    // Built apart and appended at the end, so out keeps its content when a character has no
    // Windows-1252 byte. Nothing is replaced silently, and no byte order mark is added.
    std::string encoded;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        // The text was found valid above, so the result is positive and i moves on.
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
        if (c >= 0x10000) {
            // For U+1F600 the remainder is 0xF600: its upper bits 0x3D give D83D, and its lower
            // ten bits 0x200 give DE00.
            putUnit(0xD800 + ((c - 0x10000) >> 10));
            putUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            putUnit(c);
        }
    }
    out.append(encoded);
    return true;
}

void DecodeUnits(std::string_view encoded, TextEncoding encoding, bool fold, TextUnits& out)
{
    out.units.clear();
    out.offsets.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(encoded.data());
    const std::size_t n = encoded.size();
    const auto add = [&](char32_t unit, std::size_t offset) {
        // Units for undecodable bytes lie above Unicode and are kept out of FoldCase, so they
        // equal only the same kind of unit.
        out.units.push_back(fold && unit < kUndecodedBase ? FoldCase(unit) : unit);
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
                // One unit stands for the whole malformed run and carries its first byte. E2 82 41
                // gives 0x1100E2 at offset 0 and then 41 at offset 2.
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
        const auto unitAt = [&](std::size_t i) -> char32_t {
            return little ? p[i] | (p[i + 1] << 8) : (p[i] << 8) | p[i + 1];
        };
        std::size_t i = 0;
        for (; i + 1 < n;) {
            const char32_t unit = unitAt(i);
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < n) {
                const char32_t trail = unitAt(i + 2);
                if (trail >= 0xDC00 && trail <= 0xDFFF) {
                    add(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00), i);
                    i += 4;
                    continue;
                }
            }
            // A surrogate without its partner is marked as undecoded: D83D becomes 0x11D83D.
            add(unit >= 0xD800 && unit <= 0xDFFF ? kUndecodedBase + unit : unit, i);
            i += 2;
        }
        // An odd last byte gets values from 0x120000 up, apart from the lone surrogates.
        if (i < n)
            add(kUndecodedBase + 0x10000 + p[i], i);
        break;
    }
    }
    // The closing entry makes offsets one longer than units, so the end of unit k is offsets[k +
    // 1] for the last one too.
    out.offsets.push_back(n);
}

std::vector<char32_t> CharactersOf(std::string_view utf8, bool fold)
{
    TextUnits units;
    DecodeUnits(utf8, TextEncoding::Utf8, fold, units);
    // A member is not moved by a plain return, so the explicit move saves copying the vector.
    return std::move(units.units);
}

}  // namespace vantor
