#pragma once
// UTF-8, one character at a time and in runs: decoding, encoding and validity.
#include <cstddef>
#include <string_view>

namespace vantor {

// One UTF-8 character at p of at most 'available' bytes: its length, or 0 when
// the bytes are a valid start cut short by 'available', or minus the length of
// the invalid piece (the longest valid start, at least one byte) to replace by
// one U+FFFD.
int DecodeUtf8Character(const unsigned char* p, std::size_t available, char32_t& character);
// Appends character as UTF-8; returns the number of bytes (1..4).
std::size_t EncodeUtf8(char32_t character, char* out);
bool IsValidUtf8(std::string_view text);
// Length of the longest start of [p, p + n) made of whole, valid UTF-8
// characters: n when all of it is; otherwise where the first invalid or cut
// character begins. Sixteen ASCII bytes at a time, other characters by the
// length their first byte gives.
std::size_t ValidUtf8Prefix(const unsigned char* p, std::size_t n);

}  // namespace vantor
