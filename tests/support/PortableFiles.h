#pragma once
// Test fixtures made the same way on Linux and Windows: links, special entries,
// environment variables, the read-only mark. Each call fails the test (ASSERT
// in the caller) where the system refuses.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantor::testing {

inline std::filesystem::path Utf8Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A symbolic link at link pointing to target (relative to the link's folder, or
// absolute); true when made. On Windows a link to a folder is a folder link.
inline bool MakeLink(const std::string& target, const std::string& link)
{
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path linkPath = Utf8Path(link);
    const std::filesystem::path targetPath = Utf8Path(target);
    const std::filesystem::path resolved = targetPath.is_absolute() ? targetPath : linkPath.parent_path() / targetPath;
    if (std::filesystem::is_directory(resolved, error))
        std::filesystem::create_directory_symlink(targetPath, linkPath, error);
    else
        std::filesystem::create_symlink(targetPath, linkPath, error);
    return !error;
#else
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// Whether the system may refuse to make a symbolic link (Windows: a privilege or
// developer mode; Wine 8 makes none). On Linux a refused link is a failure.
#ifdef _WIN32
inline constexpr bool kLinksMayBeRefused = true;
#else
inline constexpr bool kLinksMayBeRefused = false;
#endif

// A link a test needs: made, or the test fails (Linux); on Windows, where making
// symbolic links needs a privilege (or developer mode) and Wine 8 makes none,
// the test is skipped with that reason when it cannot be made.
#ifdef _WIN32
#define VANTOR_MAKE_LINK(target, link)                                                                      \
    do {                                                                                                    \
        if (!::vantor::testing::MakeLink(target, link))                                                     \
            GTEST_SKIP() << "no symbolic link can be made here (a privilege on Windows, none under Wine 8)"; \
    } while (false)
#else
#define VANTOR_MAKE_LINK(target, link) ASSERT_TRUE(::vantor::testing::MakeLink(target, link))
#endif

// An entry that is neither a regular file nor a folder as the listings see it:
// a named pipe on Linux, a file with the system attribute on Windows.
inline bool MakeSpecialEntry(const std::string& path)
{
#ifdef _WIN32
    const std::wstring wide = Utf8Path(path).wstring();
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_SYSTEM,
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
#else
    return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// Whether MakeSpecialEntry's entry is a file as std::filesystem sees it (Windows:
// the system attribute is all that makes it special).
#ifdef _WIN32
inline constexpr bool kSpecialEntryIsAFile = true;
#else
inline constexpr bool kSpecialEntryIsAFile = false;
#endif

inline void SetEnvironment(const char* name, const std::string& value)
{
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const char* name)
{
#ifdef _WIN32
    ::_putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

// Takes the write permission away: mode 0444 on Linux, the read-only attribute
// on Windows. True when done.
inline bool MakeReadOnly(const std::string& path)
{
#ifdef _WIN32
    const std::wstring wide = Utf8Path(path).wstring();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && ::SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY) != 0;
#else
    return ::chmod(path.c_str(), 0444) == 0;
#endif
}

// Removes a folder with everything in it (std::filesystem::remove_all), the
// read-only attribute taken off first on Windows, where removal refuses it.
inline void RemoveTree(const std::string& path)
{
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path root = Utf8Path(path);
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const DWORD attributes = ::GetFileAttributesW(it->path().c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            ::SetFileAttributesW(it->path().c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    std::filesystem::remove_all(root);
#else
    std::filesystem::remove_all(path);
#endif
}

// A second name (hard link) for a file; true when made.
inline bool MakeHardLink(const std::string& existing, const std::string& link)
{
    std::error_code error;
    std::filesystem::create_hard_link(Utf8Path(existing), Utf8Path(link), error);
    return !error;
}

// The number of names (hard links) of the file at path, 0 when it cannot be had.
// (On Windows std::filesystem::hard_link_count gives 1 whatever the file has.)
inline std::uint64_t LinkCount(const std::string& path)
{
#ifdef _WIN32
    const std::wstring wide = Utf8Path(path).wstring();
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    return known ? information.nNumberOfLinks : 0;
#else
    struct stat information {};
    return ::stat(path.c_str(), &information) == 0 ? static_cast<std::uint64_t>(information.st_nlink) : 0;
#endif
}

// The identity of the file at path: device and inode on Linux, volume serial
// number and file index on Windows. {0, 0} when it cannot be had.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const std::string& path)
{
#ifdef _WIN32
    const std::wstring wide = Utf8Path(path).wstring();
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (!known)
        return {};
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
#else
    struct stat information {};
    if (::stat(path.c_str(), &information) != 0)
        return {};
    return {static_cast<std::uint64_t>(information.st_dev), static_cast<std::uint64_t>(information.st_ino)};
#endif
}

// Whether this system keeps two names that differ only in letter case apart in
// one folder (Linux: yes; a Windows volume: no, they name one file).
inline bool NamesKeepCase()
{
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

// The reason a fixture with names that differ only in letter case cannot be
// made here, and the skip of a test that needs such names.
inline constexpr const char* kNoCaseDistinctNames =
    "names that differ only in letter case (README.TXT beside readme.txt) are one file on a Windows volume";
#define VANTOR_NEEDS_CASE_DISTINCT_NAMES()                         \
    do {                                                           \
        if (!::vantor::testing::NamesKeepCase())                   \
            GTEST_SKIP() << ::vantor::testing::kNoCaseDistinctNames; \
    } while (false)

// Whether the tests run under Wine (which tells a folder handle's path as it was
// when opened, where Windows tells the path it has now).
inline bool RunningUnderWine()
{
#ifdef _WIN32
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// The rows of a table that cannot be made on this system: the other rows run,
// then VANTOR_SKIP_ROWS reports the test as skipped, naming the rows left out and
// why (a test that failed in another row stays failed).
class SkippedRows {
public:
    void add(const std::string& row, const std::string& why) { text_ += (text_.empty() ? "" : "; ") + row + ": " + why; }
    bool empty() const { return text_.empty(); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

#define VANTOR_SKIP_ROWS(rows)                                          \
    do {                                                                \
        if (!(rows).empty())                                            \
            GTEST_SKIP() << "rows skipped on this system: " << (rows).text(); \
    } while (false)

// Whether the tests run with the rights that pass every permission check (root).
inline bool RunningAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

}  // namespace vantor::testing
