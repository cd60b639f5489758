/*
 * Byte searches built on the standard library alone: memrchr walks back from the end one byte at a
 * time, while memmem lets memchr jump to places where the needle's first byte stands and memcmp
 * settle the rest.
 */
#include "platform/windows/MemoryScans.h"

#include <cstring>

extern "C" void* memrchr(const void* s, int c, size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(s);
    const auto wanted = static_cast<unsigned char>(c);
    while (n > 0) {
        --n;
        if (bytes[n] == wanted)
            return const_cast<unsigned char*>(bytes + n);
    }
    return nullptr;
}

extern "C" void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength)
{
    const auto* hay = static_cast<const unsigned char*>(haystack);
    const auto* wanted = static_cast<const unsigned char*>(needle);
    if (needleLength == 0)
        return const_cast<unsigned char*>(hay);
    if (needleLength > haystackLength)
        return nullptr;
    const unsigned char first = wanted[0];
    // The last start at which the needle still fits: 10 bytes of haystack and a needle of 3 give
    // hay + 7. A start beyond it would make memcmp read past the haystack.
    const unsigned char* last = hay + (haystackLength - needleLength);
    for (const unsigned char* at = hay; at <= last;) {
        at = static_cast<const unsigned char*>(std::memchr(at, first, static_cast<size_t>(last - at) + 1));
        if (at == nullptr)
            return nullptr;
        if (std::memcmp(at + 1, wanted + 1, needleLength - 1) == 0)
            return const_cast<unsigned char*>(at);
        ++at;
    }
    return nullptr;
}
