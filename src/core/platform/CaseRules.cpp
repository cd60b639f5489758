// The case rules that make no OS call: folding of whole texts and the table
// of the two-byte characters, both over FoldCase.
#include "platform/CaseRules.h"

#include <array>

#include "util/Utf8.h"

namespace vantor {

// Indexes equal the code points: Σ (U+03A3, bytes CE A3) gives (0x0E << 6) | 0x23 = 0x3A3. Entries
// below 0x80 keep length 0, as those characters take one byte. A fold need not stay at two bytes:
// Ⱥ (U+023A) becomes the three-byte U+2C65, so callers must use the entry's length.
const FoldedCharacter* TwoByteFoldTable()
{
    static const std::array<FoldedCharacter, 2048> table = [] {
        std::array<FoldedCharacter, 2048> folds{};
        for (char32_t c = 0x80; c < 0x800; ++c) {
            FoldedCharacter& entry = folds[TwoByteFoldIndex(static_cast<unsigned char>(0xC0 | (c >> 6)),
                                                            static_cast<unsigned char>(0x80 | (c & 0x3F)))];
            entry.length = static_cast<unsigned char>(EncodeUtf8(FoldCase(c), entry.bytes));
        }
        return folds;
    }();
    return table.data();
}

std::string FoldCaseUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        char32_t c;
        const int used = DecodeUtf8Character(p + i, n - i, c);
        // A negative result counts the invalid bytes to copy as they are; 0 makes the whole rest
        // be copied. Either way i moves forward, so the loop ends.
        if (used <= 0) {
            const std::size_t bad = used == 0 ? n - i : static_cast<std::size_t>(-used);
            result.append(text.substr(i, bad));
            i += bad;
            continue;
        }
        char encoded[4];
        result.append(encoded, EncodeUtf8(FoldCase(c), encoded));
        i += static_cast<std::size_t>(used);
    }
    return result;
}

void FoldCharacters(std::vector<char32_t>& characters)
{
    for (char32_t& character : characters)
        if (character <= 0x10FFFF)
            character = FoldCase(character);
}

}  // namespace vantor
