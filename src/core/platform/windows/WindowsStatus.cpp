/*
 * Turns Win32 file records (handle information, find data and FILETIME) into the entry statuses
 * and listing entries of the platform layer. OpenForAttributes decides whether a link or its
 * target is looked at, and StatusOfHandle then reports whichever the handle stands for.
 * ListedEntry starts from the find data and opens only reparse points, so a plain entry costs no
 * extra open. Both paths share the conversions of time, and failures go through FailedStatus,
 * which must get the error code before another system call replaces it.
 */
#include "platform/windows/WindowsStatus.h"

#include <string>

#include "platform/windows/WideText.h"

#include "platform/SystemErrors.h"

namespace vantor {

namespace {

constexpr std::int64_t kEpochDifference = 116444736000000000LL;   // 1601 to 1970 in 100 ns

std::int64_t SizeOfParts(DWORD high, DWORD low)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// Other reparse tags mark files or folders that are not links, so those entries keep their
// ordinary kind. A mount point tag covers junctions as well as mounted volumes.
bool IsLinkTag(DWORD tag)
{
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

}  // namespace

std::int64_t UnixNanoseconds(const FILETIME& time)
{
    const std::int64_t ticks = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kEpochDifference) * 100;
}

FILETIME FileTimeOf(std::int64_t unixNanoseconds)
{
    std::int64_t ticks = unixNanoseconds / 100;
    // Division rounds toward zero, so a time before 1970 needs one tick less to round down: -150
    // ns gives -1, then -2 ticks.
    if (unixNanoseconds % 100 < 0)
        --ticks;
    ticks += kEpochDifference;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return time;
}

std::uint32_t ModeOfAttributes(DWORD attributes)
{
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint32_t readable = folder ? 0555u : 0444u;
    // A file gets 0666, or 0444 when read-only. A folder gets 0777 either way, because Windows
    // does not stop changes inside a folder for its read-only attribute.
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 && !folder ? readable : readable | 0222u;
}

HANDLE OpenForAttributes(const std::wstring& longPath, bool followLinks)
{
    // Backup semantics are needed to open a folder at all. Sharing read, write and delete keeps
    // this look from blocking others who use the entry.
    return ::CreateFileW(longPath.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

EntryStatus StatusOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return FailedStatus(::GetLastError());
    EntryStatus status;
    const DWORD attributes = info.dwFileAttributes;
    // Stays 0 when the tag cannot be read; the entry is then classed by its other attributes.
    DWORD tag = 0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tagInfo{};
        if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tagInfo, sizeof tagInfo))
            tag = tagInfo.ReparseTag;
    }
    // Links are tested first, since a link to a folder carries the directory attribute too.
    if (IsLinkTag(tag))
        status.kind = EntryKind::Symlink;
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        status.kind = EntryKind::Folder;
    else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 || ::GetFileType(handle) != FILE_TYPE_DISK)
        status.kind = EntryKind::Other;
    else
        status.kind = EntryKind::RegularFile;
    status.size = status.kind == EntryKind::Folder
        ? 0 : static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.modifiedNs = UnixNanoseconds(info.ftLastWriteTime);
    // Rounds down to whole seconds also before 1970: -1 ns divides to 0, and the correction makes
    // it -1.
    status.modified = static_cast<std::time_t>(status.modifiedNs / 1'000'000'000
                                               - (status.modifiedNs % 1'000'000'000 < 0 ? 1 : 0));
    status.device = info.dwVolumeSerialNumber;
    status.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.mode = ModeOfAttributes(attributes);
    status.links = info.nNumberOfLinks;
    status.hiddenAttribute = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    status.systemAttribute = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    return status;
}

EntryStatus FailedStatus(DWORD errorCode)
{
    EntryStatus status;
    status.error = SystemErrorFromCode(static_cast<int>(errorCode));
    // ERROR_DIRECTORY is tested by its code, so the kind is Missing whatever error kind it maps
    // to.
    status.kind = status.error.kind == SystemErrorKind::NotFound || errorCode == ERROR_DIRECTORY
        ? EntryKind::Missing : EntryKind::Other;
    if (errorCode == ERROR_DIRECTORY)   // a file where a folder of the path should be
        status.error = SystemErrorFromCode(ERROR_PATH_NOT_FOUND);
    return status;
}

FolderEntry ListedEntry(const WIN32_FIND_DATAW& found, const std::wstring& folderPath)
{
    FolderEntry item;
    item.name = Narrow(found.cFileName);
    DWORD attributes = found.dwFileAttributes;
    std::int64_t size = SizeOfParts(found.nFileSizeHigh, found.nFileSizeLow);
    FILETIME written = found.ftLastWriteTime;
    bool dangling = false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const HANDLE target = OpenForAttributes(LongPathOf(folderPath, item.name), true);
        BY_HANDLE_FILE_INFORMATION info{};
        if (target != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(target, &info)) {
            // Kind, size and time come from the target, but a hidden or system bit set on the link
            // itself still counts.
            attributes = info.dwFileAttributes | (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
            size = SizeOfParts(info.nFileSizeHigh, info.nFileSizeLow);
            written = info.ftLastWriteTime;
        } else {
            dangling = true;   // a link whose target is gone
        }
        if (target != INVALID_HANDLE_VALUE)
            ::CloseHandle(target);
    }
    // A dangling entry is neither folder nor file, whatever its own attributes say; its size and
    // time remain those of the link.
    item.isFolder = !dangling && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    item.isFile = !dangling && !item.isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    // The system attribute marks the files Windows keeps for itself.
    item.system = dangling || (attributes & FILE_ATTRIBUTE_SYSTEM) != 0 || (!item.isFolder && !item.isFile);
    // Hidden: the hidden attribute, and a name that begins with "." as elsewhere.
    item.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 || item.name[0] == '.';
    item.size = item.isFolder ? 0 : size;
    const std::int64_t ns = UnixNanoseconds(written);
    item.modified = static_cast<std::time_t>(ns / 1'000'000'000 - (ns % 1'000'000'000 < 0 ? 1 : 0));
    return item;
}

std::wstring FinalPathOfHandle(HANDLE handle)
{
    std::wstring path(512, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        // On success the length leaves out the closing null, so it is below the buffer size.
        // Otherwise it is the size needed: a path of 700 characters first gives 701, the buffer
        // grows to 702, and the next call returns 700.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

}  // namespace vantor
