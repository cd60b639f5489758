#pragma once
// Plain POSIX reading for the text operations: a descriptor that closes itself
// and reads that retry after a signal.
#include <cstddef>
#include <sys/types.h>

namespace vantor {

// Owns a file descriptor; closes it when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) noexcept : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    int release() noexcept { const int fd = fd_; fd_ = -1; return fd; }
    // Closes now; returns close()'s result (0, or -1 with errno set).
    int close() noexcept;

private:
    int fd_;
};

// Opens name read-only. O_NONBLOCK keeps a named pipe from blocking the open;
// regular files and folders ignore it. -1 with errno set on failure.
int OpenForReading(const char* name) noexcept;

// read(2) retried after EINTR: bytes read, 0 at the end, -1 with errno set.
ssize_t ReadBlock(int fd, void* buffer, std::size_t size) noexcept;

// Writes all of the bytes, retrying after EINTR and short writes; false with errno set.
bool WriteAll(int fd, const void* data, std::size_t size) noexcept;

}  // namespace vantor
