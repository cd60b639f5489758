#pragma once
// Byte-wise case folding used by the searches and the name operations.
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

// A..Z to a..z and the four Nordic capitals of code page 1252
// (197->229, 196->228, 214->246, 220->252); every other byte unchanged.
std::string LowerCaseNordic(std::string_view text);
// A..Z to a..z only.
std::string LowerAscii(std::string_view text);

// The run-time's integer parser: leading blanks, a sign, "$" or "0x" for
// hexadecimal; false for any other character, an empty text or a value outside
// the signed 32-bit range.
bool TryParseInt32(const std::string& text, std::int32_t& value);
// As TryParseInt32, but throws ConvertError::notAnInteger(text) on failure.
std::int32_t ParseInt32OrThrow(const std::string& text);

}  // namespace vantor
