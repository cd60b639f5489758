#pragma once
// A file's text to UTF-8 and back: decoding in blocks, writing text in a file's
// own encoding, and cutting encoded text into characters for comparison.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/EncodingDetection.h"

namespace vantor {

// Decodes a file's bytes, handed in blocks of any size, to valid UTF-8. A
// character cut by the end of a block is completed by the next; invalid
// sequences (and a character cut by the end of the file) become U+FFFD. A byte
// order mark is decoded like any other character (U+FEFF).
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding) : encoding_(encoding) {}
    TextEncoding encoding() const { return encoding_; }

    // Output of decode() for n input bytes is at most this long.
    static constexpr std::size_t MaxOutput(std::size_t n) { return 3 * (n + 4); }

    // Decodes n bytes to out (room for MaxOutput(n)); returns the bytes written.
    // The first 'knownValid' bytes of UTF-8 input at the start of the input (as
    // DetectEncoding found them) are copied without another check.
    std::size_t decode(const char* in, std::size_t n, char* out, std::size_t knownValid = 0);
    // The end of the input: a held, unfinished character becomes U+FFFD.
    std::size_t finish(char* out);
    // Nothing of the input so far waits for the next bytes (no unfinished
    // character, no UTF-16 lead surrogate).
    bool holdsNothing() const { return heldCount_ == 0 && leadSurrogate_ == 0; }

private:
    std::size_t decodeUtf8(const unsigned char* in, std::size_t n, char* out);
    std::size_t decodeUtf16(const unsigned char* in, std::size_t n, char* out);
    std::size_t decodeWindows1252(const unsigned char* in, std::size_t n, char* out);

    TextEncoding encoding_;
    unsigned char held_[4] = {};   // bytes of an unfinished character
    std::size_t heldCount_ = 0;
    char16_t leadSurrogate_ = 0;   // UTF-16: a lead surrogate waiting for its trail
};

// Windows-1252: every byte is one character (the five unassigned bytes are the
// C1 controls of the same value, so that every byte survives a round trip).
char32_t Windows1252ToUnicode(unsigned char byte);
// The byte of character in Windows-1252, or -1 when it has none.
int UnicodeToWindows1252(char32_t character);

// Encodes UTF-8 text in 'encoding' (appended to out, no byte order mark); false,
// with out unchanged, when a character cannot be written in that encoding or the
// text is not valid UTF-8.
bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out);

// Text cut into characters for comparison, each with the byte offset in the
// encoded text where it starts; offsets has one more entry, the text's length.
// A byte sequence that does not decode gets a value above Unicode (U+10FFFF)
// that equals no character, so a search never matches across it.
struct TextUnits {
    std::vector<char32_t> units;
    std::vector<std::size_t> offsets;
};
// Decodes 'encoded' (whole characters; a trailing odd UTF-16 byte stands alone)
// into units. Reuses out's storage.
void DecodeUnits(std::string_view encoded, TextEncoding encoding, TextUnits& out);
// The characters of UTF-8 text.
std::vector<char32_t> CharactersOf(std::string_view utf8);

}  // namespace vantor
