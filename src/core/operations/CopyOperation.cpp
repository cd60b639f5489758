#include "operations/CopyOperation.h"

#include <cerrno>
#include <cstdint>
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

// Block copy through a buffer: a read that returns fewer bytes than asked (at the
// end of a regular file) ends the loop. 0 or the errno of the failed read or write.
int CopyByBlocks(File& from, File& to)
{
    std::unique_ptr<char[]> buffer(new char[kCopyBlock]);
    for (;;) {
        const std::int64_t got = from.read(buffer.get(), kCopyBlock);
        if (got < 0)
            return errno;
        if (got > 0 && !to.writeAll(buffer.get(), static_cast<std::size_t>(got)))
            return errno;
        if (static_cast<std::size_t>(got) < kCopyBlock)
            return 0;
    }
}

// Copies inside the kernel where the file systems allow it (no trip through user
// memory, and a shared-extent copy on file systems that offer one). The kernel may
// move fewer bytes than asked before the end, so only a return of 0 ends it.
// Falls back to the block copy when the call is not available for these two files.
int CopyFileContents(File& from, File& to, std::int64_t sourceSize)
{
    std::int64_t copied = 0;
    for (;;) {
        const std::int64_t moved = from.copyTo(to, kKernelCopyChunk);
        if (moved < 0) {
            const int error = errno;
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

bool CopyIfMissing(const Folder& source, const std::string& name, const Folder& target,
                   RunObserver& observer)
{
    const std::string sourcePath = source.pathOf(name);
    const std::string targetPath = target.pathOf(name);

    // Non-blocking so that a pipe in the folder cannot hang the run; only regular
    // files are copied.
    File input = source.openForReading(name);
    if (!input.valid())
        throw FileOpenError(sourcePath, errno);
    const EntryStatus sourceInfo = input.status();
    if (sourceInfo.error != 0)
        throw FileOpenError(sourcePath, sourceInfo.error);
    if (sourceInfo.kind != EntryKind::RegularFile)
        throw FileOpenError(sourcePath, sourceInfo.kind == EntryKind::Folder ? EISDIR : EINVAL);
    input.setBlocking();

    if (!target.valid())
        throw FileCreateError(targetPath, target.openError());

    // Anything at the target that is not a folder is present and never replaced,
    // whatever its date; this also covers source and target being one file.
    const EntryStatus present = target.status(name, false);
    if (present.exists() && present.error == 0) {
        const bool folder = present.kind == EntryKind::Folder
            || (present.kind == EntryKind::Symlink && target.status(name, true).kind == EntryKind::Folder);
        if (!folder) {
            observer.notice("* Fresh file found, no copy *");
            return false;
        }
    }

    // Created exclusively: a file that appeared since the look above is not touched.
    // No times or permissions are carried over (0666 less the umask).
    File output = target.createExclusive(name, 0666);
    if (!output.valid())
        throw FileCreateError(targetPath, errno);

    int error = 0;
    try {
        error = CopyFileContents(input, output, sourceInfo.size);
    } catch (const std::bad_alloc&) {
        // No buffer for the block copy: the empty target must not pass for a copy.
        output.close();
        target.remove(name);
        throw OutOfMemoryError(sourcePath);
    }
    const int closeError = output.close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        // A half-written copy would pass for a present file in the next run.
        target.remove(name);
        throw InOutError::fromErrno(error, targetPath);
    }
    return true;
}

}  // namespace vantor
