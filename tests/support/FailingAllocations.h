#pragma once
// Replaces the global operator new so that a test can make large allocations
// fail: the state of a process whose memory has run out, without taking the
// machine's memory. Include in exactly one source file of a test program.
// Qt allocates its own data with malloc, so only C++ allocations are hit.
#include <atomic>
#include <cstdlib>
#include <new>

namespace vantor::testing {
inline std::atomic<std::size_t> gFailAllocationsFrom{0};
}

void* operator new(std::size_t size)
{
    const std::size_t limit = vantor::testing::gFailAllocationsFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace vantor::testing {

// Allocations of at least 'from' bytes fail while the object lives.
class LargeAllocationsFail {
public:
    explicit LargeAllocationsFail(std::size_t from) { gFailAllocationsFrom = from; }
    ~LargeAllocationsFail() { gFailAllocationsFrom = 0; }
    LargeAllocationsFail(const LargeAllocationsFail&) = delete;
    LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;
};

}  // namespace vantor::testing
