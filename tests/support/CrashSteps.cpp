// The interposed calls of CrashSteps.h. This file includes no header that
// declares them, so that each definition here takes the place of the C
// library's in the executable, and reaches the real one through dlsym.
#include "CrashSteps.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>

#include <atomic>

namespace {

// Counts down the disk-changing calls the program makes and kills the process just before a chosen
// one. Each wrapper below looks up the real function, passes through Step() and then forwards its
// arguments and result unchanged. They share this one atomic counter, so calls of different kinds
// and from different threads make up a single sequence.
std::atomic<long> gStepsLeft{-1};   // -1: not armed

void Step()
{
    if (gStepsLeft.load() < 0)
        return;
    // fetch_sub returns the value before the subtraction: after KillAtStep(2) two calls pass (2,
    // then 1) and the third finds 0 and dies with its work undone.
    if (gStepsLeft.fetch_sub(1) == 0)
        ::raise(SIGKILL);
}

template <typename Function>
Function Real(const char* name)
{
    // RTLD_NEXT searches the objects loaded after this one; a plain lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace vantor::testing {

void KillAtStep(long step)
{
    gStepsLeft.store(step);
}

}  // namespace vantor::testing

extern "C" {

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    // Counted before the outcome is known, so a failed or short write also uses up a step.
    Step();
    return real(fd, data, size);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t size, unsigned int flags)
{
    static const auto real = Real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    Step();
    return real(in, inOffset, out, outOffset, size, flags);
}

int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    Step();
    return real(fd);
}

int ftruncate(int fd, off_t size) noexcept
{
    static const auto real = Real<int (*)(int, off_t)>("ftruncate");
    Step();
    return real(fd, size);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    Step();
    return real(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    Step();
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    Step();
    return real(fromFolder, from, toFolder, to, flags);
}

int unlinkat(int folder, const char* name, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int)>("unlinkat");
    // Removing a folder through AT_REMOVEDIR counts as well.
    Step();
    return real(folder, name, flags);
}

}  // extern "C"
