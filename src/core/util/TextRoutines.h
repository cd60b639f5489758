#pragma once
// Small text routines: ASCII and Nordic lower case, the integer parser.
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

// A..Z to a..z and the four Nordic capitals Å, Ä, Ö, Ü to å, ä, ö, ü in UTF-8;
// every other character, and every byte that is not one of these, unchanged.
// (The text searches fold every letter by Unicode rules; see platform/CaseRules.)
std::string LowerCaseNordic(std::string_view text);
// A..Z to a..z only.
std::string LowerAscii(std::string_view text);

// The integer parser of typed and stored numbers: leading blanks, a sign, "$" or
// "0x" for hexadecimal; false for any other character, an empty text or a value
// outside the signed 32-bit range.
bool TryParseInt32(const std::string& text, std::int32_t& value);
// As TryParseInt32, but throws ConvertError::notAnInteger(text) on failure.
std::int32_t ParseInt32OrThrow(const std::string& text);

}  // namespace vantor
