#pragma once
// Test fixtures made the same way on Linux and Windows: links, special entries,
// environment variables, the read-only mark. Each call fails the test (ASSERT
// in the caller) where the system refuses.
#include <cstdlib>
#include <filesystem>
#include <string>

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
