#include "platform/LargeMemory.h"

#include <windows.h>

#include <cstdint>
#include <new>

namespace vantor {

namespace {

std::size_t RoundedUp(std::size_t bytes)
{
    return (bytes + kLargeMemoryAlignment - 1) & ~(kLargeMemoryAlignment - 1);
}

}  // namespace

void* AllocateLargeMemory(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    const std::size_t size = RoundedUp(bytes);
    // VirtualAlloc aligns to 64 KB only: an address range with room to spare is
    // reserved to find an aligned start, given back, and the aligned piece taken
    // at once; another thread may take that range in between, so a few tries.
    // Pages are committed but get memory only when first touched.
    for (int attempt = 0; attempt < 16; ++attempt) {
        void* probe = ::VirtualAlloc(nullptr, size + kLargeMemoryAlignment, MEM_RESERVE, PAGE_NOACCESS);
        if (probe == nullptr)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(probe);
        const std::uintptr_t aligned = (start + kLargeMemoryAlignment - 1) & ~(kLargeMemoryAlignment - 1);
        ::VirtualFree(probe, 0, MEM_RELEASE);
        void* memory = ::VirtualAlloc(reinterpret_cast<void*>(aligned), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (memory != nullptr)
            return memory;
    }
    throw std::bad_alloc();
}

void FreeLargeMemory(void* memory, std::size_t) noexcept
{
    if (memory != nullptr)
        ::VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace vantor
