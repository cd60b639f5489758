#include "platform/Folder.h"

#include <windows.h>

#include <atomic>
#include <chrono>

#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsStatus.h"

namespace vantor {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(NativeHandle value)
{
    return reinterpret_cast<HANDLE>(value);
}

NativeHandle ValueOf(HANDLE handle)
{
    return reinterpret_cast<NativeHandle>(handle);
}

// A number for each folder handle opened, never given twice.
std::uint64_t NextHandleNumber()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A folder opened by its long path: the handle and the path the system gives it
// (its real one, links resolved), or INVALID_HANDLE_VALUE with GetLastError() set.
HANDLE OpenFolderHandle(const std::wstring& longPath, bool followLinks, std::wstring& finalPath)
{
    const HANDLE handle = ::CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD error = ERROR_SUCCESS;
    if (!::GetFileInformationByHandle(handle, &info))
        error = ::GetLastError();
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        error = ERROR_DIRECTORY;
    else if (!followLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        error = ERROR_PATH_NOT_FOUND;   // a link where the folder was is as good as gone
    if (error == ERROR_SUCCESS) {
        finalPath = FinalPathOfHandle(handle);
        if (finalPath.empty())
            finalPath = longPath;
        return handle;
    }
    ::CloseHandle(handle);
    ::SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// An entry's handle as the POSIX open flags would give it: the access asked,
// shared with every other reader, writer and renamer.
NativeHandle OpenEntry(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags)
{
    return ValueOf(::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr));
}

// After a failed open of a file: a folder at the name is IsAFolder, as on POSIX.
NativeHandle FailedFileOpen(const std::wstring& path)
{
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ::SetLastError(ERROR_DIRECTORY_NOT_SUPPORTED);
            return NativeHandle{-1};
        }
    }
    ::SetLastError(error);
    return NativeHandle{-1};
}

bool IsDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool IsBareEntryName(std::string_view name)
{
    // Windows takes "\" as a separator too, and no name may hold ":" (it would
    // name an alternate data stream).
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// ---- Folder ----

Folder::~Folder()
{
    if (fd_ != -1)
        ::CloseHandle(HandleOf(fd_));
}

Folder::Folder(Folder&& other) noexcept
    : fd_(other.fd_), handleNumber_(other.handleNumber_), openError_(other.openError_), path_(std::move(other.path_)),
      shownPrefix_(std::move(other.shownPrefix_)), systemPath_(std::move(other.systemPath_))
{
    other.fd_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd_ != -1)
            ::CloseHandle(HandleOf(fd_));
        fd_ = other.fd_;
        handleNumber_ = other.handleNumber_;
        openError_ = other.openError_;
        path_ = std::move(other.path_);
        shownPrefix_ = std::move(other.shownPrefix_);
        systemPath_ = std::move(other.systemPath_);
        other.fd_ = -1;
    }
    return *this;
}

Folder Folder::Open(const std::string& path)
{
    Folder folder;
    folder.path_ = path;
    folder.handleNumber_ = NextHandleNumber();
    if (path.empty()) {
        folder.openError_ = SystemErrorFromCode(ERROR_PATH_NOT_FOUND);
        return folder;
    }
    const HANDLE handle = OpenFolderHandle(LongPath(path), true, folder.systemPath_);
    if (handle == INVALID_HANDLE_VALUE)
        folder.openError_ = LastSystemError();
    else
        folder.fd_ = ValueOf(handle);
    return folder;
}

Folder Folder::openSubfolder(const std::string& relativePath) const
{
    Folder folder;
    folder.path_ = JoinPath(path_, relativePath);
    folder.shownPrefix_ = shownPrefix_ + relativePath + "/";
    folder.handleNumber_ = NextHandleNumber();
    if (fd_ == -1) {
        folder.openError_ = openError_ ? openError_ : SystemErrorFromCode(ERROR_INVALID_HANDLE);
        return folder;
    }
    // Each step by the path the one before it has now, never through a link. The
    // handle before is held until the next one is open.
    std::wstring current = systemPath();
    HANDLE held = INVALID_HANDLE_VALUE;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos)
            end = relativePath.size();
        const std::string step = relativePath.substr(start, end - start);
        if (!IsBareEntryName(step)) {
            if (held != INVALID_HANDLE_VALUE)
                ::CloseHandle(held);
            folder.openError_ = SystemErrorFromCode(ERROR_PATH_NOT_FOUND);
            return folder;
        }
        std::wstring next;
        const HANDLE opened = OpenFolderHandle(LongPathOf(current, step), false, next);
        const DWORD error = ::GetLastError();
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        if (opened == INVALID_HANDLE_VALUE) {
            // A file where the folder was is as good as a folder gone.
            folder.openError_ = SystemErrorFromCode(error == ERROR_DIRECTORY ? ERROR_PATH_NOT_FOUND : error);
            return folder;
        }
        held = opened;
        current = next;
        start = end + 1;
    }
    folder.fd_ = ValueOf(held);
    folder.systemPath_ = current;
    return folder;
}

std::wstring Folder::systemPath() const
{
    if (fd_ == -1)
        return systemPath_;
    std::wstring now = FinalPathOfHandle(HandleOf(fd_));
    return now.empty() ? systemPath_ : now;
}

std::string Folder::pathOf(std::string_view name) const
{
    return JoinPath(path_, std::string(name));
}

EntryStatus Folder::status(const std::string& name, bool followLinks) const
{
    if (!IsBareEntryName(name))
        return FailedStatus(ERROR_FILE_NOT_FOUND);
    const HANDLE handle = OpenForAttributes(LongPathOf(systemPath(), name), followLinks);
    if (handle == INVALID_HANDLE_VALUE)
        return FailedStatus(::GetLastError());
    EntryStatus status = StatusOfHandle(handle);
    ::CloseHandle(handle);
    return status;
}

SystemError Folder::whyNotWritable(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ERROR_FILE_NOT_FOUND);
    const std::wstring path = LongPathOf(systemPath(), name);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastSystemError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return SystemErrorFromCode(ERROR_ACCESS_DENIED);
    // The access control list decides: an open for writing asks it (and changes
    // nothing).
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastSystemError();
    ::CloseHandle(handle);
    return {};
}

File Folder::openForReading(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return File(NativeHandle{-1});
    }
    const std::wstring path = LongPathOf(systemPath(), name);
    const NativeHandle handle = OpenEntry(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    return File(handle != -1 ? handle : FailedFileOpen(path));
}

File Folder::openBelowForReading(const std::string&) const
{
    // Windows has no open that refuses every reparse point on the way in one
    // call; not valid, so the caller goes step by step, checking each folder.
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return File(NativeHandle{-1});
}

File Folder::openForUpdate(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return File(NativeHandle{-1});
    }
    const std::wstring path = LongPathOf(systemPath(), name);
    const NativeHandle handle = OpenEntry(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0);
    return File(handle != -1 ? handle : FailedFileOpen(path));
}

File Folder::openForRewrite(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return File(NativeHandle{-1});
    }
    const std::wstring path = LongPathOf(systemPath(), name);
    const NativeHandle handle = OpenEntry(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == -1)
        return File(FailedFileOpen(path));
    // Links are not followed: a link here is refused, as O_NOFOLLOW refuses it.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(HandleOf(handle), &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(HandleOf(handle));
        ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return File(NativeHandle{-1});
    }
    return File(handle);
}

File Folder::createExclusive(const std::string& name, std::uint32_t mode) const
{
    if (!IsBareEntryName(name)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return File(NativeHandle{-1});
    }
    const DWORD attributes = (mode & 0222u) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    return File(OpenEntry(LongPathOf(systemPath(), name), GENERIC_READ | GENERIC_WRITE, CREATE_NEW, attributes));
}

File Folder::createTemporary(const std::string& prefix, std::string& name) const
{
    static std::atomic<std::uint64_t> sequence{0};
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint64_t mixed = (clock ^ (sequence++ * 0x9E3779B97F4A7C15ull))
            + static_cast<std::uint64_t>(::GetCurrentProcessId());
        name = prefix + std::to_string(mixed % 1000000000000ull);
        // WRITE_DAC: a rewrite may give it the access control list of the file
        // it replaces.
        const NativeHandle handle = OpenEntry(LongPathOf(systemPath(), name), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle != -1)
            return File(handle);
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return File(NativeHandle{-1});
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return File(NativeHandle{-1});
}

EntryStatus Folder::selfStatus() const
{
    return StatusOfHandle(HandleOf(fd_));
}

SystemError Folder::renameNoReplace(const std::string& from, const std::string& to) const
{
    return moveNoReplace(from, *this, to);
}

SystemError Folder::moveNoReplace(const std::string& from, const Folder& target, const std::string& to) const
{
    if (!IsBareEntryName(from) || !IsBareEntryName(to))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    const std::wstring fromName = Widen(from);
    const std::wstring toName = Widen(to);
    const std::wstring source = LongPathOf(systemPath(), from);
    const std::wstring destination = LongPathOf(target.systemPath(), to);
    // A new spelling of the same name on a volume that ignores case: the system
    // may take the rename for one onto the entry itself and keep the old
    // spelling, so it goes through an unused name of the folder.
    if (&target == this && fromName != toName
        && ::CompareStringOrdinal(fromName.c_str(), -1, toName.c_str(), -1, TRUE) == CSTR_EQUAL) {
        const EntryStatus first = status(from, false);
        const EntryStatus second = status(to, false);
        if (first.exists() && second.exists() && first.inode == second.inode && first.device == second.device) {
            std::string temporary;
            File reserved = createTemporary(".vantor-rename-", temporary);
            if (!reserved.valid())
                return reserved.lastError();
            reserved.close();
            const std::wstring middle = LongPathOf(systemPath(), temporary);
            // The reserved empty file is replaced by the entry itself.
            if (!::MoveFileExW(source.c_str(), middle.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                const SystemError error = LastSystemError();
                ::DeleteFileW(middle.c_str());
                return error;
            }
            if (::MoveFileExW(middle.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH))
                return {};
            const SystemError error = LastSystemError();
            ::MoveFileExW(middle.c_str(), source.c_str(), MOVEFILE_WRITE_THROUGH);   // back to the old name
            return error;
        }
    }
    // Without MOVEFILE_REPLACE_EXISTING a taken name fails (ERROR_ALREADY_EXISTS).
    return ::MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH) ? SystemError{}
                                                                                       : LastSystemError();
}

SystemError Folder::renameReplacing(const std::string& from, const std::string& to) const
{
    if (!IsBareEntryName(from) || !IsBareEntryName(to))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    // One rename that replaces, written through to the disk. What the replaced
    // file was (attributes, access control list, creation time) the new file got
    // beforehand (File::copyExtendedAttributesTo).
    const std::wstring folder = systemPath();
    const std::wstring source = LongPathOf(folder, from);
    const std::wstring destination = LongPathOf(folder, to);
    if (::MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = ::GetLastError();
    // Windows refuses to replace a file that is open, even by a handle that lets
    // others delete it (as a rewrite holds its original). Such a file can still
    // be renamed: it steps aside under an unused name, the new file takes its
    // name, and the old one goes (when its last handle closes). A file held
    // without delete sharing fails the first step, with both files as they were.
    const DWORD attributes = ::GetFileAttributesW(destination.c_str());
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return SystemErrorFromCode(static_cast<int>(error));
    std::string aside;
    File reserved = createTemporary(".vantor-replaced-", aside);
    if (!reserved.valid())
        return reserved.lastError();
    reserved.close();
    const std::wstring asidePath = LongPathOf(folder, aside);
    if (!::MoveFileExW(destination.c_str(), asidePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const SystemError asideError = LastSystemError();
        ::DeleteFileW(asidePath.c_str());
        return asideError;
    }
    if (!::MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const SystemError moveError = LastSystemError();
        ::MoveFileExW(asidePath.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH);   // the old file back
        return moveError;
    }
    ::DeleteFileW(asidePath.c_str());
    return {};
}

SystemError Folder::remove(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    const std::wstring path = LongPathOf(systemPath(), name);
    // A link to a folder (a junction or a folder symbolic link) is removed as a
    // folder entry, never what it points to.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return SystemErrorFromCode(ERROR_DIRECTORY_NOT_SUPPORTED);
        return ::RemoveDirectoryW(path.c_str()) ? SystemError{} : LastSystemError();
    }
    return ::DeleteFileW(path.c_str()) ? SystemError{} : LastSystemError();
}

SystemError Folder::setModifiedTime(const std::string& name, std::int64_t nanoseconds) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    const HANDLE handle = ::CreateFileW(LongPathOf(systemPath(), name).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastSystemError();
    const FILETIME when = FileTimeOf(nanoseconds);
    const BOOL set = ::SetFileTime(handle, nullptr, nullptr, &when);
    const SystemError error = set ? SystemError{} : LastSystemError();
    ::CloseHandle(handle);
    return error;
}

SystemError Folder::createFolder(const std::string& name, std::uint32_t) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    return ::CreateDirectoryW(LongPathOf(systemPath(), name).c_str(), nullptr) ? SystemError{} : LastSystemError();
}

SystemError Folder::removeFolder(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ERROR_INVALID_NAME);
    return ::RemoveDirectoryW(LongPathOf(systemPath(), name).c_str()) ? SystemError{} : LastSystemError();
}

SystemError Folder::sync() const
{
    // A folder's entries cannot be flushed through a handle on Windows (only an
    // administrator may flush a volume); renames here ask for write-through
    // instead.
    return {};
}

std::vector<FolderEntry> Folder::list() const
{
    std::vector<FolderEntry> entries;
    if (fd_ == -1)
        return entries;
    const std::wstring pattern = LongPathOf(systemPath(), "*");
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        if (IsDotOrDotDot(found.cFileName))
            continue;
        entries.push_back(ListedEntry(found, systemPath()));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

Folder::Resolved Folder::resolveLinks(const std::string& name) const
{
    Resolved result;
    result.name = name;
    const std::wstring path = LongPathOf(systemPath(), name);
    const DWORD attributes = IsBareEntryName(name) ? ::GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        // Not a link (or gone): this folder again under a handle of its own; the
        // caller's own open tells.
        result.folder = Open(CorePath(systemPath()));
        result.folder.path_ = path_;
        return result;
    }
    // The system follows every link of the chain; a loop fails to open.
    const HANDLE target = OpenForAttributes(path, true);
    if (target == INVALID_HANDLE_VALUE) {
        result.folder.openError_ = LastSystemError();
        return result;
    }
    const std::wstring finalPath = FinalPathOfHandle(target);
    ::CloseHandle(target);
    const std::size_t slash = finalPath.rfind(L'\\');
    if (finalPath.empty() || slash == std::wstring::npos) {
        result.folder.openError_ = SystemErrorFromCode(ERROR_CANT_RESOLVE_FILENAME);
        return result;
    }
    result.name = Narrow(std::wstring_view(finalPath).substr(slash + 1));
    std::wstring folderPart = finalPath.substr(0, slash);
    if (!folderPart.empty() && folderPart.back() == L':')
        folderPart.push_back(L'\\');   // a drive's root
    result.folder = Open(CorePath(folderPart));
    return result;
}

std::uint32_t EffectiveUserId() noexcept
{
    // Windows decides by access control lists, not by owner numbers: every entry
    // reports owner 0, and so does the user.
    return 0;
}

}  // namespace vantor
