#pragma once
// Moving a file's bytes into another file: copies, backups and restores.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/File.h"
#include "platform/SystemErrors.h"

namespace vantor {

// Bytes moved per step of the block copy. Large enough that the system calls cost
// little next to the disk; small enough to stay a modest allocation per file.
constexpr std::size_t kCopyBlock = 1024 * 1024;
// Bytes asked of the kernel per in-kernel copy call; no buffer of this size is
// taken, so it can be large: fewer calls for big files.
constexpr std::size_t kKernelCopyChunk = 64 * 1024 * 1024;

// Copies every byte of 'from' (a File, or anything with the same read, copyTo and
// lastError) to 'to': inside the kernel where the file systems allow it, else
// through a buffer. Either way only a read of 0 ends it: a source may return
// fewer bytes than asked long before its end (network and FUSE file systems do).
// At the end the bytes copied must be the source's size, else the copy is
// incomplete (an input/output error). Returns no error, or the failure; throws
// std::bad_alloc when no buffer can be had.
template <class Source>
SystemError CopyContents(Source& from, File& to, std::int64_t expectedSize)
{
    const auto sizeCheck = [&](std::int64_t copied) {
        return copied == expectedSize ? SystemError{} : SystemErrorOf(SystemErrorKind::InputOutput);
    };
    std::int64_t copied = 0;
    bool inKernel = true;
    while (inKernel) {
        const std::int64_t moved = from.copyTo(to, kKernelCopyChunk);
        if (moved < 0) {
            const SystemError error = from.lastError();
            if (copied != 0 || !CopyInKernelUnavailable(error))
                return error;
            inKernel = false;   // not available for these two files
        } else if (moved == 0) {
            // Some file systems report nothing where a read would give data.
            if (copied != 0 || expectedSize == 0)
                return sizeCheck(copied);
            inKernel = false;
        } else {
            copied += moved;
        }
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBlock);
    for (;;) {
        const std::int64_t got = from.read(buffer.get(), kCopyBlock);
        if (got < 0)
            return from.lastError();
        if (got == 0)
            return sizeCheck(copied);
        if (!to.writeAll(buffer.get(), static_cast<std::size_t>(got)))
            return to.lastError();
        copied += got;
    }
}

}  // namespace vantor
