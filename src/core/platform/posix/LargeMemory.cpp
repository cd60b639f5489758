#include "platform/LargeMemory.h"

#include <sys/mman.h>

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
    // Mapped with room to spare, then trimmed to an aligned piece: huge pages
    // need 2 MB alignment.
    const std::size_t mapped = size + kLargeMemoryAlignment;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargeMemoryAlignment - 1) & ~(kLargeMemoryAlignment - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: where huge pages are off, the memory works all the same.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreeLargeMemory(void* memory, std::size_t bytes) noexcept
{
    if (memory != nullptr)
        ::munmap(memory, RoundedUp(bytes == 0 ? 1 : bytes));
}

}  // namespace vantor
