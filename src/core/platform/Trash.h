#pragma once
// The desktop's trash, as file managers keep it: a folder of trashed files and a
// folder of .trashinfo records (original path and deletion date), so that a file
// manager lists each trashed file and can put it back.
//
// The home trash ($XDG_DATA_HOME/Trash) serves the file system of the home
// folder. Another mounted volume gets the trash at its top: "$top/.Trash/$uid"
// where "$top/.Trash" is a real folder with the sticky bit, else "$top/.Trash-$uid"
// (made when missing, and used only when it is this user's own real folder).
//
// On Windows the trash is the Recycle Bin (see docs/windows.md): files go there
// through the shell, and the functions below find the recycled item and its
// record again.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Folder.h"

namespace vantor {

struct TrashCan {
    std::string top;     // the volume's top folder; empty for the home trash
    std::string files;   // where trashed files go
    std::string info;    // where their .trashinfo records go
};

// The trash for the files of folder, made where the rules allow; nullopt when the
// folder's volume has none and cannot get one (files are then deleted for good).
std::optional<TrashCan> TrashFor(const Folder& folder);

// Where a file went in the trash.
struct TrashedFile {
    std::string file;   // the file in the trash
    std::string info;   // its .trashinfo record
};

// Moves the entry 'name' of folder into can (a link as the link) under a name that
// is free in the trash ("a.txt", "a.2.txt", ...), its record written first. No
// error, or the failure; on failure nothing has moved and no record is left.
SystemError MoveToTrash(const Folder& folder, const std::string& name, const TrashCan& can, TrashedFile& trashed);

// Whether the .trashinfo record at infoPath is the one MoveToTrash writes for
// originalPath (its "Path=" names that file, from the volume's top for a volume
// trash).
bool TrashInfoNames(const std::string& infoPath, const std::string& originalPath);

// Whether the entry of the trash with status 'item' is the file (device, inode)
// that was moved there. Under Wine the device is not compared: Wine numbers a
// file's volume by the drive letter whose folder holds it, and its trash is
// reached through another drive (Z:) than the files of the prefix's drive C:.
bool IsTrashedFile(const EntryStatus& item, std::uint64_t device, std::uint64_t inode);

// The file of the trash that is the entry (device, inode) and whose record names
// originalPath: a file this program moved there. nullopt when there is none.
std::optional<TrashedFile> FindInTrash(const TrashCan& can, std::uint64_t device, std::uint64_t inode,
                                       const std::string& originalPath);

#ifndef _WIN32
// The text of a .trashinfo record: the original path percent-encoded (relative
// to the volume's top for a volume trash) and the local deletion time.
std::string TrashInfoText(const std::string& originalPath, const std::string& top, std::time_t deleted);
#endif

}  // namespace vantor
