#pragma once
// Which encoding a file's text is in, told from its first bytes.
#include <cstddef>
#include <string_view>

namespace vantor {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// How many of a file's first bytes decide its encoding.
constexpr std::size_t kEncodingSampleSize = 64 * 1024;

// The encoding of a file whose first bytes are 'sample' (at most
// kEncodingSampleSize; fewer when the file is shorter, and then wholeFile is
// true): a UTF-8 byte order mark or valid UTF-8 gives UTF-8 (a character cut by
// the end of a sample that is not the whole file counts as valid); a UTF-16
// byte order mark gives UTF-16 of that order, as does a sample that is clearly
// UTF-16 without one (most ASCII code units with a NUL byte in the same half);
// anything else is Windows-1252.
TextEncoding DetectEncoding(std::string_view sample, bool wholeFile);
// The same; for UTF-8, also how many of the sample's first bytes were found to
// be whole, valid characters (for TextDecoder::decode's knownValid).
TextEncoding DetectEncoding(std::string_view sample, bool wholeFile, std::size_t& validUtf8);

// Length of the byte order mark of 'encoding' at the start of 'bytes', or 0.
std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding);

}  // namespace vantor
