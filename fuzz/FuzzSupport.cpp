/*
 * Gives the fuzz targets a scratch folder, file reads and writes by descriptor, and the failure
 * path they all end in. The first call of ScratchFolder makes the folder and registers its removal
 * at exit; later calls return the same string. A system call checked here that fails goes to Fail,
 * which prints to stderr and aborts, so callers get no error codes to test.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace vantor::fuzz {

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    // Zero keeps nftw walking, even when this entry could not be removed.
    return 0;
}

// FTW_DEPTH visits the contents before their folder, which must be empty to be removed; FTW_PHYS
// keeps the walk from following symbolic links out of the folder.
void RemoveScratchFolder()
{
    ::nftw(ScratchFolder().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vantor-fuzz-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so pattern then holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot make the scratch folder", std::strerror(errno));
        return pattern;
    }();
    // Registered once folder is constructed, so at exit the removal runs before that string is
    // destroyed.
    static const bool cleanup = [] { return std::atexit(RemoveScratchFolder) == 0; }();
    (void)cleanup;
    return folder;
}

void EnterScratchFolder()
{
    if (::chdir(ScratchFolder().c_str()) != 0)
        Fail("cannot enter the scratch folder", std::strerror(errno));
}

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create a scratch file", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write a scratch file", path);
        }
        // A write may take fewer bytes than asked; the next round continues after them.
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

std::string ReadWholeFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot open a scratch file", path);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot read a scratch file", path);
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        Fail("cannot list the scratch folder", folder);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string Escape(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5c, so a literal "\x0a" in the input cannot be
        // confused with an escaped line break.
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

void Fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what);
    // The precision is needed because a string_view need not end in a zero byte.
    if (!detail.empty())
        std::fprintf(stderr, "*** %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vantor::fuzz
