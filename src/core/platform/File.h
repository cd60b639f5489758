#pragma once
// An open file: reading, writing and the file's own attributes, through a handle
// (here a file descriptor). Files are opened through a Folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/EntryStatus.h"

namespace vantor {

class Folder;

// An open file. Closes itself; moves, never copies.
class File {
public:
    File() noexcept = default;
    ~File();
    File(File&& other) noexcept : fd_(other.release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool valid() const noexcept { return fd_ >= 0; }

    // Bytes read (0 at the end), or -1 with errno set; retried after a signal.
    std::int64_t read(void* buffer, std::size_t size) noexcept;
    // Writes every byte, retrying after signals and short writes; false with errno set.
    bool writeAll(const void* data, std::size_t size) noexcept;
    // Moves up to 'size' bytes from this file's position to target's inside the
    // kernel: bytes moved, 0 at the end, -1 with errno set.
    std::int64_t copyTo(File& target, std::size_t size) noexcept;
    EntryStatus status() const noexcept;
    // Turns off the non-blocking mode a file was opened with.
    void setBlocking() noexcept;
    // Owner and group (either may stay: pass the current value); false with errno.
    bool setOwner(std::uint32_t owner, std::uint32_t group) noexcept;
    bool setGroup(std::uint32_t group) noexcept;
    bool setMode(std::uint32_t mode) noexcept;
    bool sync() noexcept;
    // Back to the first byte; false with errno.
    bool rewind() noexcept;
    // Cuts or extends the file to size bytes; false with errno.
    bool truncate(std::int64_t size) noexcept;
    // Gives target every extended attribute of this file (access control lists are
    // among them): 0, or the errno of the first one that could not be read or set.
    int copyExtendedAttributesTo(File& target) const noexcept;
    // Gives this file's content to target (an empty file) by sharing its blocks, on
    // file systems that can (copy on write): 0, or the errno (EOPNOTSUPP, EXDEV...).
    int cloneTo(File& target) const noexcept;
    // A new name for this very file (not whatever its name holds now) in folder: a
    // hard link. 0 or the errno (EXDEV across file systems, EPERM where links
    // to other users' files are not allowed).
    int linkAs(const Folder& folder, const std::string& name) const noexcept;
    // Takes an advisory lock on the file for as long as it stays open (by this
    // descriptor): exclusive or shared, never waiting. False when another holds a
    // lock that conflicts.
    bool tryLock(bool exclusive) noexcept;
    // The same file opened once more for reading, with a position of its own; not
    // valid() with errno set on failure.
    File reopenForReading() const noexcept;
    // Closes now: 0, or the errno of a failed close.
    int close() noexcept;

private:
    friend class Folder;   // opens files by descriptor
    explicit File(int descriptor) noexcept : fd_(descriptor) {}
    int release() noexcept { const int fd = fd_; fd_ = -1; return fd; }

    int fd_ = -1;
};

}  // namespace vantor
