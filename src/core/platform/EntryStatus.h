#pragma once
// What an entry of a folder is, as one look at it finds it.
#include <cstdint>
#include <ctime>

#include "util/SystemError.h"

namespace vantor {

enum class EntryKind { Missing, RegularFile, Folder, Symlink, Other };

// What one entry is. 'error' tells why the entry could not be looked at: not
// found (or a file where a folder of its path should be) for a missing one (kind
// Missing), another failure for an entry that exists but cannot be examined (kind
// Other, so that opening it reports the reason).
struct EntryStatus {
    EntryKind kind = EntryKind::Missing;
    SystemError error{};
    std::int64_t size = 0;
    std::time_t modified = 0;
    std::int64_t modifiedNs = 0; // the same in nanoseconds since the epoch
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;      // permission bits and set-id bits (07777); on Windows
                                 // 0444 or 0555 for a read-only entry, else 0666 or 0777
    std::uint64_t links = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    // The hidden and system marks of file systems that keep them (Windows); on
    // POSIX a hidden entry is one whose name begins with ".".
    bool hiddenAttribute = false;
    bool systemAttribute = false;

    bool exists() const { return kind != EntryKind::Missing; }
    // Any write bit set for owner, group or others.
    bool anyWriteBit() const { return (mode & 0222u) != 0; }
};

}  // namespace vantor
