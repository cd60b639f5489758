#pragma once
// The scans of util/ByteScan, written once for sixteen and thirty-two lanes. Each
// file that includes this gets its own copy (internal linkage), compiled for that
// file's instruction set: the copy built with AVX2 can never stand in for the
// other one. For the same reason the kernels call no inline function of the
// standard library (whose one copy the linker keeps could be the AVX2 one).
#include <cstddef>
#include <cstring>
#include <string_view>

#include "util/ByteScan.h"

#if defined(__SSE2__) || defined(__AVX2__)
#include <immintrin.h>
#endif

namespace vantor::scan {

// Built with AVX2 (ByteScan32.cpp, where the compiler can make it) and its scans.
extern const bool kThirtyTwoBuilt;
std::size_t FindAnchored32(const char* text, std::size_t from, std::size_t last, const ByteAnchor (&anchors)[3]);
bool HoldsDroppedByte32(const char* text, std::size_t n);
std::size_t CountLineEnds32(const char* text, std::size_t n);
std::size_t LineEndsUnlessDropped32(const char* text, std::size_t n);
std::size_t AsciiRunOf6432(const char* text, std::size_t n);
std::size_t PlainAsciiRunOf6432(const char* text, std::size_t n);

namespace {

typedef unsigned char Lanes16 __attribute__((vector_size(16)));
typedef unsigned char Lanes32 __attribute__((vector_size(32)));

// Bit i set when byte i of a comparison result is set. (ByteVectors.h has the
// same for sixteen lanes, but as an inline function with one copy program-wide,
// which the AVX2 file must not provide.)
[[gnu::always_inline]] inline unsigned MaskOf(Lanes16 flags)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(flags)));
#else
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(flags[i] >> 7) << i;
    return mask;
#endif
}

#if defined(__AVX2__)
[[gnu::always_inline]] inline unsigned MaskOf(Lanes32 flags)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(flags)));
}
#endif

template <class Lanes>
[[gnu::always_inline]] inline Lanes Load(const char* p)
{
    Lanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return lanes;
}

template <class Lanes>
[[gnu::always_inline]] inline Lanes Splat(unsigned char byte)
{
    Lanes lanes = {};
    return lanes + byte;
}

// The kernels, written once for either width.

// One anchor tested at kWidth places: the byte at each place plus its offset,
// with the anchor's bit or-ed in, is one of its two bytes (or, Single, its one).
template <class Lanes, bool Single>
struct WideAnchor {
    std::size_t offset;
    Lanes bit, first, second;

    [[gnu::always_inline]] Lanes at(const char* p) const
    {
        const Lanes bytes = Load<Lanes>(p + offset) | bit;
        if constexpr (Single)
            return (Lanes)(bytes == first);
        else
            return (Lanes)((bytes == first) | (bytes == second));
    }
};

template <class Lanes, bool Single>
[[gnu::always_inline]] inline std::size_t FindAnchoredWith(const char* text, std::size_t from, std::size_t last,
                                                           const ByteAnchor (&anchors)[3])
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    WideAnchor<Lanes, Single> wide[3];
    for (int k = 0; k < 3; ++k)
        wide[k] = {anchors[k].offset, Splat<Lanes>(anchors[k].bit), Splat<Lanes>(anchors[k].first),
                   Splat<Lanes>(anchors[k].second)};
    const auto bitsAt = [&](const char* p) { return (Lanes)(wide[0].at(p) & wide[1].at(p) & wide[2].at(p)); };
    std::size_t p = from;
    // Two widths per test of the mask.
    for (; p + 2 * kWidth - 1 <= last; p += 2 * kWidth) {
        const Lanes low = bitsAt(text + p);
        const Lanes high = bitsAt(text + p + kWidth);
        if (MaskOf((Lanes)(low | high)) != 0) {
            const unsigned lowBits = MaskOf(low);
            return lowBits != 0 ? p + static_cast<std::size_t>(__builtin_ctz(lowBits))
                                : p + kWidth + static_cast<std::size_t>(__builtin_ctz(MaskOf(high)));
        }
    }
    for (; p + kWidth - 1 <= last; p += kWidth) {
        const unsigned bits = MaskOf(bitsAt(text + p));
        if (bits != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(bits));
    }
    for (; p <= last; ++p) {
        bool holds = true;
        for (const ByteAnchor& anchor : anchors) {
            const auto byte = static_cast<unsigned char>(text[p + anchor.offset] | anchor.bit);
            holds = holds && (byte == anchor.first || byte == anchor.second);
        }
        if (holds)
            return p;
    }
    return std::string_view::npos;
}

// Where each anchor has one byte (as the letters of ASCII have, once their case
// bit is set), one comparison per anchor does.
template <class Lanes>
[[gnu::always_inline]] inline std::size_t FindAnchoredIn(const char* text, std::size_t from, std::size_t last,
                                                         const ByteAnchor (&anchors)[3])
{
    if (anchors[0].first == anchors[0].second && anchors[1].first == anchors[1].second
        && anchors[2].first == anchors[2].second)
        return FindAnchoredWith<Lanes, true>(text, from, last, anchors);
    return FindAnchoredWith<Lanes, false>(text, from, last, anchors);
}

template <class Lanes>
[[gnu::always_inline]] inline bool HoldsDroppedByteIn(const char* text, std::size_t n)
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    constexpr std::size_t kStep = 64;   // one test of the mask per 64 bytes
    std::size_t i = 0;
    for (; i + kStep <= n; i += kStep) {
        Lanes any = {};
        for (std::size_t k = 0; k < kStep; k += kWidth) {
            const Lanes bytes = Load<Lanes>(text + i + k);
            const Lanes lineEnd = (Lanes)((bytes == '\r') | (bytes == '\n'));
            any |= (Lanes)(((bytes < 32) & ~lineEnd) | (bytes == 127) | (bytes == 0xC2));
        }
        if (MaskOf(any) != 0)
            return true;
    }
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127 || byte == 0xC2)
            return true;
    }
    return false;
}

template <class Lanes>
[[gnu::always_inline]] inline std::size_t CountLineEndsIn(const char* p, std::size_t n)
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    if (n == 0)
        return 0;
    std::size_t count = 0;
    std::size_t i = 0;
    // Each lane counts up to 255 before the lanes are summed.
    while (n - 1 - i >= kWidth) {
        Lanes lanes = {};
        const std::size_t stop = i + kWidth * ((n - 1 - i) / kWidth < 255 ? (n - 1 - i) / kWidth : 255);
        for (; i < stop; i += kWidth) {
            const Lanes bytes = Load<Lanes>(p + i);
            const Lanes next = Load<Lanes>(p + i + 1);
            lanes -= (Lanes)((bytes == '\n') | ((bytes == '\r') & (next != '\n')));
        }
        for (std::size_t k = 0; k < kWidth; ++k)
            count += lanes[k];
    }
    for (; i + 1 < n; ++i)
        count += static_cast<std::size_t>((p[i] == '\n') | ((p[i] == '\r') & (p[i + 1] != '\n')));
    return count + static_cast<std::size_t>(p[n - 1] == '\r' || p[n - 1] == '\n');
}

template <class Lanes>
[[gnu::always_inline]] inline std::size_t LineEndsUnlessDroppedIn(const char* p, std::size_t n)
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    constexpr std::size_t kStep = 64;   // one test of the mask per 64 bytes
    // A step adds up to kStep / kWidth to each lane, which holds 255.
    constexpr std::size_t kSteps = 255 / (kStep / kWidth);
    std::size_t count = 0;
    std::size_t i = 0;
    // The byte after each one is read too, so the steps end before the last byte.
    while (i + kStep < n) {
        Lanes lanes = {};
        for (std::size_t steps = 0; steps < kSteps && i + kStep < n; ++steps, i += kStep) {
            Lanes any = {};
            for (std::size_t k = 0; k < kStep; k += kWidth) {
                const Lanes bytes = Load<Lanes>(p + i + k);
                const Lanes next = Load<Lanes>(p + i + k + 1);
                const Lanes lf = (Lanes)(bytes == '\n');
                const Lanes cr = (Lanes)(bytes == '\r');
                any |= (Lanes)(((bytes < 32) & ~(lf | cr)) | (bytes == 127) | (bytes == 0xC2));
                lanes -= (Lanes)(lf | (cr & (next != '\n')));
            }
            if (MaskOf(any) != 0)
                return std::string_view::npos;
        }
        for (std::size_t k = 0; k < kWidth; ++k)
            count += lanes[k];
    }
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127 || byte == 0xC2)
            return std::string_view::npos;
        count += static_cast<std::size_t>(byte == '\n' || (byte == '\r' && (i + 1 == n || p[i + 1] != '\n')));
    }
    return count;
}

template <class Lanes>
[[gnu::always_inline]] inline std::size_t AsciiRunOf64In(const char* text, std::size_t n)
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        Lanes any = Load<Lanes>(text + i);
        for (std::size_t k = kWidth; k < 64; k += kWidth)
            any |= Load<Lanes>(text + i + k);
        if (MaskOf(any) != 0)
            break;
    }
    return i;
}

template <class Lanes>
[[gnu::always_inline]] inline std::size_t PlainAsciiRunOf64In(const char* text, std::size_t n)
{
    constexpr std::size_t kWidth = sizeof(Lanes);
    typedef signed char Signed __attribute__((vector_size(sizeof(Lanes))));
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        Lanes bad = {};
        for (std::size_t k = 0; k < 64; k += kWidth) {
            const Lanes bytes = Load<Lanes>(text + i + k);
            // Bytes 32 to 126 become 33 to 127, the only ones above 32 as signed.
            const Lanes printable = (Lanes)((Signed)(bytes + 1) > 32);
            bad |= ~(printable | (Lanes)(bytes == '\n') | (Lanes)(bytes == '\r'));
        }
        if (MaskOf(bad) != 0)
            break;
    }
    return i;
}

}  // namespace

}  // namespace vantor::scan
