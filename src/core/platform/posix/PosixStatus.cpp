/*
 * Translates the system's stat records and errno values into the platform layer's EntryStatus.
 */
#include "platform/posix/PosixStatus.h"

#include <cerrno>

#include "platform/SystemErrors.h"

namespace vantor {

EntryStatus StatusOf(const struct stat& info)
{
    EntryStatus status;
    // A link shows up as Symlink only when the record came from a call that does not follow links.
    if (S_ISREG(info.st_mode))
        status.kind = EntryKind::RegularFile;
    else if (S_ISDIR(info.st_mode))
        status.kind = EntryKind::Folder;
    else if (S_ISLNK(info.st_mode))
        status.kind = EntryKind::Symlink;
    else
        status.kind = EntryKind::Other;
    status.size = static_cast<std::int64_t>(info.st_size);
    status.modified = info.st_mtime;
    // Widened before the multiplication so that it runs in 64 bits: 1 s and 5 ns give
    // 1'000'000'005.
    status.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    status.device = static_cast<std::uint64_t>(info.st_dev);
    status.inode = static_cast<std::uint64_t>(info.st_ino);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100644
    // becomes 0644.
    status.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
    status.links = static_cast<std::uint64_t>(info.st_nlink);
    status.owner = static_cast<std::uint32_t>(info.st_uid);
    status.group = static_cast<std::uint32_t>(info.st_gid);
    return status;
}

EntryStatus FailedStatus(int errorCode)
{
    EntryStatus status;
    status.error = SystemErrorFromCode(errorCode);
    // ENOTDIR means that a parent in the path is no folder, so the entry cannot exist either.
    status.kind = (errorCode == ENOENT || errorCode == ENOTDIR) ? EntryKind::Missing : EntryKind::Other;
    return status;
}

}  // namespace vantor
