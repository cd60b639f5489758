#pragma once
// memrchr and memmem, which the C library of Linux has and the one of Windows
// has not. The Windows build includes this header in every source of the core
// (src/core/CMakeLists.txt), so that the searches keep their plain calls.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The last byte c in the first n bytes of s, or NULL.
void* memrchr(const void* s, int c, size_t n);
// The first place of needle (needleLength bytes) in haystack, or NULL; an empty
// needle is found at haystack.
void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength);

#ifdef __cplusplus
}
#endif
