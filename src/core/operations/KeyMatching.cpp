/*
 * Turns a search text into a case-folded key and finds it in text by comparing bytes, sixteen
 * positions at a time where it can. SearchKey and FoldInto bring key and text to the same folding,
 * so FindKey needs to know nothing of letter case. KeyFilter works on unfolded text instead: its
 * constructor derives from the key a few byte tests that a possible start must pass. Nothing is
 * kept between calls except the filter's own anchors.
 */
#include "operations/KeyMatching.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/CaseRules.h"
#include "util/ByteVectors.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

namespace vantor {

std::string SearchKey(const std::string& searchText)
{
    return FoldCaseUtf8(searchText);
}

bool KeyCanMatch(std::string_view key)
{
    if (key.empty() || !IsValidUtf8(key))
        return false;
    const std::vector<char32_t> characters = CharactersOf(key);
    // Tab is below 32 too, so a key holding one is refused.
    return std::none_of(characters.begin(), characters.end(),
                        [](char32_t c) { return c < 32 || (c >= 127 && c <= 0x9F); });
}

const char* FindKey(const char* text, std::size_t size, std::string_view key)
{
    const std::size_t length = key.size();
    if (length > size)
        return nullptr;
    // One byte is handled apart because length - 2 below would wrap around.
    if (length == 1)
        return static_cast<const char*>(std::memchr(text, key[0], size));
    Bytes16 first;
    Bytes16 last;
    std::memset(&first, key.front(), 16);
    std::memset(&last, key.back(), 16);
    std::size_t at = 0;
    // Both loads must end inside the text. With size 40 and length 5 the blocks at 0 and 16 run,
    // and 32 is left to memmem.
    for (; at + length - 1 + 16 <= size; at += 16) {
        Bytes16 starts;
        Bytes16 ends;
        std::memcpy(&starts, text + at, 16);
        std::memcpy(&ends, text + at + length - 1, 16);
        // The lowest set bit is taken and cleared first, so candidates come in text order and the
        // first full match is the earliest.
        for (unsigned bits = ByteMask((Bytes16)((starts == first) & (ends == last))); bits != 0;
             bits &= bits - 1) {
            const std::size_t position = at + static_cast<std::size_t>(std::countr_zero(bits));
            if (std::memcmp(text + position + 1, key.data() + 1, length - 2) == 0)
                return text + position;
        }
    }
    const void* rest = ::memmem(text + at, size - at, key.data(), length);
    return static_cast<const char*>(rest);
}

std::size_t FoldInto(const char* from, std::size_t n, char* to)
{
    const FoldedCharacter* const twoByteFold = TwoByteFoldTable();
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < n) {
        const auto byte = static_cast<unsigned char>(from[in]);
        if (byte < 0x80) {
            // The subtraction wraps in a byte: 'A' gives 0 and is folded, '@' gives 255 and '['
            // gives 26, and both stay.
            to[out++] = static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0));
            ++in;
            continue;
        }
        if (byte >= 0xC2 && byte < 0xE0 && in + 1 < n) {
            const FoldedCharacter& fold =
                twoByteFold[TwoByteFoldIndex(byte, static_cast<unsigned char>(from[in + 1]))];
            // Four bytes are copied whatever the length, and the next write covers the surplus.
            // The output never exceeds twice the input read, so the 2 n bytes of room suffice.
            std::memcpy(to + out, fold.bytes, 4);
            out += fold.length;
            in += 2;
            continue;
        }
        char32_t character = 0;
        const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(from + in), n - in, character);
        if (used <= 0) {   // not expected in decoded text; kept as it is
            to[out++] = from[in++];
            continue;
        }
        out += EncodeUtf8(FoldCase(character), to + out);
        in += static_cast<std::size_t>(used);
    }
    return out;
}

std::size_t CountNewlines(const char* p, std::size_t n)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 16) {
        // Each lane counts up to 255 of its line ends.
        Bytes16 lanes = {};
        // A match is 255 in its lane, so subtracting it adds 1; a 256th block could wrap a lane to
        // 0. For 5000 bytes the rounds take 4080 and 912, leaving 8 to the last loop.
        const std::size_t stop = i + 16 * std::min<std::size_t>(255, (n - i) / 16);
        for (; i < stop; i += 16) {
            Bytes16 bytes;
            std::memcpy(&bytes, p + i, 16);
            lanes -= (Bytes16)(bytes == '\n');
        }
        for (int k = 0; k < 16; ++k)
            count += lanes[k];
    }
    for (; i < n; ++i)
        count += static_cast<std::size_t>(p[i] == '\n');
    return count;
}

KeyFilter::KeyFilter(std::string_view key)
{
    if (key.empty() || !IsValidUtf8(key))
        return;
    // Byte sets of the leading characters whose variants share one length.
    std::vector<std::vector<unsigned char>> sets;
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    for (std::size_t i = 0; i < key.size();) {
        char32_t character = 0;
        const int used = DecodeUtf8Character(p + i, key.size() - i, character);
        const std::vector<char32_t> variants = CaseFoldVariants(character);
        std::vector<std::vector<unsigned char>> bytes(static_cast<std::size_t>(used));
        bool sameLength = !variants.empty();
        for (const char32_t variant : variants) {
            char encoded[4];
            if (EncodeUtf8(variant, encoded) != static_cast<std::size_t>(used)) {
                sameLength = false;
                break;
            }
            for (int k = 0; k < used; ++k)
                bytes[static_cast<std::size_t>(k)].push_back(static_cast<unsigned char>(encoded[k]));
        }
        // Past a character whose variants differ in length, later offsets are no longer fixed. In
        // "disk" the 's' also matches the two-byte long s, so only 'd' and 'i' give sets.
        if (!sameLength)
            break;
        for (auto& set : bytes) {
            std::sort(set.begin(), set.end());
            set.erase(std::unique(set.begin(), set.end()), set.end());
            sets.push_back(std::move(set));
        }
        i += static_cast<std::size_t>(used);
    }
    if (sets.empty())
        return;
    // The first, last and middle offset, or the next usable ones.
    const std::size_t n = sets.size();
    std::vector<std::size_t> order = {0, n - 1, n / 2};
    for (std::size_t k = 1; k < n; ++k)
        order.push_back(k);
    for (const std::size_t offset : order) {
        if (count_ == 3)
            break;
        const std::vector<unsigned char>& set = sets[offset];
        // An anchor holds two byte values at most. If no offset qualifies, count_ stays 0 and the
        // filter is not usable.
        if (set.size() > 2)
            continue;
        if (std::any_of(anchors_, anchors_ + count_, [&](const ByteAnchor& a) { return a.offset == offset; }))
            continue;
        // One byte, or two: when they differ in one bit only (the letter cases
        // of ASCII and of most alphabets), that bit is set before comparing.
        const unsigned char a = set.front();
        const unsigned char b = set.back();
        // For 'A' and 'a' (0x41, 0x61) the bit is 0x20 and both values become 0x61. Equal bytes,
        // or ones differing in several bits, give 0 and are kept unchanged.
        const unsigned char bit = std::has_single_bit(static_cast<unsigned>(a ^ b)) ? a ^ b : 0;
        ByteAnchor& anchor = anchors_[count_++];
        anchor.offset = offset;
        anchor.bit = bit;
        anchor.first = a | bit;
        anchor.second = b | bit;
        span_ = std::max(span_, offset + 1);
    }
    // Unused places repeat the first anchor, so that the search needs no count.
    for (int k = count_; k > 0 && k < 3; ++k)
        anchors_[k] = anchors_[0];
}

}  // namespace vantor
