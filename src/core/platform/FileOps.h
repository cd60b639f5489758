#pragma once
// Renaming that never replaces, and deleting that honours the read-only rule.
#include <string>

#include "platform/Folder.h"

namespace vantor {

// Gives the entry oldName of the folder the name newName. Never replaces another
// file: fails when newName is taken, unless the two names differ only in letter
// case and name the same file (then goes through a temporary name). A name that
// holds "/", or is empty, "." or "..", fails. Returns false on failure.
bool RenameNoReplace(const Folder& folder, const std::string& oldName, const std::string& newName);

// Deletes the entry (a symbolic link as the link). A regular file without write
// permission is read-only and is not deleted. Returns false on failure.
bool DeleteEntry(const Folder& folder, const std::string& name);
// Whether DeleteEntry would be allowed to delete it (it exists, is no folder, and
// is not read-only).
bool MayDeleteEntry(const Folder& folder, const std::string& name);

}  // namespace vantor
