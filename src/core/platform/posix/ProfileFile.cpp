// The files of ProfileFile on Linux: open, fstat and read; lstat and realpath;
// access; the umask.
#include "platform/ProfileFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vantor::detail {

ProfileLoad LoadProfile(const std::string& path, std::string& content)
{
    // Non-blocking, and only a regular file is read: a pipe would hang the start
    // and a device such as /dev/zero would never end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ProfileLoad::Missing : ProfileLoad::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ProfileLoad::Failed;
    }
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            return ProfileLoad::Failed;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return ProfileLoad::Ok;
}

std::string ProfileWriteTarget(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

std::uint32_t NewProfileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool MayWrite(const std::string& path)
{
    return access(path.c_str(), W_OK) == 0;
}

}  // namespace vantor::detail
