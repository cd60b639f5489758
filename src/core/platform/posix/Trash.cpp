/*
 * Moves entries into a trash that keeps the item under "files" and a .trashinfo record of its
 * origin under "info", and finds them there again. TrashFor picks the trash on the folder's own
 * device, MoveToTrash puts the entry into it, and FindInTrash recognises it later by device and
 * inode together with the record. Writing a record and checking one both go through
 * PercentEncoded, so a change to the encoding would keep older records from matching.
 */
#include "platform/Trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Paths.h"
#include "platform/SystemErrors.h"

namespace vantor {

namespace {

// A folder of this user's own that no one else may enter: made 0700 when missing;
// an existing one must be a real folder (no link) owned by this user.
bool OwnFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

std::optional<TrashCan> CanAt(const std::string& top, const std::string& base)
{
    TrashCan can{top, JoinPath(base, "files"), JoinPath(base, "info")};
    // The order matters: base must exist before its two subfolders can be made, because mkdir
    // creates one level only.
    if (!OwnFolder(base) || !OwnFolder(can.files) || !OwnFolder(can.info))
        return std::nullopt;
    return can;
}

std::optional<std::uint64_t> DeviceOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_dev);
}

// The highest folder above 'path' (itself included) on the same device.
std::string VolumeTop(std::string path, std::uint64_t device)
{
    while (path != "/") {
        const std::string parent = ParentFolder(path);
        const auto parentDevice = DeviceOf(parent);
        // With a volume mounted at /mnt/disk, "/mnt/disk/a/b" climbs to "/mnt/disk" and stops,
        // since "/mnt" is on another device. A parent that cannot be read ends the climb too, and
        // so does one equal to the path, which would otherwise loop forever.
        if (!parentDevice || *parentDevice != device || parent == path)
            break;
        path = parent;
    }
    return path;
}

std::string HomeTrashPath()
{
    // A relative value is passed over, as it would move with the current folder. With neither
    // variable usable the result is empty, and TrashFor goes on to the volume's trash.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return JoinPath(data, "Trash");
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return JoinPath(home, ".local/share/Trash");
    return {};
}

std::string PercentEncoded(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Unsigned, because a negative char would give a negative index into kHex below. The
        // encoding goes byte by byte and leaves slashes alone: "a b/é" in UTF-8 becomes
        // "a%20b/%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || std::string_view("-_.!~*'()/").find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// "a.txt" -> "a.2.txt", "README" -> "README.2": the number goes before the
// extension, as file managers name clashing entries.
std::string NumberedName(const std::string& name, int number)
{
    if (number == 1)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "." + std::to_string(number);
    // A leading dot marks a hidden name and not an extension, so ".profile" becomes ".profile.2".
    // With several dots the last one counts: "a.tar.gz" becomes "a.tar.2.gz".
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The "Path=" value of a .trashinfo record, as written (percent-encoded); empty
// when the record cannot be read or has none.
std::string RecordedPath(const std::string& infoPath)
{
    const Folder folder = Folder::Open(ParentFolder(infoPath));
    File file = folder.valid() ? folder.openForReading(BaseNameOf(infoPath)) : File();
    if (!file.valid())
        return {};
    file.setBlocking();
    std::string text;
    char buffer[4096];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        // The size test keeps a huge file from filling memory; such a record counts as unreadable.
        if (got < 0 || text.size() > 65536)
            return {};
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // The key must stand at the start of a line, so the same letters inside another line do not
    // match.
    const std::size_t start = text.starts_with("Path=") ? 0 : text.find("\nPath=");
    if (start == std::string::npos)
        return {};
    const std::size_t value = text.find('=', start) + 1;
    const std::size_t end = text.find('\n', value);
    return text.substr(value, end == std::string::npos ? std::string::npos : end - value);
}

}  // namespace

bool TrashInfoNames(const std::string& infoPath, const std::string& originalPath)
{
    const std::string recorded = RecordedPath(infoPath);
    if (recorded.empty())
        return false;
    // The original is encoded rather than the record decoded, so both sides are compared in the
    // form MoveToTrash writes.
    const std::string encoded = PercentEncoded(AbsolutePath(originalPath));
    // For "/mnt/disk/docs/a.txt" the record "docs/a.txt" matches as a tail. The byte before the
    // tail must be a slash, or "a.txt" would also match "/mnt/disk/ba.txt".
    if (recorded.front() == '/')
        return recorded == encoded;
    // A volume's trash records the path from the volume's top.
    return encoded.size() > recorded.size() && encoded.ends_with(recorded)
        && encoded[encoded.size() - recorded.size() - 1] == '/';
}

bool IsTrashedFile(const EntryStatus& item, std::uint64_t device, std::uint64_t inode)
{
    // A rename within one volume keeps device and inode, so the pair still identifies an item that
    // was renamed to avoid a clash.
    return item.exists() && item.device == device && item.inode == inode;
}

std::optional<TrashedFile> FindInTrash(const TrashCan& can, std::uint64_t device, std::uint64_t inode,
                                       const std::string& originalPath)
{
    const Folder files = Folder::Open(can.files);
    if (!files.valid())
        return std::nullopt;
    for (const FolderEntry& entry : files.list()) {
        const EntryStatus status = files.status(entry.name, false);
        if (!IsTrashedFile(status, device, inode))
            continue;
        TrashedFile trashed{files.pathOf(entry.name), JoinPath(can.info, entry.name + ".trashinfo")};
        // The inode alone is not enough: another hard link to the same file may lie in the trash
        // under its own record. The search goes on until the record names the original path as
        // well.
        if (TrashInfoNames(trashed.info, originalPath))
            return trashed;
    }
    return std::nullopt;
}

std::optional<TrashCan> TrashFor(const Folder& folder)
{
    const EntryStatus self = folder.selfStatus();
    if (self.error)
        return std::nullopt;
    const std::string home = HomeTrashPath();
    if (!home.empty()) {
        // The home trash's own volume decides: it may be a mount of its own.
        const std::string parent = ParentFolder(home);
        // The parent has to exist before its device can be asked for, so it is made first.
        if (CreateFolders(parent)) {
            const auto homeDevice = DeviceOf(parent);
            // The empty top makes TrashInfoText record the absolute path.
            if (homeDevice && *homeDevice == self.device)
                return CanAt({}, home);
        }
    }
    const std::string path = AbsolutePath(folder.path());
    // An unreadable path gives an empty optional, which differs from any device and so ends here
    // as well.
    if (DeviceOf(path) != self.device)
        return std::nullopt;   // the path no longer leads to this folder
    const std::string top = VolumeTop(path, self.device);
    const std::string uid = std::to_string(::geteuid());
    // "$top/.Trash" shared by all users: only a real folder with the sticky bit.
    const std::string shared = JoinPath(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) {
        // When this user's folder inside the shared one cannot be made or is not theirs, the
        // folder beside it, named with the user id, is tried below.
        if (auto can = CanAt(top, JoinPath(shared, uid)))
            return can;
    }
    return CanAt(top, JoinPath(top, ".Trash-" + uid));
}

std::string TrashInfoText(const std::string& originalPath, const std::string& top, std::time_t deleted)
{
    std::string path = originalPath;
    // With top "/mnt/disk", "/mnt/disk/docs/a" is recorded as "docs/a". Comparing with the slash
    // included keeps "/mnt/disk2/a" whole, and for the root or an empty top the path stays
    // absolute.
    if (!top.empty() && top != "/" && path.compare(0, top.size() + 1, top + "/") == 0)
        path = path.substr(top.size() + 1);
    std::tm local {};
    ::localtime_r(&deleted, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncoded(path) + "\nDeletionDate=" + date + "\n";
}

SystemError MoveToTrash(const Folder& folder, const std::string& name, const TrashCan& can, TrashedFile& trashed)
{
    const Folder files = Folder::Open(can.files);
    const Folder info = Folder::Open(can.info);
    if (!files.valid())
        return files.openError();
    if (!info.valid())
        return info.openError();
    const std::string text = TrashInfoText(AbsolutePath(folder.pathOf(name)), can.top, std::time(nullptr));
    // Number 1 is the plain name, and each clash moves on to the next, up to 9999. A clash may
    // come from the record or from an item already in "files".
    for (int number = 1; number < 10000; ++number) {
        const std::string trashName = NumberedName(name, number);
        const std::string infoName = trashName + ".trashinfo";
        // The record first: it reserves the name, and a file in the trash never
        // lacks one.
        File record = info.createExclusive(infoName, 0600);
        if (!record.valid()) {
            if (record.lastError().kind == SystemErrorKind::Exists)
                continue;
            return record.lastError();
        }
        SystemError error = record.writeAll(text.data(), text.size()) ? SystemError{} : record.lastError();
        // An error on close counts as a failed write, so the entry is not moved unless its record
        // was written and closed without error.
        if (!error)
            error = record.close();
        if (!error)
            error = folder.moveNoReplace(name, files, trashName);
        if (!error) {
            trashed = {files.pathOf(trashName), info.pathOf(infoName)};
            return {};
        }
        (void)info.remove(infoName);
        // The record just made was removed above, as no item belongs to it. Only a taken name is
        // worth another number; other errors would come back.
        if (error.kind != SystemErrorKind::Exists)
            return error;
    }
    return SystemErrorOf(SystemErrorKind::Exists);
}

}  // namespace vantor
