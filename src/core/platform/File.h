#pragma once
// An open file: reading, writing and the file's own attributes, through a handle
// (a file descriptor, or on Windows a file handle). Files are opened through a
// Folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/EntryStatus.h"

namespace vantor {

class Folder;

// The system's handle of an open file or folder: a file descriptor, or the value
// of a Windows HANDLE; -1 where none is open (INVALID_HANDLE_VALUE on Windows).
#ifdef _WIN32
using NativeHandle = std::intptr_t;
#else
using NativeHandle = int;
#endif

// An open file. Closes itself; moves, never copies. A call that fails says so
// (-1, false or an error) and leaves lastError() telling why.
class File {
public:
    File() noexcept = default;
    ~File();
    File(File&& other) noexcept : fd_(other.release()), lastError_(other.lastError_) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool valid() const noexcept { return fd_ != -1; }
    // Why the last call that failed failed; for a file that is not valid(), why
    // it could not be opened.
    SystemError lastError() const noexcept { return lastError_; }

    // Bytes read (0 at the end), or -1; retried after a signal.
    std::int64_t read(void* buffer, std::size_t size) noexcept;
    // Writes every byte, retrying after signals and short writes; false on failure.
    bool writeAll(const void* data, std::size_t size) noexcept;
    // Moves up to 'size' bytes from this file's position to target's inside the
    // kernel: bytes moved, 0 at the end, -1 on failure (see CopyInKernelUnavailable).
    std::int64_t copyTo(File& target, std::size_t size) noexcept;
    EntryStatus status() const noexcept;
    // Turns off the non-blocking mode a file was opened with.
    void setBlocking() noexcept;
    // Owner and group (either may stay: pass the current value); false on failure.
    bool setOwner(std::uint32_t owner, std::uint32_t group) noexcept;
    bool setGroup(std::uint32_t group) noexcept;
    bool setMode(std::uint32_t mode) noexcept;
    bool sync() noexcept;
    // Back to the first byte; false on failure.
    bool rewind() noexcept;
    // Cuts or extends the file to size bytes; false on failure.
    bool truncate(std::int64_t size) noexcept;
    // Gives target every extended attribute of this file (access control lists are
    // among them): no error, or the failure of the first one that could not be
    // read or set.
    SystemError copyExtendedAttributesTo(File& target) const noexcept;
    // Gives this file's content to target (an empty file) by sharing its blocks, on
    // file systems that can (copy on write); fails where they cannot.
    SystemError cloneTo(File& target) const noexcept;
    // A new name for this very file (not whatever its name holds now) in folder: a
    // hard link. Fails across file systems, and where links to other users' files
    // are not allowed.
    SystemError linkAs(const Folder& folder, const std::string& name) const noexcept;
    // Takes an advisory lock on the file for as long as it stays open (by this
    // handle): exclusive or shared, never waiting. False when another holds a
    // lock that conflicts.
    bool tryLock(bool exclusive) noexcept;
    // The same file opened once more for reading, with a position of its own; not
    // valid() on failure.
    File reopenForReading() const noexcept;
    // Closes now: no error, or the failure of the close.
    SystemError close() noexcept;

private:
    friend class Folder;   // opens files by descriptor
    // The file open on descriptor, or, for -1, one that is not valid() and failed
    // with the system's last error (errno).
    explicit File(NativeHandle descriptor) noexcept;
    NativeHandle release() noexcept { const NativeHandle fd = fd_; fd_ = -1; return fd; }
    // Keeps the system's last error (errno) as lastError() and returns 'result'.
    template <class Result>
    Result failed(Result result) noexcept;

    NativeHandle fd_ = -1;
    SystemError lastError_;
};

// Whether copyTo failed only because these two files cannot be copied inside the
// kernel (other file systems, or no support for it): a copy through a buffer can
// still be made.
bool CopyInKernelUnavailable(const SystemError& error);

}  // namespace vantor
