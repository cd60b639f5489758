#pragma once
// Memory for large buffers that fill fast (the result viewer's lines): taken
// straight from the system in 2 MB-aligned pieces and offered for huge pages,
// so that filling 100 MB costs a few dozen page faults instead of 25,000 (on a
// virtual machine each 4 KB fault can cost more than copying its page).
#include <cstddef>

namespace vantor {

// The unit such memory is best asked for in.
inline constexpr std::size_t kLargeMemoryAlignment = std::size_t{2} << 20;

// 'bytes' of uninitialised memory, aligned to kLargeMemoryAlignment; throws
// std::bad_alloc when the system has none.
void* AllocateLargeMemory(std::size_t bytes);
// Gives back what AllocateLargeMemory(bytes) returned.
void FreeLargeMemory(void* memory, std::size_t bytes) noexcept;

// A standard allocator over the above for large arrays; small ones come from
// the ordinary heap.
template <typename T>
struct LargeMemoryAllocator {
    using value_type = T;
    LargeMemoryAllocator() = default;
    template <typename U>
    LargeMemoryAllocator(const LargeMemoryAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLargeMemoryAlignment)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(AllocateLargeMemory(bytes));
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLargeMemoryAlignment)
            ::operator delete(memory);
        else
            FreeLargeMemory(memory, bytes);
    }
    template <typename U>
    bool operator==(const LargeMemoryAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace vantor
