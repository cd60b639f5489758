/*
 * Works on entries of a folder through an open descriptor, so operations stay with that folder
 * even if its path is renamed or replaced meanwhile. Folder::Open and openSubfolder make handles,
 * which carry openError_ when opening failed. Methods that act on a name mostly check it with
 * IsBareEntryName first, then use the *at system calls relative to fd_. Those returning a File
 * pass failure on through errno, which the File constructor picks up, so errno must be set before
 * File(-1) is built. A moved-from Folder has fd_ at -1, leaving one owner to close the descriptor.
 */
#include "platform/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (glibc 2.28 and later)
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/Paths.h"
#include "platform/posix/PosixStatus.h"
#include "platform/SystemErrors.h"

namespace vantor {

namespace {

// A number for each folder handle opened, never given twice.
std::uint64_t NextHandleNumber()
{
    static std::atomic<std::uint64_t> last{0};
    // The atomic increment hands its own result to each thread, so two threads cannot get the same
    // number; the first one given is 1.
    return ++last;
}

bool IsDotOrDotDot(const char* name)
{
    // Each character is read only after the one before it proved not to be the end, so short names
    // are not overrun. "..." and ".a" give false.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The folder part of a link's target ("" when it has none) and its last part.
void SplitTarget(const std::string& target, std::string& folder, std::string& name)
{
    // "/etc/hosts" gives "/etc" and "hosts", "/hosts" gives "/" and "hosts", and "hosts" gives ""
    // and "hosts". A target ending in a slash leaves the name empty, which resolveLinks rejects.
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = target;
        return;
    }
    folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    name = target.substr(slash + 1);
}

}  // namespace

// Accepts a single path component. A slash or ".." would let a call leave the folder it is made
// on, and an embedded NUL would cut the name short at c_str(), so that another entry than the one
// checked would be used.
bool IsBareEntryName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// ---- Folder ----

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept
    : fd_(other.fd_), handleNumber_(other.handleNumber_), openError_(other.openError_), path_(std::move(other.path_)),
      shownPrefix_(std::move(other.shownPrefix_))
{
    other.fd_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    // Without this test, assigning a folder to itself would close the descriptor it goes on
    // holding.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        handleNumber_ = other.handleNumber_;
        openError_ = other.openError_;
        path_ = std::move(other.path_);
        shownPrefix_ = std::move(other.shownPrefix_);
        other.fd_ = -1;
    }
    return *this;
}

Folder Folder::Open(const std::string& path)
{
    Folder folder;
    folder.path_ = path;
    if (path.empty()) {
        folder.openError_ = SystemErrorFromCode(ENOENT);
        return folder;
    }
    folder.fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder.handleNumber_ = NextHandleNumber();
    if (folder.fd_ < 0)
        folder.openError_ = LastSystemError();
    return folder;
}

// Walks down one component at a time, opening each with O_NOFOLLOW relative to the one before, so
// a symbolic link anywhere below this folder stops the walk. The result holds just the last
// descriptor; path_ is set even on failure.
Folder Folder::openSubfolder(const std::string& relativePath) const
{
    Folder folder;
    folder.path_ = JoinPath(path_, relativePath);
    folder.shownPrefix_ = shownPrefix_ + relativePath + "/";
    folder.handleNumber_ = NextHandleNumber();
    if (fd_ < 0) {
        // A parent that failed to open passes on its own reason.
        folder.openError_ = openError_ ? openError_ : SystemErrorFromCode(EBADF);
        return folder;
    }
    int current = fd_;
    std::size_t start = 0;
    // The <= makes an empty last component count: "a/b" takes the steps "a" and "b" and ends with
    // start at 4, while "a/" takes "a" and then "", which is refused with ENOENT. An empty path is
    // refused the same way.
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos)
            end = relativePath.size();
        const std::string step = relativePath.substr(start, end - start);
        if (!IsBareEntryName(step)) {
            if (current != fd_)
                ::close(current);
            folder.openError_ = SystemErrorFromCode(ENOENT);
            return folder;
        }
        const int next = ::openat(current, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved before close, which may change errno.
        const int error = errno;
        // The descriptors in between belong to this walk and are closed as soon as the next is
        // open; fd_ belongs to this object and must stay open.
        if (current != fd_)
            ::close(current);
        if (next < 0) {
            // A link where the folder was is as good as a folder gone.
            folder.openError_ = SystemErrorFromCode(error == ELOOP || error == ENOTDIR ? ENOENT : error);
            return folder;
        }
        current = next;
        start = end + 1;
    }
    folder.fd_ = current;
    return folder;
}

std::string Folder::pathOf(std::string_view name) const
{
    return JoinPath(path_, std::string(name));
}

EntryStatus Folder::status(const std::string& name, bool followLinks) const
{
    if (!IsBareEntryName(name))
        return FailedStatus(ENOENT);
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return FailedStatus(errno);
    return StatusOf(info);
}

SystemError Folder::whyNotWritable(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(ENOENT);
    // W_OK is checked for the real user and group, as AT_EACCESS is not passed, and a link is
    // followed to its target.
    return ::faccessat(fd_, name.c_str(), W_OK, 0) == 0 ? SystemError{} : LastSystemError();
}

File Folder::openForReading(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        errno = ENOENT;
        return File(-1);
    }
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one. File::setBlocking can clear the first
    // flag afterwards.
    return File(::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

File Folder::openBelowForReading(const std::string& relativePath) const
{
    // The system's open below a folder; where it is missing (older kernels), once
    // found so, no more attempts are made.
    static std::atomic<bool> unavailable{false};
    // Every component must be a bare name, so "a//b", "../a" and "a/" are refused before the
    // system is asked.
    bool bare = !relativePath.empty();
    for (std::size_t start = 0; bare && start <= relativePath.size();) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos)
            end = relativePath.size();
        bare = IsBareEntryName(std::string_view(relativePath).substr(start, end - start));
        start = end + 1;
    }
    if (!bare || fd_ < 0 || unavailable.load(std::memory_order_relaxed)) {
        errno = ENOENT;
        return File(-1);
    }
    open_how how {};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // The kernel refuses a path that leaves this folder or passes through a symbolic link, the
    // last component included, in one call rather than step by step as in openSubfolder.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, fd_, relativePath.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        // Not known here, or refused by a filter of system calls.
        const int error = errno;
        unavailable.store(true, std::memory_order_relaxed);
        // Put back so that the File built below records the reason of the failed open.
        errno = error;
    }
    return File(static_cast<int>(fd));
}

File Folder::openForUpdate(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        errno = ENOENT;
        return File(-1);
    }
    return File(::openat(fd_, name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

File Folder::openForRewrite(const std::string& name) const
{
    if (!IsBareEntryName(name)) {
        errno = ENOENT;
        return File(-1);
    }
    // No O_TRUNC: the old content stays until it is overwritten or truncated. O_NOFOLLOW makes the
    // open fail when the name is a link.
    return File(::openat(fd_, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
}

File Folder::createExclusive(const std::string& name, std::uint32_t mode) const
{
    if (!IsBareEntryName(name)) {
        errno = EINVAL;
        return File(-1);
    }
    // O_EXCL makes an existing name fail with EEXIST, even a link whose target is gone. The
    // process's umask still applies to mode.
    return File(::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                         static_cast<mode_t>(mode)));
}

// Tries up to 100 generated names and leaves the one used in name. Only a name already taken leads
// to another try; other errors end the search at once. Mode 0600 keeps the file to its owner.
File Folder::createTemporary(const std::string& prefix, std::string& name) const
{
    static std::atomic<std::uint64_t> sequence{0};
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The sequence changes on each attempt and is shared by all threads, so calls that read
        // the same clock value still get different numbers; the process id sets other processes
        // apart.
        const std::uint64_t mixed = (clock ^ (sequence++ * 0x9E3779B97F4A7C15ull)) + static_cast<std::uint64_t>(::getpid());
        name = prefix + std::to_string(mixed % 1000000000000ull);
        const int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0)
            return File(fd);
        if (errno != EEXIST)
            return File(-1);
    }
    errno = EEXIST;
    return File(-1);
}

EntryStatus Folder::selfStatus() const
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return FailedStatus(errno);
    return StatusOf(info);
}

SystemError Folder::renameNoReplace(const std::string& from, const std::string& to) const
{
    return moveNoReplace(from, *this, to);
}

SystemError Folder::moveNoReplace(const std::string& from, const Folder& target, const std::string& to) const
{
    if (!IsBareEntryName(from) || !IsBareEntryName(to))
        return SystemErrorFromCode(EINVAL);
    if (::renameat2(fd_, from.c_str(), target.fd_, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // Kept because the fallback's calls overwrite errno, and a folder gets this first error back.
    // A taken name gives EEXIST, which returns here without trying the fallback.
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS)
        return SystemErrorFromCode(renameError);

    // No RENAME_NOREPLACE here: a hard link of the new name and removing the old
    // one never replace either. A folder cannot be hard-linked, so it is then not
    // renamed at all rather than risk replacing.
    struct stat entry {};
    if (::fstatat(fd_, from.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return LastSystemError();
    if (S_ISDIR(entry.st_mode))
        return SystemErrorFromCode(renameError);
    // linkat fails when the new name exists, which is what keeps this path from replacing. The
    // link must come before the unlink, so that the file has at least one name throughout; for a
    // moment it has both.
    if (::linkat(fd_, from.c_str(), target.fd_, to.c_str(), 0) != 0)
        return LastSystemError();
    if (::unlinkat(fd_, from.c_str(), 0) != 0) {
        const SystemError unlinkError = LastSystemError();
        ::unlinkat(target.fd_, to.c_str(), 0);   // back to the one old name
        return unlinkError;
    }
    return {};
}

SystemError Folder::renameReplacing(const std::string& from, const std::string& to) const
{
    if (!IsBareEntryName(from) || !IsBareEntryName(to))
        return SystemErrorFromCode(EINVAL);
    return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0 ? SystemError{} : LastSystemError();
}

SystemError Folder::remove(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(EINVAL);
    return ::unlinkat(fd_, name.c_str(), 0) == 0 ? SystemError{} : LastSystemError();
}

SystemError Folder::setModifiedTime(const std::string& name, std::int64_t nanoseconds) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(EINVAL);
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    // Division rounds toward zero, but tv_nsec must lie between 0 and 999999999. For -1 nanosecond
    // the division gives 0 seconds and -1, corrected here to -1 second and 999999999.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1'000'000'000;
        --times[1].tv_sec;
    }
    return ::utimensat(fd_, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? SystemError{} : LastSystemError();
}

SystemError Folder::createFolder(const std::string& name, std::uint32_t mode) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(EINVAL);
    return ::mkdirat(fd_, name.c_str(), static_cast<mode_t>(mode)) == 0 ? SystemError{} : LastSystemError();
}

SystemError Folder::removeFolder(const std::string& name) const
{
    if (!IsBareEntryName(name))
        return SystemErrorFromCode(EINVAL);
    return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? SystemError{} : LastSystemError();
}

SystemError Folder::sync() const
{
    // Syncing the folder itself makes created, renamed and removed names durable; syncing a file
    // does not cover its folder entry.
    return ::fsync(fd_) == 0 ? SystemError{} : LastSystemError();
}

// An empty result can mean an empty folder or one that could not be read. Entries come in the
// order readdir gives them.
std::vector<FolderEntry> Folder::list() const
{
    std::vector<FolderEntry> entries;
    if (fd_ < 0)
        return entries;
    // The stream gets its own descriptor, so that closing it leaves this one open,
    // and starts from the first entry.
    const int own = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return entries;
    DIR* dir = ::fdopendir(own);
    // fdopendir takes over the descriptor only when it succeeds, so here it is closed by hand;
    // later closedir does it.
    if (dir == nullptr) {
        ::close(own);
        return entries;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        struct stat info {};
        FolderEntry item;
        // Links are followed, so a link to a folder is listed as a folder. The second stat looks
        // at the link itself, and the modified time is then the link's own.
        if (::fstatat(own, entry->d_name, &info, 0) == 0) {
            item.isFolder = S_ISDIR(info.st_mode);
            item.isFile = S_ISREG(info.st_mode);
            item.system = !item.isFolder && !item.isFile;
            item.size = item.isFolder ? 0 : static_cast<std::int64_t>(info.st_size);
        } else if (::fstatat(own, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.system = true;   // a link whose target is gone
        } else {
            continue;             // vanished since readdir
        }
        item.modified = info.st_mtime;
        item.name = entry->d_name;
        item.hidden = item.name[0] == '.';
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

// Follows a chain of links by hand and returns the folder and name where it ends, so that the
// caller can work beside the real file. On failure the folder in the result carries openError_.
Folder::Resolved Folder::resolveLinks(const std::string& name) const
{
    Resolved result;
    result.name = name;
    // This folder again, under a handle of its own.
    result.folder.path_ = path_;
    result.folder.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    result.folder.handleNumber_ = NextHandleNumber();
    if (result.folder.fd_ < 0) {
        result.folder.openError_ = LastSystemError();
        return result;
    }
    // A chain of 39 links still resolves, because the last round sees the file itself; with 40 the
    // loop runs out and gives ELOOP, as a circle of links does.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::fstatat(result.folder.fd_, result.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(info.st_mode))
            return result;   // not a link (or gone): the caller's own open tells
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(result.folder.fd_, result.name.c_str(), target.data(), target.size());
        // readlinkat cuts a long target off without an error, so a completely filled buffer is
        // treated as too long.
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            result.folder = Folder();
            result.folder.openError_ = length < 0 ? LastSystemError() : SystemErrorFromCode(ENAMETOOLONG);
            return result;
        }
        target.resize(static_cast<std::size_t>(length));
        std::string folderPart, namePart;
        SplitTarget(target, folderPart, namePart);
        if (!IsBareEntryName(namePart)) {
            result.folder = Folder();
            result.folder.openError_ = SystemErrorFromCode(EISDIR);
            return result;
        }
        if (!folderPart.empty()) {
            Folder next;
            next.path_ = folderPart[0] == '/' ? folderPart : AbsolutePath(JoinPath(result.folder.path_, folderPart));
            // A relative target is relative to the link's own folder handle.
            next.fd_ = ::openat(result.folder.fd_, folderPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            next.handleNumber_ = NextHandleNumber();
            if (next.fd_ < 0)
                next.openError_ = LastSystemError();
            // Done after the openat above, since this assignment closes the folder handle a
            // relative target was resolved against.
            result.folder = std::move(next);
            if (!result.folder.valid())
                return result;
        }
        result.name = namePart;
    }
    result.folder = Folder();
    result.folder.openError_ = SystemErrorFromCode(ELOOP);
    return result;
}

std::uint32_t EffectiveUserId() noexcept
{
    return static_cast<std::uint32_t>(::geteuid());
}

}  // namespace vantor
