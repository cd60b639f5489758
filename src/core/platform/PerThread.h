#pragma once
// One object of a type for each thread that asks for it, made at its first use
// and deleted when the thread ends: the per-thread state of the platform layer
// (the regular expressions' match data, the case tables) and of the operations
// above it (the pattern matching's spans, the compiled name patterns). Code of
// the core keeps no thread_local object with a destructor: it takes one from
// here.
//
// On Linux this is a thread_local object. On Windows it is held in a
// fiber-local slot (FlsAlloc), whose callback deletes it when its thread ends:
// with mingw-w64's emulated TLS (the posix thread model) the destructors of
// thread_local objects run at thread and process exit in an order that crashed:
// one holding PCRE2's match context ran on freed memory at process exit.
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
