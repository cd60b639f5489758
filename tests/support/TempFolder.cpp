#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace vantor::testing {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "vantor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Give back write permission where a test took it away, so removal succeeds.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::file(const std::string& name) const
{
    return path_ + "/" + name;
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const std::string full = file(name);
    fs::create_directories(fs::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempFolder::makeFolder(const std::string& name) const
{
    const std::string full = file(name);
    fs::create_directories(full);
    return full;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

void SetLocalModificationTime(const std::string& path, int year, int month, int day,
                              int hour, int minute, int second)
{
    const std::time_t when = LocalTimeOf(year, month, day, hour, minute, second);
    struct utimbuf times { when, when };
    if (utime(path.c_str(), &times) != 0)
        throw std::runtime_error("utime failed for " + path);
}

CurrentFolderGuard::CurrentFolderGuard(const std::string& folder)
    : previous_(fs::current_path().string())
{
    fs::current_path(folder);
}

CurrentFolderGuard::~CurrentFolderGuard()
{
    std::error_code ec;
    fs::current_path(previous_, ec);
}

}  // namespace vantor::testing
