#pragma once
// One object of a type for each thread that asks for it, made at its first use
// and deleted when the thread ends: the per-thread state of the platform layer
// (the regular expressions' match data, the case tables).
//
// On Linux this is a thread_local object. On Windows it is held in a
// fiber-local slot (FlsAlloc), whose callback deletes it when its thread ends:
// with mingw-w64's emulated TLS the destructor of a thread_local object that
// holds PCRE2's match context could run on freed memory at process exit.
namespace vantor::detail {

#ifdef _WIN32
using ThreadObjectDeleter = void (*)(void*);
// A new slot whose values are given to deleter when their threads end.
unsigned long NewThreadSlot(ThreadObjectDeleter deleter);
void* ThreadSlotValue(unsigned long slot);
void SetThreadSlotValue(unsigned long slot, void* value);
#endif

template <typename T>
T& PerThread()
{
#ifdef _WIN32
    static const unsigned long slot = NewThreadSlot([](void* object) { delete static_cast<T*>(object); });
    void* object = ThreadSlotValue(slot);
    if (object == nullptr) {
        object = new T();
        SetThreadSlotValue(slot, object);
    }
    return *static_cast<T*>(object);
#else
    thread_local T object;
    return object;
#endif
}

}  // namespace vantor::detail
