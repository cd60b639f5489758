#pragma once
// Text in files and names: which encoding a file is in, decoding it to UTF-8 in
// blocks, Unicode case folding and case mapping, and writing text back in a
// file's own encoding. Built on ICU (case folding, case mapping, the Windows-1252
// table); see docs/architecture.md.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

private:
    std::size_t decodeUtf8(const unsigned char* in, std::size_t n, char* out);
    std::size_t decodeUtf16(const unsigned char* in, std::size_t n, char* out);
    std::size_t decodeWindows1252(const unsigned char* in, std::size_t n, char* out);

    TextEncoding encoding_;
    unsigned char held_[4] = {};   // bytes of an unfinished character
    std::size_t heldCount_ = 0;
    char16_t leadSurrogate_ = 0;   // UTF-16: a lead surrogate waiting for its trail
};

// Unicode simple case folding of one character (ẞ→ß, Σ/ς→σ, K (Kelvin)→k).
char32_t FoldCase(char32_t character);
// The simple case folding of every character of two UTF-8 bytes (U+0080 to
// U+07FF) in UTF-8, taken from FoldCase once: the entry of the character with
// bytes b0 b1 is at TwoByteFoldIndex(b0, b1).
struct FoldedCharacter {
    char bytes[4];   // room for any UTF-8 character, so that all four can be copied
    unsigned char length;
};
const FoldedCharacter* TwoByteFoldTable();
constexpr unsigned TwoByteFoldIndex(unsigned char b0, unsigned char b1)
{
    return ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
}
// Every character whose simple case folding is 'folded' ('folded' itself among
// them when it folds to itself), in increasing order.
std::vector<char32_t> CaseFoldVariants(char32_t folded);
// Simple case folding of UTF-8 text; bytes that are not valid UTF-8 stay as they are.
std::string FoldCaseUtf8(std::string_view text);

// Unicode lower case of a UTF-8 text (ÉCOLE→école, ΣΟΦΙΑ→σοφια); a text that is
// not valid UTF-8 is returned unchanged.
std::string LowerCaseUtf8(std::string_view text);
// The text in lower case with its first character in title case (élan→Élan);
// unchanged when not valid UTF-8.
std::string FirstUpperUtf8(std::string_view text);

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
// A byte sequence that does not decode gets a value above Unicode that equals no
// character, so a search never matches across it.
struct TextUnits {
    std::vector<char32_t> units;
    std::vector<std::size_t> offsets;
};
// Decodes 'encoded' (whole characters; a trailing odd UTF-16 byte stands alone)
// into units, case folded when 'fold' is set. Reuses out's storage.
void DecodeUnits(std::string_view encoded, TextEncoding encoding, bool fold, TextUnits& out);
// The characters of UTF-8 text, case folded when 'fold' is set.
std::vector<char32_t> CharactersOf(std::string_view utf8, bool fold);

}  // namespace vantor
