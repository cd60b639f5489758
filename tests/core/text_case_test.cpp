#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "LocaleGuard.h"
#include "platform/TextCase.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace vantor;
using vantor::testing::LocaleGuard;

namespace {

// A locale whose texts are UTF-8: C.UTF-8 on Linux; on Windows texts are always
// UTF-8 and the user's locale ("") gives the cases.
#ifdef _WIN32
constexpr const char* kUtf8Locale = "";
#else
constexpr const char* kUtf8Locale = "C.UTF-8";
#endif

// Whether the user's locale has the Turkic rules for i (Windows: the user's
// locale gives the cases; on Linux the tests use C.UTF-8).
bool TurkicUser()
{
#ifdef _WIN32
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    return std::wstring(name).rfind(L"tr", 0) == 0 || std::wstring(name).rfind(L"az", 0) == 0;
#else
    return false;
#endif
}

class Utf8Case : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!locale_.available())
            GTEST_SKIP() << "the C.UTF-8 locale is not installed";
        if (TurkicUser())
            GTEST_SKIP() << "the tables assume a locale without the Turkic rules for i";
    }
    LocaleGuard locale_{kUtf8Locale};
};

// U+0131 (dotless i, 2 bytes) upper-cases to 'I' (1 byte); U+0250 (2 bytes) to
// U+2C6F (3 bytes).
const std::string kDotlessI = "\xC4\xB1";
const std::string kTurnedA = "\xC9\x90";
const std::string kTurnedCapitalA = "\xE2\xB1\xAF";

}  // namespace

TEST_F(Utf8Case, LocaleUpperMapsEveryDecodableCharacter)
{
    struct Case { std::string text, expected; };
    const Case cases[] = {
        {"", ""},
        {"abc xyz 019", "ABC XYZ 019"},
        {"\xC3\xA4\xC3\xB6\xC3\xA5", "\xC3\x84\xC3\x96\xC3\x85"},   // äöå -> ÄÖÅ
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},                 // ß has no single upper case
        {"x" + kDotlessI + "y", "XIY"},                            // shorter in bytes
        {kTurnedA, kTurnedCapitalA},                               // longer in bytes
        {"a\xFF" "b", "A\xFF" "B"},                                // invalid byte kept
        {"a\xC3", "A\xC3"},                                        // cut-off sequence kept
        {"\xA4q", "\xA4Q"},                                        // stray continuation byte kept
        {std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleUpper(c.text), c.expected) << "text: " << c.text;
}

TEST_F(Utf8Case, FindIgnoringCaseGivesByteRangesInTheHaystack)
{
    struct Case {
        std::string haystack, needle;
        std::size_t from, offset, length;
    };
    const Case cases[] = {
        {"Hello World", "world", 0, 6, 5},
        {"cat Cat", "CAT", 1, 4, 3},
        {"x\xC3\x84y", "\xC3\xA4", 0, 1, 2},                       // 'Ä' found by 'ä'
        {"a" + kDotlessI + "b", "i", 0, 1, 2},                     // 1-byte needle, 2-byte match
        {kDotlessI + "x", "IX", 0, 0, 3},
        {"-" + kTurnedCapitalA + "-", kTurnedA, 0, 1, 3},          // 2-byte needle, 3-byte match
        {"a\xFF" "b", "\xFF" "B", 0, 1, 2},                        // invalid byte equals itself
        {"\xC3\xA4", "\xC3", 0, kNoMatch, 0},                      // a lone lead byte is not 'ä'
        {"a\xFE" "b", "\xFF", 0, kNoMatch, 0},
        {"abc", "", 0, kNoMatch, 0},
        {"abc", "abcd", 0, kNoMatch, 0},
        {"abc", "a", 3, kNoMatch, 0},
    };
    for (const Case& c : cases) {
        const CaseMatch match = FindIgnoringCase(c.haystack, c.needle, c.from);
        EXPECT_EQ(match.offset, c.offset) << c.haystack << " / " << c.needle;
        if (c.offset != kNoMatch)
            EXPECT_EQ(match.length, c.length) << c.haystack << " / " << c.needle;
    }
}

TEST_F(Utf8Case, CaseUnitsMapEveryUnitBackToItsBytes)
{
    CaseUnits units;
    ToCaseUnits("a\xC3\xA4\xFF" + kTurnedA, units);
    ASSERT_EQ(units.units.size(), 4u);
    EXPECT_EQ(units.offsets, (std::vector<std::size_t>{0, 1, 3, 4, 6}));
    EXPECT_EQ(units.units[0], U'A');
    EXPECT_EQ(units.units[1], U'\u00C4');
    EXPECT_EQ(units.units[3], U'\u2C6F');
    // An invalid byte equals no character.
    EXPECT_GT(units.units[2], char32_t{0x10FFFF});
}

TEST(TextCase, FollowsTheCurrentLocaleWhenItChanges)
{
    {
        LocaleGuard c("C");
        EXPECT_EQ(FindIgnoringCase("x\xC3\x84", "\xC3\xA4").offset, kNoMatch);
        EXPECT_EQ(LocaleUpper("ab\xC3\xA4"), "AB\xC3\xA4");
    }
    LocaleGuard utf8(kUtf8Locale);
    if (!utf8.available())
        GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    EXPECT_EQ(FindIgnoringCase("x\xC3\x84", "\xC3\xA4").offset, 1u);
    EXPECT_EQ(LocaleUpper("ab\xC3\xA4"), "AB\xC3\x84");
}

TEST(TextCase, UseSystemLocaleTakesTheEnvironmentsLocale)
{
    LocaleGuard c("C");
#ifndef _WIN32
    setenv("LC_ALL", "C.UTF-8", 1);
#endif
    UseSystemLocale();
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_STRNE(now, "C");
    EXPECT_EQ(LocaleUpper("\xC3\xA4"), "\xC3\x84");
}

// A Turkish user's upper case of i is İ, and ı's is I: "i" no longer finds "ı".
// Runs where the user's locale is Turkish or Azerbaijani (under Wine: LANG=tr_TR.UTF-8).
TEST(TextCase, WindowsTurkicUserHasTheDottedCapitalI)
{
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: the user's locale gives the cases there";
#else
    if (!TurkicUser())
        GTEST_SKIP() << "the user's locale has no Turkic rules for i";
    LocaleGuard user("");
    EXPECT_EQ(LocaleUpper("i" + kDotlessI), "\xC4\xB0I");
    EXPECT_EQ(FindIgnoringCase("a" + kDotlessI + "b", "I").offset, 1u);
    EXPECT_EQ(FindIgnoringCase("a" + kDotlessI + "b", "i").offset, kNoMatch);
    EXPECT_EQ(FindIgnoringCase("\xC4\xB0stanbul", "istanbul").offset, 0u);
#endif
}
