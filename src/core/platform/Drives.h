#pragma once
// Drive letters. On Linux "c" is the root file system and volumes mounted under
// /media, /run/media and /mnt get d, e, ... in order of their mount points; on
// Windows they are the system's own letters (roots "C:/").
#include <string>
#include <vector>

namespace vantor {

enum class DriveType { Unknown, NoRootDir, Removable, Fixed, Remote, CDRom, RamDisk };

#ifndef _WIN32
struct MountEntry {
    std::string mountPoint;   // unescaped
    std::string fsType;
    std::string source;       // device, e.g. /dev/sdb1
};

// Parses /proc/self/mountinfo text.
std::vector<MountEntry> ParseMountInfo(const std::string& mountinfoText);
#endif

struct Drive {
    char letter = 'c';        // lower case
    std::string root;         // mount point, "/" for c ("C:/" on Windows)
    std::string volumeName;   // last part of the root, or "/" for c (on Windows the volume label)
    DriveType type = DriveType::Fixed;
};

class DriveTable {
public:
#ifndef _WIN32
    // sysfsBlockRoot: where ".../block/<dev>/removable" is looked up ("/sys/class/block").
    static DriveTable FromMounts(const std::vector<MountEntry>& mounts,
                                 const std::string& sysfsBlockRoot = "/sys/class/block");
#endif
    // The table of this machine, read on each call (from /proc/self/mountinfo;
    // on Windows from GetLogicalDriveStringsW).
    static DriveTable System();

    const std::vector<Drive>& drives() const { return drives_; }
    // NoRootDir for a letter without a drive.
    DriveType typeOf(char letter) const;
    // The root of the drive, empty when there is none.
    std::string rootOf(char letter) const;
    // The drive whose root is the longest prefix of the path ('c' at least; on
    // Windows the path's own letter when listed).
    char driveOf(const std::string& path) const;

private:
    std::vector<Drive> drives_;
};

// Whether the drive has a readable medium (statvfs, on Windows GetDiskFreeSpaceExW,
// of its root succeeds with a size).
// Throws ConvertError("Not a valid drive letter") for a character that is no letter.
bool DiskPresent(char letter, const DriveTable& table = DriveTable::System());
// Whether a stored drive letter can be used: fixed, remote and RAM disks yes;
// removable and optical only with a medium; unknown or missing no.
bool DriveUsable(char letter, const DriveTable& table = DriveTable::System());

// The folder each drive was last in (at first its root), kept per letter.
std::string DriveCurrentFolder(char letter, const DriveTable& table = DriveTable::System());
void SetDriveCurrentFolder(char letter, const std::string& folder);

}  // namespace vantor
