#pragma once
// Unicode's case rules for the text searches, replacements and name changes:
// simple case folding and case mapping, taken from ICU (on Windows from NLS, see
// docs/windows.md); see docs/architecture.md.
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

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
// Simple case folding of each character in place; values above Unicode (the
// bytes that did not decode, see TextUnits) stay as they are.
void FoldCharacters(std::vector<char32_t>& characters);

// Unicode lower case of a UTF-8 text (ÉCOLE→école, ΣΟΦΙΑ→σοφια); a text that is
// not valid UTF-8 is returned unchanged.
std::string LowerCaseUtf8(std::string_view text);
// The text in lower case with its first character in title case (élan→Élan);
// unchanged when not valid UTF-8.
std::string FirstUpperUtf8(std::string_view text);

}  // namespace vantor
