// The scan for several keys at once, at each width this processor can run,
// against FindAnchored for each key on its own (the smallest answer wins) and a
// plain loop for the dropped bytes: random texts from a small alphabet, so that
// anchor bytes, line ends and dropped bytes are frequent, every length across
// the vector widths, many starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "util/AnchorSetScan.h"
#include "util/ByteScan.h"

using vantor::ByteAnchor;
using vantor::ScanWidth;

namespace {

std::vector<ScanWidth> Widths()
{
    std::vector<ScanWidth> widths = {ScanWidth::Sixteen, ScanWidth::Best};
    if (vantor::CanScanThirtyTwo())
        widths.push_back(ScanWidth::ThirtyTwo);
    return widths;
}

const std::string kAlphabet = std::string("aAbBzZ \r\n\t\x7F\xC2\xC3\x01", 14) + std::string(1, '\0');

bool IsDropped(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 32 && byte != '\r' && byte != '\n') || byte == 127 || byte == 0xC2;
}

// The answer put together from the one-key scan and a loop.
std::size_t Reference(std::string_view text, std::size_t from, std::size_t last, const ByteAnchor (*keys)[3],
                      std::size_t count, bool stopsAtDropped)
{
    std::size_t best = std::string_view::npos;
    for (std::size_t k = 0; k < count; ++k)
        best = std::min(best, vantor::FindAnchored(text.data(), from, last, keys[k], ScanWidth::Sixteen));
    if (stopsAtDropped)
        for (std::size_t p = from; p <= last && p < best; ++p)
            if (IsDropped(text[p]))
                return p;
    return best;
}

}  // namespace

TEST(AnchorSetScanTest, FindsTheFirstPlaceOfAnyKeyAsTheKeysOneByOneDo)
{
    std::mt19937 random(2028);
    // Anchors as KeyFilters give them (first, last and middle character): letters
    // in both cases (one bit apart), exact bytes, line ends, a far offset, a key
    // of one character (its anchor three times), and keys that overlap.
    const ByteAnchor a0{0, 0x20, 'a', 'a'};
    const ByteAnchor b1{1, 0x20, 'b', 'b'};
    const ByteAnchor z2{2, 0, 'z', 'z'};
    const ByteAnchor b0{0, 0x20, 'b', 'b'};
    const ByteAnchor a1{1, 0x20, 'a', 'a'};
    const ByteAnchor lineEnd3{3, 0, '\r', '\n'};
    const ByteAnchor z40{40, 0x20, 'z', 'z'};
    const ByteAnchor c3{0, 0, 0xC3, 0xC3};
    const ByteAnchor keys[][3] = {
        {a0, z2, b1}, {b0, a1, a1}, {a0, a0, a0}, {c3, lineEnd3, b1}, {b0, z40, a1},
    };
    const std::size_t kKeys = sizeof keys / sizeof keys[0];
    // Every set of up to four keys, taken as a window over the table.
    std::vector<std::vector<std::size_t>> sets;
    for (std::size_t count = 1; count <= vantor::kMostAnchorSets; ++count)
        for (std::size_t first = 0; first < kKeys; ++first) {
            std::vector<std::size_t> set;
            for (std::size_t k = 0; k < count; ++k)
                set.push_back((first + k) % kKeys);
            sets.push_back(set);
        }
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    for (const ScanWidth width : Widths()) {
        for (const auto& set : sets) {
            ByteAnchor chosen[vantor::kMostAnchorSets][3];
            std::size_t span = 0;
            for (std::size_t k = 0; k < set.size(); ++k)
                for (int a = 0; a < 3; ++a) {
                    chosen[k][a] = keys[set[k]][a];
                    span = std::max(span, chosen[k][a].offset + 1);
                }
            for (int round = 0; round < 300; ++round) {
                const std::size_t length = span + static_cast<std::size_t>(round % 150);
                std::string text(length, ' ');
                // Half the texts hold few dropped bytes, so that a key is found first too.
                for (char& c : text) {
                    c = kAlphabet[pick(random)];
                    if (round % 2 == 0 && IsDropped(c) && random() % 16 != 0)
                        c = 'A';
                }
                const std::size_t last = length - span;
                const std::size_t from = static_cast<std::size_t>(round) % (last + 1);
                for (const bool dropped : {false, true})
                    ASSERT_EQ(vantor::FindAnyAnchored(text.data(), from, last, chosen, set.size(), dropped, width),
                              Reference(text, from, last, chosen, set.size(), dropped))
                        << "keys " << set.size() << " from " << set[0] << ", length " << length << ", from "
                        << from << ", dropped bytes " << dropped << ", width " << static_cast<int>(width);
            }
        }
    }
}

// Nothing to find: npos, also for an empty range and for no key.
TEST(AnchorSetScanTest, GivesNposWhereNoKeyCanStart)
{
    const ByteAnchor q{0, 0x20, 'q', 'q'};
    const ByteAnchor keys[1][3] = {{q, q, q}};
    const std::string text(300, 'x');
    for (const ScanWidth width : Widths()) {
        EXPECT_EQ(vantor::FindAnyAnchored(text.data(), 0, text.size() - 1, keys, 1, true, width),
                  std::string_view::npos);
        EXPECT_EQ(vantor::FindAnyAnchored(text.data(), 5, 4, keys, 1, false, width), std::string_view::npos);
        EXPECT_EQ(vantor::FindAnyAnchored(text.data(), 0, text.size() - 1, keys, 0, false, width),
                  std::string_view::npos);
    }
    std::string withQ = text;
    withQ[299] = 'Q';
    withQ[200] = '\t';
    EXPECT_EQ(vantor::FindAnyAnchored(withQ.data(), 0, 299, keys, 1, false), 299u);
    EXPECT_EQ(vantor::FindAnyAnchored(withQ.data(), 0, 299, keys, 1, true), 200u);
}
