#pragma once
// The undo journal's records as text, both ways: the lines the journal's writer
// appends, and the journal read back from them.
//
// The journal is text, one record a line, fields separated by tabs; every field
// escapes '%', tabs, line ends and other control bytes as %XX, so that any name
// fits. The records:
//   vantor-undo 1                     the first line
//   option ID / folder PATH / time T  the run; ID is the option's id (older
//                                     journals give a number: JournalFormat.cpp)
//   will-rename FOLDER DEV INO FROM TO MARK
//   will-rewrite FOLDER DEV INO NAME KEPT MARK [beside NEW | in-place BACKUP]
//                                     KEPT empty: no content kept; NEW: the mark
//                                     the file will have once renamed into place;
//                                     BACKUP: the in-place rewrite's own backup
//   will-copy FOLDER DEV INO NAME                (FOLDER: the copy target)
//   will-delete FOLDER DEV INO NAME MARK
//   did [MARK | TRASHED-AS TRASH-INFO]           the last "will" was done
//   end                                          the run finished
//   undone INDEX                                 an undo took back the INDEXth
//                                                "will" (from 0): the run stayed
//                                                for the changes it could not
// MARK is four fields: device, inode, size, modification time in nanoseconds.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Folder.h"

namespace vantor {

// Who a file is and what it looked like: a change made by someone else since
// shows as another mark.
struct FileMark {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(const EntryStatus& status);

// The records of one journal, for the undoing.
struct JournalRecord {
    enum class Kind { Rename, Rewrite, Copy, Delete };
    Kind kind = Kind::Rename;
    bool done = false;          // the change was confirmed made
    std::string folder;         // the folder it happened in (the copy target for Copy)
    FileMark folderMark;        // that folder's device and inode
    std::string name;           // the file's name before the change
    std::string newName;        // Rename: the name after it
    FileMark before;            // the file before the change (Rename, Rewrite, Delete)
    FileMark after;             // after it (Rewrite, Copy), when done
    std::string kept;           // Rewrite: the kept content's name in kept/, empty: none
    std::string trashedAs;      // Delete: where the file went, empty: deleted for good
    std::string trashInfo;
    // Rewrite, how it was to be made (journals of older versions do not say).
    enum class Way { Unknown, Beside, InPlace };
    Way way = Way::Unknown;
    FileMark expected;          // Beside: the file as the rename leaves it
    std::string backup;         // InPlace: the rewrite's backup of the old content
    bool undone = false;        // an earlier undo took it back
};
struct Journal {
    std::string optionId;       // the id of the option that made the run
    std::string folder;
    std::time_t when = 0;
    bool finished = false;
    std::vector<JournalRecord> records;
};
// The journal from its text; false when it is not one. A last line without its
// line end (cut short by a crash) is left out.
bool ParseJournal(std::string_view text, Journal& journal);

// A run's folder and a kept content are named by a running number: digits only.
bool IsRunningNumber(const std::string& name);

// A journal field: any bytes, with '%', tabs, line ends and other control bytes
// written as %XX, and back.
std::string EscapeJournalField(std::string_view text);
std::string UnescapeJournalField(std::string_view text);

// The records the writer appends, each without its line end. 'folderFields' are
// the folder's "PATH DEVICE INODE" (FolderFields).
std::string RunRecords(std::string_view optionId, std::string_view listedFolder, std::time_t when);
std::string FolderFields(std::string_view path, const EntryStatus& self);
std::string WillRenameRecord(std::string_view folderFields, std::string_view from, std::string_view to,
                             const FileMark& before);
std::string WillRewriteRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                              const FileMark& before);
// With the way: the new file's mark (beside) or the backup's path (in place).
std::string WillRewriteBesideRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                                    const FileMark& before, const FileMark& expected);
std::string WillRewriteInPlaceRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                                     const FileMark& before, std::string_view backup);
std::string WillCopyRecord(std::string_view folderFields, std::string_view name);
std::string WillDeleteRecord(std::string_view folderFields, std::string_view name, const FileMark& before);
// "did" alone: a rename was made.
std::string DidRecord();
// A rewrite or copy was made and left the file so.
std::string DidRecord(const FileMark& after);
// A delete was made (both empty: for good).
std::string DidDeleteRecord(std::string_view trashedAs, std::string_view trashInfo);
std::string EndRecord();
// The 'index'th "will" record of the journal was undone.
std::string UndoneRecord(std::size_t index);

}  // namespace vantor
