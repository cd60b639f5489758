/*
 * Path arithmetic and file system queries over the wide Windows API. Narrow paths are widened for
 * each system call, and what the system answers comes back through CorePath or Slashed. RootLength
 * is the base of the functions that shorten or walk a path: they measure the root first and do not
 * cut into it. Failure shows as an empty string, false or a fallback path, except in RemoveFileAt,
 * which hands back a SystemError.
 */
#include "platform/Paths.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/SystemErrors.h"
#include "platform/windows/WideText.h"

namespace vantor {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// How many leading characters name the root of an absolute path: "C:/" 3,
// "//server/share/" its length, "/" 1; 0 for a relative path.
std::size_t RootLength(const std::string& path)
{
    // A drive without a separator, as in "C:work", has a root of 2: Windows reads the rest against
    // the current folder of that drive.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t at = path.find_first_of("/\\", 2);   // after the server
        if (at == std::string::npos)
            return path.size();
        // In "//server/share/docs" the separators are found at 8 and 14, so the root is 15 long,
        // its closing separator included. If either one is missing, the whole path is root.
        at = path.find_first_of("/\\", at + 1);            // after the share
        return at == std::string::npos ? path.size() : at + 1;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// The core's form of a path from the system: "/" as the separator.
std::string Slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// An unset variable and an empty one both give an empty string, so callers need one test only.
std::string EnvironmentPath(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    return value != nullptr && value[0] != L'\0' ? Slashed(Narrow(value)) : std::string();
}

// An empty path counts as a missing entry without the system being asked.
DWORD AttributesOf(const std::string& path)
{
    return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(LongPath(path).c_str());
}

}  // namespace

std::string ExecutablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    // A buffer that is too small gets a cut path and its own size as the result, so only a length
    // below the size proves the path whole. The buffer doubles until then: 260, 520, 1040.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size()) {
            buffer.resize(length);
            return CorePath(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// An empty part gives the other one unchanged. If both sides have a separator at the joint, one is
// dropped: "a/" and "/b" give "a/b".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    const bool folderEnds = IsSeparator(folder.back());
    const bool nameStarts = IsSeparator(name.front());
    if (folderEnds && nameStarts)
        return folder + name.substr(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + "/" + name;
}

std::string WithTrailingSlash(const std::string& folder)
{
    std::size_t end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1]))
        --end;
    return folder.substr(0, end) + "/";
}

// Drops separators at the end, then the last name, then the separators before it: "C:/a//b/" is
// cut to "C:/a//b", to "C:/a//" and to "C:/a". A root is its own parent, and a relative path of
// one name gives ".".
std::string ParentFolder(const std::string& folder)
{
    const std::size_t root = RootLength(folder);
    std::size_t end = folder.size();
    while (end > root && IsSeparator(folder[end - 1]))
        --end;
    if (end <= root)
        return root == 0 ? std::string(".") : Slashed(folder.substr(0, root));
    std::size_t slash = end;
    while (slash > root && !IsSeparator(folder[slash - 1]))
        --slash;
    if (slash <= root)
        return root == 0 ? std::string(".") : Slashed(folder.substr(0, root));
    std::size_t parentEnd = slash - 1;
    while (parentEnd > root && IsSeparator(folder[parentEnd - 1]))
        --parentEnd;
    return folder.substr(0, parentEnd);
}

std::string AbsolutePath(const std::string& path)
{
    // GetFullPathNameW resolves "." and ".." by name, as this does elsewhere,
    // and a path without a drive against the current folder.
    const std::wstring wide = Widen(path.empty() ? std::string(".") : path);
    // Without a buffer the call returns the size needed, terminating null included; with one it
    // returns the length without the null. So got >= needed below means that the answer grew
    // between the two calls.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return Slashed(path);
    std::wstring full(needed, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (got == 0 || got >= needed)
        return Slashed(path);
    full.resize(got);
    std::string absolute = CorePath(full);
    // "C:/work/" loses its slash, but "C:/" keeps it: without it the path would no longer mean the
    // root of the drive.
    while (absolute.size() > RootLength(absolute) && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so it must be ruled out or a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (FolderExists(path))
        return true;
    const std::string absolute = AbsolutePath(path);
    // Starting behind the root keeps the loop from trying to create a drive or a share. "C:/a/b"
    // gives the prefixes "C:/a" and "C:/a/b", parents first, since CreateDirectoryW makes one
    // level only.
    std::size_t position = RootLength(absolute);
    while (position < absolute.size()) {
        std::size_t next = absolute.find('/', position);
        if (next == std::string::npos)
            next = absolute.size();
        const std::string prefix = absolute.substr(0, next);
        // An existing entry (perhaps made by someone else meanwhile) is fine here;
        // the final check below decides.
        if (!::CreateDirectoryW(LongPath(prefix).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS
            && !FolderExists(prefix))
            return false;
        position = next + 1;
    }
    return FolderExists(absolute);
}

std::string CurrentFolder()
{
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return std::string();
    std::wstring buffer(needed, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(needed, buffer.data());
    if (got == 0 || got >= needed)
        return std::string();
    buffer.resize(got);
    return CorePath(buffer);
}

SystemError RemoveFileAt(const std::string& path)
{
    return ::DeleteFileW(LongPath(path).c_str()) ? SystemError{} : LastSystemError();
}

std::string UserTemporaryFolder(const std::string& base)
{
    std::wstring buffer(MAX_PATH + 1, L'\0');
    const DWORD got = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    // 0 is a failure, and a length not below the buffer's size means that the path did not fit;
    // both fall back on the current folder.
    if (got == 0 || got >= buffer.size())
        return JoinPath(CurrentFolder(), base);
    buffer.resize(got);
    return JoinPath(CorePath(buffer), base);
}

std::string UserStateFolder()
{
    // The user's local application data: state that stays on this machine.
    const std::string local = EnvironmentPath(L"LOCALAPPDATA");
    // Only a path with a drive or a share is taken: a relative one has root 0 and one that merely
    // starts with a slash has root 1.
    if (RootLength(local) > 1)
        return local;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : JoinPath(home, "AppData/Local");
}

// Makes the last level only, so the parent must exist already.
bool PrivateFolder(const std::string& folder)
{
    // Under the user's profile the inherited access control list already keeps
    // other users out; what is checked here is that it is a real folder, no
    // link to one elsewhere.
    if (!::CreateDirectoryW(LongPath(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // An entry that was there before passes the step above whatever it is, so its attributes
    // decide: a file, a junction or a symbolic link is refused.
    const DWORD attributes = AttributesOf(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::string HomeFolder()
{
    const std::string profile = EnvironmentPath(L"USERPROFILE");
    if (!profile.empty())
        return profile;
    const std::string drive = EnvironmentPath(L"HOMEDRIVE");
    const std::string path = EnvironmentPath(L"HOMEPATH");
    // The two halves are useful only together: "C:" and "\Users\me" give "C:/Users/me".
    return drive.empty() || path.empty() ? std::string() : drive + path;
}

}  // namespace vantor
