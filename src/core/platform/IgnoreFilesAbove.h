#pragma once
// The ignore files that a walked folder inherits from the folders above it, read
// the same way on every platform through the platform's own file-system calls.
#include <functional>
#include <string>

#include "util/IgnoreRules.h"

namespace vantor {

// The three calls the search above a folder needs from the file system.
struct FolderLookups {
    std::function<bool(const std::string& path)> isFolder;
    // The content of a small file, or "" when it is missing or unreadable.
    std::function<std::string(const std::string& path)> readSmallFile;
    // The folder that holds path, or "" (or path itself) at the top.
    std::function<std::string(const std::string& path)> parent;
};

// Pushes onto 'ignores' the ignore files of the folders above 'folder' (given
// without a trailing "/"), up to the repository's top folder (the one that holds
// ".git"), and that repository's info/exclude, lowest precedence first. A folder
// that holds ".git" itself adds only its info/exclude; without a repository above,
// nothing is added.
void PushIgnoreFilesAbove(const std::string& folder, const FolderLookups& lookups, IgnoreStack& ignores);

}  // namespace vantor
