#pragma once
// The scan of util/AnchorSetScan, written once for sixteen and thirty-two lanes
// and for each number of keys. Like util/ByteScanKernels.h (whose lane helpers it
// uses), each file that includes this gets its own copy, compiled for that
// file's instruction set, and calls no inline function of the standard library.
#include <cstddef>
#include <string_view>

#include "util/AnchorSetScan.h"
#include "util/ByteScanKernels.h"

namespace vantor::scan {

// Built with AVX2 where the compiler can (AnchorSetScan32.cpp).
std::size_t FindAnyAnchored32(const char* text, std::size_t from, std::size_t last, const ByteAnchor (*keys)[3],
                              std::size_t count, bool stopsAtDropped);

namespace {

// Whether all three anchors of one of the keys hold at p.
template <int Keys>
[[gnu::always_inline]] inline bool AnyHoldsAt(const char* text, std::size_t p, const ByteAnchor (*keys)[3])
{
    for (int key = 0; key < Keys; ++key) {
        bool holds = true;
        for (const ByteAnchor& anchor : keys[key]) {
            const auto byte = static_cast<unsigned char>(text[p + anchor.offset] | anchor.bit);
            holds = holds && (byte == anchor.first || byte == anchor.second);
        }
        if (holds)
            return true;
    }
    return false;
}

// A byte that a collected line drops (as util/ByteScan's HoldsDroppedByte
// takes them): a control other than CR and LF, DEL, or the lead byte C2.
[[gnu::always_inline]] inline bool IsDroppedByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 32 && byte != '\r' && byte != '\n') || byte == 127 || byte == 0xC2;
}

// The lanes test the first two anchors of each key (a KeyFilter's first and last
// character); a place where both hold for some key is then tested whole. With
// Dropped, a dropped byte is a place too.
template <class Lanes, int Keys, bool Dropped>
[[gnu::always_inline]] inline std::size_t FindAnyAnchoredOf(const char* text, std::size_t from, std::size_t last,
                                                            const ByteAnchor (*keys)[3])
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    struct Wide {
        std::size_t offset;
        Lanes bit, first, second;
    };
    Wide wide[Keys][2];
    for (int key = 0; key < Keys; ++key)
        for (int k = 0; k < 2; ++k)
            wide[key][k] = {keys[key][k].offset, Splat<Lanes>(keys[key][k].bit), Splat<Lanes>(keys[key][k].first),
                            Splat<Lanes>(keys[key][k].second)};
    const auto matchAt = [](const char* p, const Wide& anchor) {
        const Lanes bytes = Load<Lanes>(p + anchor.offset) | anchor.bit;
        return (Lanes)((bytes == anchor.first) | (bytes == anchor.second));
    };
    // The lanes of the window at 'at' where the first two anchors of a key hold.
    const auto pairsAt = [&](const char* at) {
        Lanes any = matchAt(at, wide[0][0]) & matchAt(at, wide[0][1]);
        for (int key = 1; key < Keys; ++key)
            any |= (Lanes)(matchAt(at, wide[key][0]) & matchAt(at, wide[key][1]));
        return any;
    };
    const auto droppedAt = [](const char* at) {
        const Lanes bytes = Load<Lanes>(at);
        const Lanes lineEnd = (Lanes)((bytes == '\r') | (bytes == '\n'));
        return (Lanes)(((bytes < 32) & ~lineEnd) | (bytes == 127) | (bytes == 0xC2));
    };
    // The first place in the window at p, or npos.
    const auto firstIn = [&](std::size_t p, Lanes pairs, Lanes droppedLanes) {
        const unsigned dropped = MaskOf(droppedLanes);
        for (unsigned bits = MaskOf(pairs) | dropped; bits != 0; bits &= bits - 1) {
            const unsigned lane = static_cast<unsigned>(__builtin_ctz(bits));
            const std::size_t at = p + lane;
            if (((dropped >> lane) & 1u) != 0 || AnyHoldsAt<Keys>(text, at, keys))
                return at;
        }
        return std::string_view::npos;
    };
    std::size_t p = from;
    // Two windows at a time, with one test of the mask where nothing is found.
    for (; p + 2 * kWidth - 1 <= last; p += 2 * kWidth) {
        const Lanes pairsA = pairsAt(text + p);
        const Lanes pairsB = pairsAt(text + p + kWidth);
        Lanes droppedA = {};
        Lanes droppedB = {};
        if constexpr (Dropped) {
            droppedA = droppedAt(text + p);
            droppedB = droppedAt(text + p + kWidth);
        }
        if (MaskOf((Lanes)(pairsA | pairsB | droppedA | droppedB)) == 0)
            continue;
        std::size_t found = firstIn(p, pairsA, droppedA);
        if (found == std::string_view::npos)
            found = firstIn(p + kWidth, pairsB, droppedB);
        if (found != std::string_view::npos)
            return found;
    }
    for (; p + kWidth - 1 <= last; p += kWidth) {
        Lanes dropped = {};
        if constexpr (Dropped)
            dropped = droppedAt(text + p);
        const std::size_t found = firstIn(p, pairsAt(text + p), dropped);
        if (found != std::string_view::npos)
            return found;
    }
    for (; p <= last; ++p)
        if ((Dropped && IsDroppedByte(text[p])) || AnyHoldsAt<Keys>(text, p, keys))
            return p;
    return std::string_view::npos;
}

template <class Lanes, bool Dropped>
[[gnu::always_inline]] inline std::size_t FindAnyAnchoredFor(const char* text, std::size_t from, std::size_t last,
                                                             const ByteAnchor (*keys)[3], std::size_t count)
{
    switch (count) {
    case 1: return FindAnyAnchoredOf<Lanes, 1, Dropped>(text, from, last, keys);
    case 2: return FindAnyAnchoredOf<Lanes, 2, Dropped>(text, from, last, keys);
    case 3: return FindAnyAnchoredOf<Lanes, 3, Dropped>(text, from, last, keys);
    default: return FindAnyAnchoredOf<Lanes, 4, Dropped>(text, from, last, keys);
    }
}

template <class Lanes>
[[gnu::always_inline]] inline std::size_t FindAnyAnchoredIn(const char* text, std::size_t from, std::size_t last,
                                                            const ByteAnchor (*keys)[3], std::size_t count,
                                                            bool stopsAtDropped)
{
    return stopsAtDropped ? FindAnyAnchoredFor<Lanes, true>(text, from, last, keys, count)
                          : FindAnyAnchoredFor<Lanes, false>(text, from, last, keys, count);
}

}  // namespace

}  // namespace vantor::scan
