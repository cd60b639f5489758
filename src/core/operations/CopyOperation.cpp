#include "operations/CopyOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "util/Errors.h"

namespace vantor {

namespace {

// Bytes moved per step. Large enough that the system calls cost little next to
// the disk; small enough to stay a modest allocation per file.
constexpr std::size_t kCopyBlock = 1024 * 1024;
// Bytes asked of the kernel per in-kernel copy call; no buffer of this size is
// taken, so it can be large: fewer calls for big files.
constexpr std::size_t kKernelCopyChunk = 64 * 1024 * 1024;

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { if (fd_ >= 0) ::close(fd_); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    // Closes now and reports close()'s own result: 0 or the errno.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
private:
    int fd_;
};

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    if (!folder)
        return path;
    std::string absolute = folder.get();
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    return absolute + path;
}

// Writes all of data; 0 or the errno.
int WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Block copy through a buffer: a read that returns fewer bytes than asked (at the
// end of a regular file) ends the loop. 0 or the errno of the failed read or write.
int CopyByBlocks(int from, int to)
{
    std::unique_ptr<char[]> buffer(new char[kCopyBlock]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), kCopyBlock);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got > 0) {
            if (const int error = WriteAll(to, buffer.get(), static_cast<std::size_t>(got)))
                return error;
        }
        if (static_cast<std::size_t>(got) < kCopyBlock)
            return 0;
    }
}

// Copies inside the kernel where the file systems allow it (no trip through user
// memory, and a shared-extent copy on file systems that offer one). copy_file_range
// may return fewer bytes than asked before the end, so only a return of 0 ends it.
// Falls back to the block copy when the call is not available for these two files.
int CopyFileContents(int from, int to, off_t sourceSize)
{
    off_t copied = 0;
    for (;;) {
        const ssize_t moved = copy_file_range(from, nullptr, to, nullptr, kKernelCopyChunk, 0);
        if (moved < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (copied == 0 && (error == ENOSYS || error == EXDEV || error == EINVAL
                                || error == EOPNOTSUPP || error == EBADF || error == EPERM))
                return CopyByBlocks(from, to);
            return error;
        }
        if (moved == 0) {
            // Some file systems report nothing where a read would give data.
            if (copied == 0 && sourceSize > 0)
                return CopyByBlocks(from, to);
            return 0;
        }
        copied += moved;
    }
}

}  // namespace

void CopyIfMissing(const std::string& source, const std::string& target,
                   std::int32_t& counter, TimedMessages& messages)
{
    const std::string targetPath = AbsolutePath(target);

    // Non-blocking so that a pipe in the folder cannot hang the run; only regular
    // files are copied.
    FileHandle input(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (input.get() < 0)
        throw FileOpenError(source, errno);
    struct stat sourceInfo {};
    if (fstat(input.get(), &sourceInfo) != 0)
        throw FileOpenError(source, errno);
    if (!S_ISREG(sourceInfo.st_mode))
        throw FileOpenError(source, S_ISDIR(sourceInfo.st_mode) ? EISDIR : EINVAL);
    fcntl(input.get(), F_SETFL, fcntl(input.get(), F_GETFL) & ~O_NONBLOCK);

    // Anything at the target that is not a folder is present and never replaced,
    // whatever its date; this also covers source and target being one file.
    struct stat targetEntry {};
    if (lstat(targetPath.c_str(), &targetEntry) == 0) {
        struct stat followed {};
        const bool folder = S_ISDIR(targetEntry.st_mode)
            || (S_ISLNK(targetEntry.st_mode) && stat(targetPath.c_str(), &followed) == 0
                && S_ISDIR(followed.st_mode));
        if (!folder) {
            messages.showTimedMessage("* Fresh file found, no copy *");
            return;
        }
    }

    // Created exclusively: a file that appeared since the look above is not touched.
    // No times or permissions are carried over (0666 less the umask).
    FileHandle output(::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (output.get() < 0)
        throw FileCreateError(targetPath, errno);

    int error = 0;
    try {
        error = CopyFileContents(input.get(), output.get(), sourceInfo.st_size);
    } catch (const std::bad_alloc&) {
        // No buffer for the block copy: the empty target must not pass for a copy.
        output.close();
        ::unlink(targetPath.c_str());
        throw OutOfMemoryError(source);
    }
    const int closeError = output.close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        // A half-written copy would pass for a present file in the next run.
        ::unlink(targetPath.c_str());
        throw InOutError::fromErrno(error, targetPath);
    }
    ++counter;
}

}  // namespace vantor
