#include "platform/FileOps.h"

#include <cstdint>

#include "platform/TextCase.h"

namespace vantor {

namespace {

bool DifferOnlyInCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return false;
    return LocaleUpper(a) == LocaleUpper(b);
}

bool SameEntry(const Folder& folder, const std::string& a, const std::string& b)
{
    const EntryStatus first = folder.status(a, false);
    const EntryStatus second = folder.status(b, false);
    return first.exists() && second.exists() && first.device == second.device && first.inode == second.inode;
}

// On a file system that ignores letter case (FAT, exFAT) "README.TXT" and
// "readme.txt" are one entry, and the kernel treats renaming one to the other as
// renaming onto an existing entry. Going through an unused name in the same folder
// makes the new spelling stick; if the second step fails the old name comes back.
bool RenameThroughTemporary(const Folder& folder, const std::string& from, const std::string& to)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // createTemporary finds an unused name; the empty file only reserves it
        // until the rename below takes the name over.
        std::string temporary;
        File reserved = folder.createTemporary(".vantor-rename-", temporary);
        if (!reserved.valid())
            return false;
        reserved.close();
        folder.remove(temporary);
        const SystemError error = folder.renameNoReplace(from, temporary);
        if (error.kind == SystemErrorKind::Exists)
            continue;
        if (error)
            return false;
        if (!folder.renameNoReplace(temporary, to))
            return true;
        folder.renameNoReplace(temporary, from);
        return false;
    }
    return false;
}

}  // namespace

bool RenameNoReplace(const Folder& folder, const std::string& oldName, const std::string& newName)
{
    if (!IsBareEntryName(oldName) || !IsBareEntryName(newName))
        return false;
    if (newName == oldName)
        return folder.status(oldName, false).exists();   // nothing to move
    const SystemError error = folder.renameNoReplace(oldName, newName);
    if (!error)
        return true;
    if (error.kind == SystemErrorKind::Exists && DifferOnlyInCase(oldName, newName) && SameEntry(folder, oldName, newName))
        return RenameThroughTemporary(folder, oldName, newName);
    return false;
}

bool DeleteEntry(const Folder& folder, const std::string& name)
{
    // A symbolic link is removed as the link; what it points to stays.
    return MayDeleteEntry(folder, name) && !folder.remove(name);
}

bool MayDeleteEntry(const Folder& folder, const std::string& name)
{
    if (!IsBareEntryName(name))
        return false;
    const EntryStatus entry = folder.status(name, false);
    if (!entry.exists() || entry.kind == EntryKind::Folder)
        return false;
    if (entry.kind == EntryKind::RegularFile) {
        // Read-only: no write bit for anybody, or no write access for this user.
        // The mode bits are checked too because the access check says yes to root.
        if (!entry.anyWriteBit() || folder.whyNotWritable(name))
            return false;
    }
    return true;
}

}  // namespace vantor
