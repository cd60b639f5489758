#pragma once
// Sixteen bytes at a time through the compiler's portable vector types (SSE2 on
// x86-64, NEON on ARM); comparisons give 0xFF or 0 per byte.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

namespace vantor {

typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// Bit i set when byte i of a comparison result is set.
inline unsigned ByteMask(Bytes16 flags)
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

// Whether the sixteen bytes at p are all below 0x80.
inline bool IsAscii16(const unsigned char* p)
{
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + 8, 8);
    return ((a | b) & 0x8080808080808080ull) == 0;
}

}  // namespace vantor
