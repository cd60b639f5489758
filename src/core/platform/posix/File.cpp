/*
 * Wraps one POSIX descriptor and turns system call results into return values plus a stored error.
 * Calls that answer with a bool, or with -1 for a count, keep the reason in lastError_, while
 * those that return a SystemError or EntryStatus hand it back directly. Retry loops hide EINTR
 * from callers of read, write, copy, truncate and lock. Descriptors arrive through the
 * constructor, often straight from an open call, and close() gives them up.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <linux/fs.h>  // FICLONE
#include <sys/file.h>  // flock
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Folder.h"
#include "platform/posix/PosixStatus.h"
#include "platform/SystemErrors.h"

namespace vantor {

// A negative descriptor means the open just failed, so errno is read here at once; callers that
// pass -1 themselves must set errno first.
File::File(int descriptor) noexcept : fd_(descriptor)
{
    if (fd_ < 0)
        lastError_ = LastSystemError();
}

// Stores errno and passes the result through, so it must run before another call can change errno.
template <class Result>
Result File::failed(Result result) noexcept
{
    lastError_ = LastSystemError();
    return result;
}

File::~File()
{
    close();
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
        lastError_ = other.lastError_;
    }
    return *this;
}

std::int64_t File::read(void* buffer, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return failed<std::int64_t>(-1);
    }
}

bool File::writeAll(const void* data, std::size_t size) noexcept
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, p, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failed(false);
        }
        // A write that moves nothing without an error would keep this loop running for ever, so it
        // counts as an input/output error.
        if (written == 0) {
            lastError_ = SystemErrorOf(SystemErrorKind::InputOutput);
            return false;
        }
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Null offsets make the kernel use and advance both files' own positions. One call may move less
// than size, and 0 means the source is at its end; an error is kept in this object, not in target.
std::int64_t File::copyTo(File& target, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t moved = ::copy_file_range(fd_, nullptr, target.fd_, nullptr, size, 0);
        if (moved >= 0)
            return moved;
        if (errno != EINTR)
            return failed<std::int64_t>(-1);
    }
}

EntryStatus File::status() const noexcept
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return FailedStatus(errno);
    return StatusOf(info);
}

void File::setBlocking() noexcept
{
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

bool File::setOwner(std::uint32_t owner, std::uint32_t group) noexcept
{
    return ::fchown(fd_, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0 || failed(false);
}

bool File::setGroup(std::uint32_t group) noexcept
{
    // An owner of -1 tells fchown to leave the owner as it is.
    return ::fchown(fd_, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0 || failed(false);
}

bool File::setMode(std::uint32_t mode) noexcept
{
    // The mask drops the file type bits of a full st_mode: 0100644 becomes 0644.
    return ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0 || failed(false);
}

bool File::sync() noexcept
{
    return ::fsync(fd_) == 0 || failed(false);
}

bool File::rewind() noexcept
{
    return ::lseek(fd_, 0, SEEK_SET) == 0 || failed(false);
}

bool File::truncate(std::int64_t size) noexcept
{
    for (;;) {
        if (::ftruncate(fd_, static_cast<off_t>(size)) == 0)
            return true;
        if (errno != EINTR)
            return failed(false);
    }
}

SystemError File::copyExtendedAttributesTo(File& target) const noexcept
{
    ssize_t listSize = ::flistxattr(fd_, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? SystemError{} : LastSystemError();   // none can exist here
    if (listSize == 0)
        return {};
    std::vector<char> names(static_cast<std::size_t>(listSize));
    listSize = ::flistxattr(fd_, names.data(), names.size());
    if (listSize < 0)
        return LastSystemError();
    std::vector<char> value;
    // The list holds names ended by NUL, one after another: for "user.a" and "user.b" at goes 0,
    // 7, 14. The first error ends the copy, and attributes set before it stay on the target.
    for (ssize_t at = 0; at < listSize;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const ssize_t valueSize = ::fgetxattr(fd_, name, nullptr, 0);
        if (valueSize < 0)
            return LastSystemError();
        value.resize(static_cast<std::size_t>(valueSize));
        const ssize_t got = ::fgetxattr(fd_, name, value.data(), value.size());
        if (got < 0)
            return LastSystemError();
        if (::fsetxattr(target.fd_, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            return LastSystemError();
    }
    return {};
}

SystemError File::cloneTo(File& target) const noexcept
{
    return ::ioctl(target.fd_, FICLONE, fd_) == 0 ? SystemError{} : LastSystemError();
}

SystemError File::linkAs(const Folder& folder, const std::string& name) const noexcept
{
    if (!IsBareEntryName(name))
        return SystemErrorOf(SystemErrorKind::InvalidArgument);
    // Through the descriptor's entry in /proc: the file itself, whatever name it
    // has by now, and no privilege needed (unlike AT_EMPTY_PATH).
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, self.c_str(), folder.descriptor(), name.c_str(), AT_SYMLINK_FOLLOW) == 0
        ? SystemError{} : LastSystemError();
}

bool File::tryLock(bool exclusive) noexcept
{
    for (;;) {
        if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return failed(false);
    }
}

File File::reopenForReading() const noexcept
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // A fresh open, unlike dup, has its own read position, starting at 0.
    return File(::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
}

SystemError File::close() noexcept
{
    if (fd_ < 0)
        return {};
    const int result = ::close(fd_);
    // Cleared even when close reports an error: Linux has released the number by then, and a
    // second close could hit a descriptor another thread has just opened.
    fd_ = -1;
    return result == 0 ? SystemError{} : failed(LastSystemError());
}

// Tells errors that rule out this way of copying from failures of the copy itself: EXDEV gives
// true, ENOSPC gives false.
bool CopyInKernelUnavailable(const SystemError& error)
{
    const int code = error.code;
    return code == ENOSYS || code == EXDEV || code == EINVAL || code == EOPNOTSUPP || code == EBADF
        || code == EPERM;
}

}  // namespace vantor
