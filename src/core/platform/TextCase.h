#pragma once
// Locale-aware upper case of 8-bit (multibyte) text, for comparisons that ignore
// letter case "under the system's locale rules".
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// Upper case of every character the locale can decode; bytes that are not valid
// text are kept as they are. The result may differ in byte length.
std::string LocaleUpper(std::string_view text);

// Finds needle in haystack without regard to case under the locale's rules.
// Returns the byte offset and byte length of the match in haystack, searching from
// byte offset 'from'; npos when none.
struct CaseMatch { std::size_t offset; std::size_t length; };
constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);
CaseMatch FindIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Sets LC_ALL from the environment once (setlocale(LC_ALL, "")); safe to call often.
void UseSystemLocale();

// Text cut into characters for case-blind comparison: one unit per character,
// holding the character's upper case (towupper), or, for a byte that does not
// decode, a value above Unicode that stands for that byte alone. offsets[i] is
// the byte offset of unit i; the last entry of offsets is the text's length.
struct CaseUnits {
    std::vector<char32_t> units;
    std::vector<std::size_t> offsets;
};

// Fills 'out' (reusing its storage) with the units of text under the current locale.
void ToCaseUnits(std::string_view text, CaseUnits& out);

// Index of the first unit at or after 'from' where needle's units occur in
// haystack's units; kNoMatch when none or when needle is empty.
std::size_t FindCaseUnits(const CaseUnits& haystack, const std::vector<char32_t>& needle,
                          std::size_t from = 0);

}  // namespace vantor
