#include "platform/FileOps.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (glibc 2.28 and later)
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/TextCase.h"

namespace vantor {

namespace {

bool IsReservedName(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

// Folder part (up to and including the last "/") and the bare name of a path.
std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Moves old to new without ever replacing an entry at new. Returns 0 or the errno.
// Where the file system does not know RENAME_NOREPLACE, a hard link of the new
// name followed by removing the old one gives the same guarantee; a folder cannot
// be hard-linked, so it is then not renamed at all rather than risk replacing.
int MoveNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS)
        return renameError;

    struct stat entry {};
    if (lstat(from.c_str(), &entry) != 0)
        return errno;
    if (S_ISDIR(entry.st_mode))
        return renameError;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        unlink(to.c_str());  // back to the one old name
        return unlinkError;
    }
    return 0;
}

bool SameEntry(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DifferOnlyInCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return false;
    return LocaleUpper(a) == LocaleUpper(b);
}

// On a file system that ignores letter case (FAT, exFAT) "README.TXT" and
// "readme.txt" are one entry, and the kernel treats renaming one to the other as
// renaming onto an existing entry. Going through an unused name in the same folder
// makes the new spelling stick; if the second step fails the old name comes back.
bool RenameThroughTemporary(const std::string& from, const std::string& to)
{
    static std::atomic<unsigned> sequence{0};
    const std::string folder = FolderPart(from);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + ".vantor-rename-" + std::to_string(getpid()) + "-"
            + std::to_string(sequence++);
        const int error = MoveNoReplace(from, temporary);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return false;
        if (MoveNoReplace(temporary, to) == 0)
            return true;
        MoveNoReplace(temporary, from);
        return false;
    }
    return false;
}

}  // namespace

bool RenameNoReplace(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty())
        return false;

    std::string target = newName;
    if (oldName.find('/') == std::string::npos) {
        // A bare name may only become another bare name in the same folder.
        if (newName.find('/') != std::string::npos || IsReservedName(newName))
            return false;
    } else {
        if (newName.find('/') == std::string::npos)
            target = FolderPart(oldName) + newName;  // a bare new name stays in the old folder
        else if (FolderPart(newName) != FolderPart(oldName))
            return false;
        if (IsReservedName(NamePart(target)) || IsReservedName(NamePart(oldName)))
            return false;
    }

    if (target == oldName) {
        // Nothing to move: the entry keeps its name if it is there.
        struct stat entry {};
        return lstat(oldName.c_str(), &entry) == 0;
    }

    const int error = MoveNoReplace(oldName, target);
    if (error == 0)
        return true;
    if (error == EEXIST && DifferOnlyInCase(NamePart(oldName), NamePart(target)) && SameEntry(oldName, target))
        return RenameThroughTemporary(oldName, target);
    return false;
}

bool DeleteEntry(const std::string& name)
{
    if (name.empty())
        return false;
    struct stat entry {};
    if (lstat(name.c_str(), &entry) != 0)
        return false;
    if (S_ISDIR(entry.st_mode))
        return false;
    if (S_ISREG(entry.st_mode)) {
        // Read-only: no write bit for anybody, or no write access for this user.
        // The mode bits are checked too because access() says yes to root always.
        if ((entry.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(name.c_str(), W_OK) != 0)
            return false;
    }
    // A symbolic link is removed as the link; what it points to stays.
    return unlink(name.c_str()) == 0;
}

}  // namespace vantor
