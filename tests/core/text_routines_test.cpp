/*
 * Pins down byte by byte how the vantor text helpers fold case and read 32-bit integers. The case
 * tests feed UTF-8 pairs, lone bytes and single-byte text, and compare whole strings, so a byte
 * changed by mistake shows up. The integer tests run one table through the non-throwing parser,
 * then check the throwing one for its result and exact message.
 */
#include "util/TextRoutines.h"

#include "util/Errors.h"

#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 127 can stand in a braced list without a narrowing error; 197
// becomes the single byte 0xC5.
std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += static_cast<char>(v);
    return text;
}

TEST(LowerCaseNordicTest, FoldsAsciiAndTheFourNordicCapitalsOfUtf8)
{
    struct Case {
        std::string in, expected;
    };
    const Case cases[] = {
        {"\xC3\x85\xC3\x84\xC3\x96\xC3\x9C Abc", "\xC3\xA5\xC3\xA4\xC3\xB6\xC3\xBC abc"},   // ÅÄÖÜ Abc
        {"\xC3\x89", "\xC3\x89"},                       // É is not one of the four
        {"\xC4\x85\xC5\x84", "\xC4\x85\xC5\x84"},   // other lead bytes with the same second bytes stay
        {"\x85\xC3", "\x85\xC3"},                       // stray bytes stay
        {"\xC3\xC3\x84", "\xC3\xC3\xA4"},             // a stray C3, then Ä
        {std::string("A\0B", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::LowerCaseNordic(c.in), c.expected) << c.in;
}

TEST(LowerCaseNordicTest, OnlyAsciiCapitalsChangeAmongSingleBytes)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string in(1, static_cast<char>(byte));
        // 'A' is 65 and becomes 97; bytes from 128 up stay, as no lead byte precedes them here.
        const int expected = byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
        EXPECT_EQ(vantor::LowerCaseNordic(in), std::string(1, static_cast<char>(expected))) << "byte " << byte;
    }
}

TEST(AsciiCaseTest, OnlyAsciiLettersChange)
{
    const std::string mixed = "Readme.TXT " + Bytes({197, 229});
    EXPECT_EQ(vantor::LowerAscii(mixed), "readme.txt " + Bytes({197, 229}));
    // These four characters sit just outside A to Z and a to z, so a range that is one too wide
    // fails here.
    EXPECT_EQ(vantor::LowerAscii("@[`{"), "@[`{");
}

struct IntCase {
    const char* text;
    bool ok;
    std::int32_t value;
};

// Where ok is false, value is not compared. "$80000000" is 2147483648, one above the maximum, and
// must be refused rather than wrap to a negative number.
const IntCase kIntCases[] = {
    {"0", true, 0},
    {"391", true, 391},
    {"-5", true, -5},
    {"+17", true, 17},
    {"   42", true, 42},
    {"007", true, 7},
    {"$1F", true, 31},
    {"$ff", true, 255},
    {"0x10", true, 16},
    {"0X7fffffff", true, 2147483647},
    {"-$10", true, -16},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, -2147483647 - 1},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"$80000000", false, 0},
    {"", false, 0},
    {" ", false, 0},
    {"-", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"12 ", false, 0},
    {"1,5", false, 0},
    {"1.0", false, 0},
    {"abc", false, 0},
    {"\t5", false, 0},
    {"--5", false, 0},
    {"$G", false, 0},
};

TEST(ParseInt32Test, TableOfCases)
{
    for (const IntCase& c : kIntCases) {
        // No row expects 12345, so a parse that reports success without storing its result is
        // caught.
        std::int32_t value = 12345;
        EXPECT_EQ(vantor::TryParseInt32(c.text, value), c.ok) << "text '" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(value, c.value) << "text '" << c.text << "'";
        }
    }
}

TEST(ParseInt32Test, ThrowsTheConversionErrorWithTheBadText)
{
    EXPECT_EQ(vantor::ParseInt32OrThrow(" -20"), -20);
    for (const char* bad : {"", "12a", "x"}) {
        try {
            vantor::ParseInt32OrThrow(bad);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // texts run.
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const vantor::ConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

}  // namespace
