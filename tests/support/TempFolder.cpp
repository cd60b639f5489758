/*
 * Gives a test its own folder on disk, which exists from construction to destruction, and helpers
 * that fill it, read it back and set file times. Names are joined to the folder's path as UTF-8
 * strings, and PathOf and Utf8Of convert where std::filesystem takes over. Failures in setup and
 * reading are thrown as exceptions, while the two destructors collect errors in an error_code. A
 * separate guard switches the process's current folder and switches it back.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#ifdef _WIN32
#include <sys/utime.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#endif

namespace fs = std::filesystem;

namespace vantor::testing {

namespace {

// A path from the UTF-8 the core uses (on Windows a std::string path would be
// read in the ANSI code page).
fs::path PathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path)
{
    // u8string gives char8_t characters, so the bytes are copied one by one into a plain
    // std::string.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempFolder::TempFolder()
{
#ifdef _WIN32
    // A new folder under a random name ("/" between the parts, as the core
    // writes paths); create_directory fails for a name that is taken.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("vantor-test-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate))
            { const std::u8string generic = candidate.generic_u8string(); path_.assign(generic.begin(), generic.end()); }
    }
    // Still empty after 100 taken names. Throwing here means the destructor never runs, so it
    // never sees an empty path.
    if (path_.empty())
        throw std::runtime_error("no temporary folder could be made");
#else
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
    // pattern holds the real name only afterwards.
    std::string pattern = (fs::temp_directory_path() / "vantor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Give back write permission where a test took it away, so removal succeeds.
    // (On Windows: the read-only attribute, which removal also refuses.)
    for (auto it = fs::recursive_directory_iterator(PathOf(path_), ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
#ifdef _WIN32
        // Links are passed over because fs::permissions follows them and would change a target
        // that may lie outside this folder. A folder is visited before the iterator enters it, so
        // its rights are back in time for the descent.
        if (!it->is_symlink(ec))
#else
        if (it->is_directory(ec) && !it->is_symlink(ec))
#endif
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator yields only what is inside the root, so the root needs its own call.
    fs::permissions(PathOf(path_), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(PathOf(path_), ec);
}

std::string TempFolder::file(const std::string& name) const
{
    return path_ + "/" + name;
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const std::string full = file(name);
    // For "a/b.txt" this makes "a" first, as opening a stream creates no folders.
    fs::create_directories(PathOf(full).parent_path());
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(PathOf(full), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempFolder::makeFolder(const std::string& name) const
{
    const std::string full = file(name);
    fs::create_directories(PathOf(full));
    return full;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(folder)))
        names.push_back(Utf8Of(entry.path().filename()));
    // Directory iteration has no defined order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out itself whether summer time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void SetLocalModificationTime(const std::string& path, int year, int month, int day,
                              int hour, int minute, int second)
{
    const std::time_t when = LocalTimeOf(year, month, day, hour, minute, second);
#ifdef _WIN32
    struct _utimbuf times { when, when };
    if (_wutime(PathOf(path).c_str(), &times) != 0)
        throw std::runtime_error("utime failed for " + path);
#else
    // The first value is the access time, so both times are set alike.
    struct utimbuf times { when, when };
    if (utime(path.c_str(), &times) != 0)
        throw std::runtime_error("utime failed for " + path);
#endif
}

CurrentFolderGuard::CurrentFolderGuard(const std::string& folder)
    : previous_(Utf8Of(fs::current_path()))
{
    fs::current_path(PathOf(folder));
}

// Declared after a TempFolder, the guard is destroyed first, so the process has left that folder
// before it is removed.
CurrentFolderGuard::~CurrentFolderGuard()
{
    std::error_code ec;
    fs::current_path(PathOf(previous_), ec);
}

}  // namespace vantor::testing
