// The files of ProfileFile on Windows: CreateFileW and ReadFile, the final path
// of a link, the read-only attribute.
#include "platform/ProfileFileSystem.h"

#include <windows.h>

#include "platform/windows/WideText.h"

namespace vantor::detail {

// The content counts only when the result is Ok: it is untouched if the file cannot be opened or
// is refused, but holds the part read so far if a later read fails. Missing is kept for a file or
// folder that is not there; a file that exists but cannot be opened is Failed.
ProfileLoad LoadProfile(const std::string& path, std::string& content)
{
    // Sharing all three ways lets other programs read, write, rename or delete the file while it
    // is being read here.
    const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ProfileLoad::Missing
                                                                              : ProfileLoad::Failed;
    }
    // Only a file on a disk: a pipe or a device is no settings file.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return ProfileLoad::Failed;
    }
    content.clear();
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
            CloseHandle(file);
            return ProfileLoad::Failed;
        }
        // A successful read of zero bytes marks the end of the file.
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    CloseHandle(file);
    return ProfileLoad::Ok;
}

// Follows a link to the file behind it, so that a write reaches that file and not the link. A path
// that is no link, or whose target cannot be opened or named, comes back as given.
std::string ProfileWriteTarget(const std::string& path)
{
    const std::wstring wide = LongPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Access 0 asks for neither reading nor writing, which is enough to query the name. Without
    // FILE_FLAG_OPEN_REPARSE_POINT the handle is that of the target, not of the link.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    // If the buffer is too small, the result is the size needed and not a length, so the call is
    // repeated with more room; the handle must stay open until then.
    if (length >= target.size()) {
        target.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    return CorePath(target);
}

// Looks at the read-only attribute alone, not at the access control list. A missing file gives
// false.
bool MayWrite(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// Windows has no permission bits: what File::setMode takes as "writable".
std::uint32_t NewProfileMode()
{
    return 0666;
}

}  // namespace vantor::detail
