// Unicode's case rules as the searches, replacements and name changes use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CaseRules.h"

using namespace vantor;

TEST(CaseRulesTest, CaseFoldingFollowsUnicode)
{
    struct Case {
        std::string text, folded;
    };
    const Case cases[] = {
        {"\xC3\x85" "bo", "\xC3\xA5" "bo"},                                        // Åbo
        {"M\xC3\x9C" "LLER", "m\xC3\xBC" "ller"},                                   // MÜLLER
        {"STRA\xE1\xBA\x9E" "E", "stra\xC3\x9F" "e"},                               // STRAẞE -> straße
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},   // ΣΟΦΙΑ
        {"\xCF\x82", "\xCF\x83"},                                                    // final sigma
        {"\xC4\x8C" "APEK", "\xC4\x8D" "apek"},                                     // ČAPEK
        {"\xC3\x89\xC3\x98", "\xC3\xA9\xC3\xB8"},                                   // ÉØ
        {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80"},                   // МИР
        {"\xE2\x84\xAA", "k"},                                                       // Kelvin sign
        {"bad\xFF\xC3", "bad\xFF\xC3"},                                              // invalid kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCaseUtf8(c.text), c.folded) << c.text;
}

TEST(CaseRulesTest, CaseFoldVariantsAreExactlyTheCharactersThatFoldAlike)
{
    // The searches skip text holding none of a key character's variants, so a
    // variant left out would be a match missed.
    struct Case {
        char32_t folded;
        std::vector<char32_t> variants;
    };
    const Case cases[] = {
        {U'a', {U'A', U'a'}},
        {U'k', {U'K', U'k', 0x212A}},                 // Kelvin sign
        {U's', {U'S', U's', 0x17F}},                  // long s
        {0xE4, {0xC4, 0xE4}},                         // ä
        {0x3C3, {0x3A3, 0x3C2, 0x3C3}},               // σ: Σ and final ς
        {0xDF, {0xDF, 0x1E9E}},                       // ß and capital ẞ
        {U'1', {U'1'}},
        {0x3A3, {}},                                  // Σ is no folded form
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseFoldVariants(c.folded), c.variants) << static_cast<unsigned>(c.folded);

    // Every character of the first planes' alphabets is among the variants of its folding.
    for (char32_t c = 0; c < 0x3000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::vector<char32_t> variants = CaseFoldVariants(FoldCase(c));
        ASSERT_TRUE(std::find(variants.begin(), variants.end(), c) != variants.end()) << static_cast<unsigned>(c);
    }
}

TEST(CaseRulesTest, NameCaseMappingUsesUnicodeRulesAndLeavesInvalidNames)
{
    struct Case {
        std::string name, lower, firstUpper;
    };
    const Case cases[] = {
        {"\xC3\x84RGER.TXT", "\xC3\xA4rger.txt", "\xC3\x84rger.txt"},                                 // ÄRGER
        {"\xC3\x89" "COLE", "\xC3\xA9" "cole", "\xC3\x89" "cole"},                                     // ÉCOLE
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1",
         "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},                                                  // ΣΟΦΙΑ
        {"\xC3\xA9lan", "\xC3\xA9lan", "\xC3\x89lan"},                                                // élan
        {"1ABC", "1abc", "1abc"},
        {"", "", ""},
        {"BAD\xFF\xFE.TXT", "BAD\xFF\xFE.TXT", "BAD\xFF\xFE.TXT"},
        {"\xC3" "ABC", "\xC3" "ABC", "\xC3" "ABC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LowerCaseUtf8(c.name), c.lower) << c.name;
        EXPECT_EQ(FirstUpperUtf8(c.name), c.firstUpper) << c.name;
    }
}

// The characters where a folding built from upper and lower case goes wrong
// unless it is careful: both platforms give Unicode's simple folding.
TEST(CaseRulesTest, FoldingKeepsTheCharactersARoundTripWouldMerge)
{
    struct Case {
        char32_t character, folded;
    };
    const Case cases[] = {
        {0x130, 0x130},      // İ: no simple folding (only Turkic folding gives i)
        {0x131, 0x131},      // ı: folds to itself, so "fıle" is not "file"
        {0xAB70, 0x13A0},    // Cherokee small letter a folds to the capital
        {0x13A0, 0x13A0},
        {0x13F8, 0x13F0},    // Cherokee small letter ye
        {0x10400, 0x10428},  // Deseret beyond the BMP
        {0x3D0, 0x3B2},      // ϐ (beta symbol) to β
        {0x345, 0x3B9},      // combining ypogegrammeni to ι
        {0x1E9B, 0x1E61},    // ẛ to ṡ
        {0x1C5, 0x1C6},      // ǅ to ǆ
        {0x1C4, 0x1C6},      // Ǆ to ǆ
        {0x20000, 0x20000},  // a CJK ideograph has no case
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned>(FoldCase(c.character)), static_cast<unsigned>(c.folded))
            << std::hex << static_cast<unsigned>(c.character);
    EXPECT_EQ(CaseFoldVariants(0x13A0), (std::vector<char32_t>{0x13A0, 0xAB70}));
    EXPECT_EQ(CaseFoldVariants(U'i'), (std::vector<char32_t>{U'I', U'i'}));
}

TEST(CaseRulesTest, FirstUpperGivesTheTitleFormOfADigraph)
{
    EXPECT_EQ(FirstUpperUtf8("\xC7\x84" "EMAL"), "\xC7\x85" "emal");     // ǄEMAL -> ǅemal
    EXPECT_EQ(FirstUpperUtf8("\xC7\x86" "emal"), "\xC7\x85" "emal");     // ǆemal
    EXPECT_EQ(FirstUpperUtf8("\xF0\x90\x90\xA8X"), "\xF0\x90\x90\x80x"); // Deseret beyond the BMP
}

// Where the two platforms' case mappings part: ICU maps with context (a final
// capital sigma gives ς, İ gives i and a combining dot), Windows's NLS maps one
// character to one.
TEST(CaseRulesTest, LowerCaseOfFinalSigmaAndDottedCapitalI)
{
#ifdef _WIN32
    EXPECT_EQ(LowerCaseUtf8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83");   // οδοσ
    EXPECT_EQ(LowerCaseUtf8("\xC4\xB0ZM\xC4\xB0R"), "izmir");
#else
    EXPECT_EQ(LowerCaseUtf8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82");   // οδος
    EXPECT_EQ(LowerCaseUtf8("\xC4\xB0ZM\xC4\xB0R"), "i\xCC\x87zmi\xCC\x87r");
#endif
}
