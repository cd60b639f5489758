// The drives of a Linux system: the mount table, sysfs and statvfs.
#include "platform/Drives.h"

#include "platform/Paths.h"
#include "util/Errors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/statvfs.h>

namespace vantor {

namespace {

// The mount table escapes blank, tab, newline and backslash as \ooo.
std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // Limiting the first digit to 3 keeps the value within one byte. "My\040Disk" becomes
            // "My Disk", as 0 * 64 + 4 * 8 + 0 = 32; a backslash without three fitting digits is
            // kept as it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string> SplitBlanks(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

bool IsUnder(const std::string& path, const std::string& folder)
{
    // The slash test keeps "/mnt/usb2" from counting as under "/mnt/usb", and the size test makes
    // that index valid. A folder is not under itself, and "/" as folder does not match "/home", so
    // callers handle both cases themselves.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/';
}

// Mount points that hold the volumes a user works with.
bool IsVolumeMountPoint(const std::string& mountPoint)
{
    for (const char* base : {"/media", "/run/media", "/mnt"}) {
        if (mountPoint == base || IsUnder(mountPoint, base))
            return true;
    }
    return false;
}

// Kernel and automounter file systems are no volumes, wherever they are mounted.
bool IsPseudoFileSystem(const std::string& fsType)
{
    static const std::array<const char*, 18> kPseudo = {
        "autofs", "proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2", "securityfs",
        "debugfs", "tracefs", "binfmt_misc", "fusectl", "configfs", "mqueue", "bpf", "pstore",
        "hugetlbfs", "rpc_pipefs"};
    return std::find_if(kPseudo.begin(), kPseudo.end(),
                        [&](const char* type) { return fsType == type; }) != kPseudo.end();
}

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    // An unreadable file gives an empty line, which callers see as not "1".
    return line;
}

// The value of <block>/<dev>/removable, following a partition to its disk: first
// through the link sysfs gives the partition, then by the name ("sdb1" -> "sdb",
// "mmcblk0p1" -> "mmcblk0", "nvme0n1p2" -> "nvme0n1").
bool IsRemovableDevice(const std::string& sysfsBlockRoot, const std::string& device)
{
    // An empty name would make the paths below point at the block root itself.
    if (device.empty())
        return false;
    const std::string own = JoinPath(JoinPath(sysfsBlockRoot, device), "removable");
    if (FileExists(own))
        return ReadFirstLine(own) == "1";

    if (char* resolved = realpath(JoinPath(sysfsBlockRoot, device).c_str(), nullptr)) {
        // The parent is worked out before the free, because realpath allocated the buffer it is
        // read from.
        const std::string parent = JoinPath(ParentFolder(resolved), "removable");
        std::free(resolved);
        if (FileExists(parent))
            return ReadFirstLine(parent) == "1";
    }

    std::string disk = device;
    while (!disk.empty() && disk.back() >= '0' && disk.back() <= '9')
        disk.pop_back();
    // The "p" is dropped only after a digit: "mmcblk0p1" loses "1", then "p", giving "mmcblk0",
    // while "sdp1" stops at "sdp", a disk name in its own right.
    if (disk.size() >= 2 && disk.back() == 'p' && disk[disk.size() - 2] >= '0' && disk[disk.size() - 2] <= '9')
        disk.pop_back();
    // An unchanged name had no partition number, and its own file was already looked for above.
    if (disk.empty() || disk == device)
        return false;
    const std::string diskFile = JoinPath(JoinPath(sysfsBlockRoot, disk), "removable");
    return FileExists(diskFile) && ReadFirstLine(diskFile) == "1";
}

// The file system type is tested before the device, so network and memory mounts are settled
// without looking into sysfs. Whatever matches no rule is Fixed.
DriveType TypeOfMount(const MountEntry& mount, const std::string& sysfsBlockRoot)
{
    const std::string& type = mount.fsType;
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs"
        || type == "sshfs" || type == "fuse.sshfs")
        return DriveType::Remote;
    if (type == "tmpfs" || type == "ramfs")
        return DriveType::RamDisk;

    std::string device;
    // A source outside /dev leaves device empty, which IsRemovableDevice answers with false.
    if (mount.source.rfind("/dev/", 0) == 0)
        device = mount.source.substr(5);
    if (type == "iso9660" || type == "udf" || (device.rfind("sr", 0) == 0 && device.size() > 2))
        return DriveType::CDRom;
    // Names with a further slash, such as "mapper/data", are not looked up in sysfs and end as
    // Fixed.
    if (device.find('/') == std::string::npos && IsRemovableDevice(sysfsBlockRoot, device))
        return DriveType::Removable;
    return DriveType::Fixed;
}

std::string LastPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& mountinfoText)
{
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<MountEntry> mounts;
    std::istringstream in(mountinfoText);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitBlanks(line);
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // Six fields precede the optional ones, so the "-" cannot come before index 6, and a type
        // must follow it. In "36 35 98:0 / /mnt/usb rw - vfat /dev/sdb1 rw" it is at 6, the mount
        // point at 4. Lines of another shape are skipped.
        if (fields.size() < 5 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 2)
            continue;
        MountEntry entry;
        // Unescaping has to wait until the line is split, or a blank in a mount point would break
        // it into two fields.
        entry.mountPoint = UnescapeMountField(fields[4]);
        entry.fsType = *(dash + 1);
        if (fields.end() - dash >= 3)
            entry.source = UnescapeMountField(*(dash + 2));
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

// The root is always the first drive, with letter c, even if no mount of "/" is listed. The map
// points into mounts, which is enough because the drives copy what they need before the call ends.
DriveTable DriveTable::FromMounts(const std::vector<MountEntry>& mounts, const std::string& sysfsBlockRoot)
{
    // A later mount on the same point hides the earlier one.
    std::map<std::string, const MountEntry*> volumes;
    const MountEntry* rootMount = nullptr;
    for (const MountEntry& mount : mounts) {
        if (mount.mountPoint == "/")
            rootMount = &mount;
        else if (IsVolumeMountPoint(mount.mountPoint))
            volumes[mount.mountPoint] = &mount;
    }

    DriveTable table;
    Drive root;
    root.letter = 'c';
    root.root = "/";
    root.volumeName = "/";
    root.type = rootMount ? TypeOfMount(*rootMount, sysfsBlockRoot) : DriveType::Fixed;
    table.drives_.push_back(root);

    char next = 'd';
    for (const auto& [mountPoint, mount] : volumes) {   // std::map: in order of mount point
        // Letters d to z allow 23 volumes; further mount points are left out. As letters follow
        // the sorted mount points, a new volume can shift those after it.
        if (next > 'z')
            break;
        // This comes before next++, so a skipped mount uses up no letter. An autofs entry is
        // already gone here if a later mount took its place in the map.
        if (IsPseudoFileSystem(mount->fsType))
            continue;
        Drive drive;
        drive.letter = next++;
        drive.root = mountPoint;
        drive.volumeName = LastPart(mountPoint);
        drive.type = TypeOfMount(*mount, sysfsBlockRoot);
        table.drives_.push_back(std::move(drive));
    }
    return table;
}

DriveTable DriveTable::System()
{
    // If the mount table cannot be read, the text is empty and the table holds just the root
    // drive.
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return FromMounts(ParseMountInfo(text.str()));
}

char DriveTable::driveOf(const std::string& path) const
{
    char best = 'c';
    std::size_t bestLength = 0;
    for (const Drive& drive : drives_) {
        const std::string& root = drive.root;
        const bool holds = root == "/" || path == root || IsUnder(path, root);
        // The longest matching root wins: "/mnt/usb/a" matches both "/" (length 1) and "/mnt/usb"
        // (length 8) and gets the letter of the latter. A path under no volume falls to "/", drive
        // c.
        if (holds && root.size() > bestLength) {
            best = drive.letter;
            bestLength = root.size();
        }
    }
    return best;
}

bool DiskPresent(char letter, const DriveTable& table)
{
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    // Anything but a letter is an error, whereas a letter without a drive just gives false.
    if (upper < 'A' || upper > 'Z')
        throw ConvertError::notADriveLetter();

    bool present = false;
    const std::string root = table.rootOf(upper);
    struct statvfs info {};
    // A mount that answers but reports zero blocks counts as not present. The cast makes the
    // multiplication at least 64 bits wide.
    if (!root.empty() && statvfs(root.c_str(), &info) == 0)
        present = static_cast<unsigned long long>(info.f_blocks) * info.f_frsize > 0;
    return present;
}

}  // namespace vantor
