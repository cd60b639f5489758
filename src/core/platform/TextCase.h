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

}  // namespace vantor
