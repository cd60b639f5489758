/*
 * Signal-tolerant wrappers over the POSIX descriptor calls: the read and write loops borrow a raw
 * descriptor, while UniqueFd owns one and closes it exactly once.
 */
#include "platform/ReadBlocks.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantor {

UniqueFd::~UniqueFd()
{
    close();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // Without this test a move onto itself would close the descriptor and lose it.
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::close() noexcept
{
    if (fd_ < 0)
        return 0;
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor cannot close a number the system has handed
    // out again.
    fd_ = -1;
    return result;
}

int OpenForReading(const char* name) noexcept
{
    return ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

ssize_t ReadBlock(int fd, void* buffer, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool WriteAll(int fd, const void* data, std::size_t size) noexcept
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, p, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Retrying a write that takes nothing could loop for ever, so it becomes an error.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace vantor
