/*
 * Checks that text in UTF-8, UTF-16 of either byte order and Windows-1252 is recognised from its
 * bytes, decoded to UTF-8 and split into characters with byte offsets. Most inputs are UTF-8
 * literals that Utf16 or EncodeText turns into the encoding under test. Decode then feeds them to
 * a TextDecoder in blocks of a chosen size and closes with finish, so one input can be compared
 * across block sizes. Broken input has to give replacement characters in decoded text, but values
 * above U+10FFFF in decoded units. The last test compares the Windows-1252 mapping, in both
 * directions, with the converter of the platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/ucnv.h>
#endif

#include "platform/CaseRules.h"
#include "util/EncodingDetection.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

using namespace vantor;
using namespace std::string_literals;

namespace {

// The words every encoding is tried with, in UTF-8.
const std::vector<std::string> kWords = {"\xC3\x85" "bo", "M\xC3\x9C" "LLER", "stra\xC3\x9F" "e",
                                         "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xC4\x8C" "apek"};

// The result has no byte order mark; tests that want one put it in front themselves. A failed
// encoding is reported with EXPECT because the ASSERT macros return without a value and cannot be
// used in a function that returns a string.
std::string Utf16(const std::string& utf8, TextEncoding order)
{
    std::string out;
    EXPECT_TRUE(EncodeText(utf8, order, out)) << utf8;
    return out;
}

// Decodes 'bytes' handed in pieces of 'piece' bytes (0: all at once).
std::string Decode(const std::string& bytes, TextEncoding encoding, std::size_t piece)
{
    TextDecoder decoder(encoding);
    std::string out;
    std::size_t at = 0;
    // The body runs once even for empty input, so the decoder also gets a block of zero bytes.
    do {
        const std::size_t n = piece == 0 ? bytes.size() : std::min(piece, bytes.size() - at);
        // The buffer is made as large as MaxOutput allows for n input bytes, then cut to the count
        // that decode returns.
        std::string room(TextDecoder::MaxOutput(n), '\0');
        room.resize(decoder.decode(bytes.data() + at, n, room.data()));
        out += room;
        at += n;
    } while (at < bytes.size());
    // A sequence cut off by the end of the input shows up only here: "ab\xE2\x82" gets its
    // replacement character once finish says that no more bytes follow.
    std::string rest(8, '\0');
    rest.resize(decoder.finish(rest.data()));
    return out + rest;
}

// U+FFFD in UTF-8, three bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(TextEncodingTest, DetectsTheEncodingFromTheFirstBytes)
{
    // The literals are split after an escape because \x takes every hex digit that follows:
    // "\x85bo" would read the b as part of the number.
    const std::string text = "Hello \xC3\x85" "bo and M\xC3\x9C" "LLER\r\n";
    struct Case {
        const char* what;
        std::string sample;
        bool wholeFile;
        TextEncoding expected;
    };
    // wholeFile decides what a cut character at the end means: "abc\xC3" may still be completed in
    // a partial sample and counts as UTF-8, but at the end of a file it is invalid and gives
    // Windows-1252. In the Greek sample only 7 of the 12 units have a zero high byte, so detection
    // cannot demand one in every unit. The odd cut keeps 7 of 12 bytes, three units and the high
    // byte of 'd'.
    const Case cases[] = {
        {"ASCII", "plain text\n", true, TextEncoding::Utf8},
        {"empty", "", true, TextEncoding::Utf8},
        {"valid UTF-8", text, true, TextEncoding::Utf8},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + text, true, TextEncoding::Utf8},
        {"UTF-8 with one NUL", "a\0b c d e f"s, true, TextEncoding::Utf8},
        {"UTF-16 LE with a byte order mark", "\xFF\xFE" + Utf16(text, TextEncoding::Utf16LE), true,
         TextEncoding::Utf16LE},
        {"UTF-16 BE with a byte order mark", "\xFE\xFF" + Utf16(text, TextEncoding::Utf16BE), true,
         TextEncoding::Utf16BE},
        {"UTF-16 LE without one", Utf16(text, TextEncoding::Utf16LE), true, TextEncoding::Utf16LE},
        {"UTF-16 BE without one", Utf16(text, TextEncoding::Utf16BE), true, TextEncoding::Utf16BE},
        {"UTF-16 LE, half of it Greek", Utf16("x \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 y z\n", TextEncoding::Utf16LE),
         true, TextEncoding::Utf16LE},
        {"UTF-16 BE cut at an odd byte", Utf16("abcdef", TextEncoding::Utf16BE).substr(0, 7), false,
         TextEncoding::Utf16BE},
        {"Windows-1252", "Gr\xF6\xDF" "e \xC5" "bo\n", true, TextEncoding::Windows1252},
        {"a lone continuation byte", "abc\x80", true, TextEncoding::Windows1252},
        {"a character cut by the end of a partial sample", "abc\xC3", false, TextEncoding::Utf8},
        {"the same at the end of the file", "abc\xC3", true, TextEncoding::Windows1252},
        {"an encoded surrogate is not UTF-8", "a\xED\xA0\x80", true, TextEncoding::Windows1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectEncoding(c.sample, c.wholeFile), c.expected) << c.what;
}

TEST(TextEncodingTest, DecodesEveryEncodingToUtf8WhereverTheBlocksEnd)
{
    for (const std::string& word : kWords) {
        const std::string line = "x " + word + " y\r\n";
        std::string cp1252;
        // False for the words with Greek letters or U+010C, which have no Windows-1252 form; those
        // get no such case below.
        const bool inCp1252 = EncodeText(line, TextEncoding::Windows1252, cp1252);
        struct Case {
            TextEncoding encoding;
            std::string bytes;
        };
        std::vector<Case> cases = {
            {TextEncoding::Utf8, line},
            {TextEncoding::Utf8, "\xEF\xBB\xBF" + line},
            {TextEncoding::Utf16LE, "\xFF\xFE" + Utf16(line, TextEncoding::Utf16LE)},
            {TextEncoding::Utf16BE, Utf16(line, TextEncoding::Utf16BE)},
        };
        if (inCp1252)
            cases.push_back({TextEncoding::Windows1252, cp1252});
        for (const Case& c : cases) {
            const std::size_t bom = ByteOrderMarkLength(c.bytes, c.encoding);
            // A mark in the input is kept and comes out in UTF-8 form: FF FE at the start becomes
            // EF BB BF.
            const std::string expected = (bom > 0 ? std::string("\xEF\xBB\xBF") : std::string()) + line;
            // One-byte pieces split every multi-byte character and the mark; 3 and 5 end in the
            // middle of a UTF-16 unit.
            for (std::size_t piece : {0, 1, 2, 3, 5}) {
                EXPECT_EQ(Decode(c.bytes, c.encoding, piece), expected)
                    << word << " encoding " << static_cast<int>(c.encoding) << " pieces " << piece;
            }
        }
    }
    // Only the first and last words fit Windows-1252.
    std::string out;
    EXPECT_TRUE(EncodeText(kWords[2], TextEncoding::Windows1252, out));
    EXPECT_EQ(out, "stra\xDF" "e");
    EXPECT_FALSE(EncodeText(kWords[3], TextEncoding::Windows1252, out));
    EXPECT_FALSE(EncodeText(kWords[4], TextEncoding::Windows1252, out));
    // A failed EncodeText leaves its output as it was, so the result of the first call is still
    // there.
    EXPECT_EQ(out, "stra\xDF" "e");
}

TEST(TextEncodingTest, LongRunsDecodeAsCharacterByCharacter)
{
    // Long runs take the sixteen-byte steps; a byte at a time never does. Random
    // mixes of ASCII, two-, three- and four-byte characters, now and then broken
    // (a stray byte in UTF-8, a lone surrogate in UTF-16), must decode alike, and
    // valid text to itself.
    const std::vector<std::string> pieces = {"a", "Z", " ", "\n", "\xC3\xA4", "\xC3\x96", "\xCF\x83", "\xDF\xBF",
                                             "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    // The fixed seed gives the same texts in each run, so a reported round can be repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int asciiShare = static_cast<int>(random() % 5);   // how often ASCII is picked, in fifths
        while (text.size() < 3000) {
            const bool ascii = static_cast<int>(random() % 5) < asciiShare;
            // The first four pieces must stay the ASCII ones: the index is 0 to 3 for ASCII and 4
            // to 9 otherwise.
            text += pieces[ascii ? random() % 4 : 4 + random() % (pieces.size() - 4)];
        }
        const bool broken = round % 4 == 3;
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
            std::string bytes;
            if (encoding == TextEncoding::Utf8) {
                bytes = text;
            } else {
                ASSERT_TRUE(EncodeText(text, encoding, bytes));
            }
            if (broken) {
                // The offset is even, so in UTF-16 the extra unit goes between two units and
                // shifts no byte pairing. The text is broken wherever it lands: inside a surrogate
                // pair it joins the lead and leaves the old trail alone, and inside a UTF-8
                // character it leaves one continuation byte too many.
                const std::size_t at = (random() % (bytes.size() / 2)) * 2;
                bytes.insert(at, encoding == TextEncoding::Utf8 ? "\xA4"
                                 : encoding == TextEncoding::Utf16LE ? "\x00\xDC"s : "\xDC\x00"s);
            }
            const std::string whole = Decode(bytes, encoding, 0);
            EXPECT_EQ(Decode(bytes, encoding, 1), whole) << "round " << round;
            // 37 leaves room for two sixteen-byte steps, and being odd it also cuts UTF-16 units
            // in half.
            EXPECT_EQ(Decode(bytes, encoding, 37), whole) << "round " << round;
            EXPECT_TRUE(IsValidUtf8(whole));
            if (!broken)
                EXPECT_EQ(whole, text) << "round " << round;
            else
                EXPECT_NE(whole.find("\xEF\xBF\xBD"), std::string::npos) << "round " << round;
        }
    }
}

TEST(TextEncodingTest, InvalidSequencesBecomeOneReplacementEach)
{
    struct Case {
        const char* what;
        TextEncoding encoding;
        std::string bytes, expected;
    };
    // A cut sequence that began well gives one replacement: E2 82 before 'b' is one. Bytes that
    // cannot begin or continue a character count singly: C0 is never a lead byte and F4 cannot be
    // followed by 90, hence two and four. Strings with NUL bytes need an explicit length or the s
    // suffix, or they would end at the first NUL.
    const Case cases[] = {
        {"lone continuation byte", TextEncoding::Utf8, "a\x80" "b", "a" + kReplacement + "b"},
        {"cut two-byte character", TextEncoding::Utf8, "a\xC3" "b", "a" + kReplacement + "b"},
        {"cut three-byte character", TextEncoding::Utf8, "a\xE2\x82" "b", "a" + kReplacement + "b"},
        {"cut at the end", TextEncoding::Utf8, "ab\xE2\x82", "ab" + kReplacement},
        {"overlong form", TextEncoding::Utf8, "\xC0\xAF", kReplacement + kReplacement},
        {"beyond U+10FFFF", TextEncoding::Utf8, "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"unpaired lead surrogate", TextEncoding::Utf16LE, std::string("\x00\xD8" "a\0", 4), kReplacement + "a"},
        {"unpaired trail surrogate", TextEncoding::Utf16BE, std::string("\xDC\x00\x00" "a", 4), kReplacement + "a"},
        {"surrogate pair", TextEncoding::Utf16LE, "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        {"odd last byte", TextEncoding::Utf16LE, std::string("a\0b", 3), "a" + kReplacement},
        {"unassigned Windows-1252 byte", TextEncoding::Windows1252, "\x81\x80", "\xC2\x81\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {0, 1, 3})
            EXPECT_EQ(Decode(c.bytes, c.encoding, piece), c.expected) << c.what << " pieces " << piece;
    }
}

TEST(TextEncodingTest, UnitsKeepTheByteOffsetOfEachCharacter)
{
    TextUnits units;
    DecodeUnits(std::string("A\0\x3D\xD8\x00\xDE" "b\0\x00\xDC" "c", 11), TextEncoding::Utf16LE, units);
    // Folding changes the units in place, 'A' to 'a', and the offsets must still fit afterwards.
    FoldCharacters(units.units);
    ASSERT_EQ(units.units.size(), 5u);
    EXPECT_EQ(units.units[0], U'a');
    EXPECT_EQ(units.units[1], U'\U0001F600');
    EXPECT_EQ(units.units[2], U'b');
    // A value beyond the last code point cannot compare equal to a real character.
    EXPECT_GT(units.units[3], 0x10FFFFu);   // unpaired trail surrogate
    EXPECT_GT(units.units[4], 0x10FFFFu);   // odd last byte
    // There is one offset more than units, the last being the byte length, so unit i covers
    // offsets[i] up to offsets[i + 1]: the surrogate pair runs from 2 to 6.
    EXPECT_EQ(units.offsets, (std::vector<std::size_t>{0, 2, 6, 8, 10, 11}));

    // The same object is used again, so DecodeUnits has to replace the earlier units and offsets,
    // not add to them.
    DecodeUnits("x\xC3" "\xA4\xFFy", TextEncoding::Utf8, units);
    EXPECT_EQ(units.offsets, (std::vector<std::size_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(units.units[1], U'\u00E4');
    EXPECT_GT(units.units[2], 0x10FFFFu);
}

// The Windows-1252 table is the program's own; the system's converter must read
// every byte the same (an unassigned byte as the C1 control of its value): ICU's
// on Linux, Windows's own code page 1252 (MultiByteToWideChar) on Windows.
TEST(TextEncodingTest, Windows1252IsTheCharacterSetTheSystemKnows)
{
#ifdef _WIN32
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out[2] = {};
        // With MB_ERR_INVALID_CHARS the call returns 0 for a byte it cannot map, and the byte's
        // own value is then expected.
        const int n = ::MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, &in, 1, out, 2);
        const bool assigned = n == 1 && out[0] != 0xFFFD;
        const char32_t expected = assigned ? static_cast<char32_t>(out[0]) : static_cast<char32_t>(byte);
        EXPECT_EQ(Windows1252ToUnicode(static_cast<unsigned char>(byte)), expected) << byte;
        EXPECT_EQ(UnicodeToWindows1252(expected), byte) << byte;
    }
#else
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    // This must stop the test, since the loop would otherwise use a null converter.
    ASSERT_TRUE(U_SUCCESS(status) && converter != nullptr) << u_errorName(status);
    for (int byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        UChar out[2] = {};
        // Set anew for each byte, because ICU functions do nothing when they are handed a failure
        // code.
        UErrorCode error = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(converter, out, 2, &in, 1, &error);
        // A result of 0x1A counts as no mapping. Byte 0x1A itself also ends up here, but falls
        // back to its own value, which is the same number.
        const bool assigned = U_SUCCESS(error) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A;
        const char32_t expected = assigned ? out[0] : static_cast<char32_t>(byte);
        EXPECT_EQ(Windows1252ToUnicode(static_cast<unsigned char>(byte)), expected) << byte;
        EXPECT_EQ(UnicodeToWindows1252(expected), byte) << byte;
    }
    // The loop uses EXPECT, so a mismatch does not leave the test before the converter is closed.
    ucnv_close(converter);
#endif
}
