// Fiber-local slots for platform/PerThread.h.
#include "platform/PerThread.h"

#include <windows.h>

#include <new>

namespace vantor::detail {

unsigned long NewThreadSlot(ThreadObjectDeleter deleter)
{
    // The build is for x86-64 only, where a callback has one calling convention.
    const DWORD slot = FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(deleter));
    if (slot == FLS_OUT_OF_INDEXES)
        throw std::bad_alloc();
    return slot;
}

void* ThreadSlotValue(unsigned long slot)
{
    return FlsGetValue(slot);
}

void SetThreadSlotValue(unsigned long slot, void* value)
{
    if (!FlsSetValue(slot, value))
        throw std::bad_alloc();
}

}  // namespace vantor::detail
