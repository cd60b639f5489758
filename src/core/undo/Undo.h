#pragma once
// Undoing a run of the undo history: its changes taken back in reverse order,
// each only where the file is still as the run left it.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// Why a change was left as it is.
enum class NotUndoneReason {
    ChangedSince,    // the file is not as the run left it (size, time or another file)
    NameTaken,       // the name to give back is taken by another file
    Missing,         // the file the run left is gone
    DeletedForGood,  // deleted without a trash: nothing to restore
    FolderMoved,     // the folder it happened in is gone or another one now
    NotKept,         // the previous content was not kept (the run was too large)
    Failed,          // the file system refused (the reason is in 'detail')
};

struct NotUndone {
    std::string name;   // the file as the user would look for it now
    NotUndoneReason reason = NotUndoneReason::ChangedSince;
    std::string detail; // Failed: the system's reason
    bool operator==(const NotUndone&) const = default;
};

struct UndoOutcome {
    bool found = false;                 // the run was in the history and readable
    std::int64_t undone = 0;            // changes taken back
    std::vector<NotUndone> notUndone;   // in the order met (newest change first)
    // The run stayed in the history: some changes were not undone and it keeps
    // previous contents, which go only with DropRun (once the user is told).
    bool runKept = false;
};

// Undoes the run 'id' of the history and removes it from the history, kept
// contents included; a run that keeps previous contents and has changes not
// undone stays instead (runKept), its undone changes marked so, for a later try.
// Never overwrites: a file changed since, or a name taken, is left as it is and
// listed. A change announced without its confirmation (the program ended in
// between) is judged by the disk: undone where the file is as the change left
// it, passed by where the change was never made.
UndoOutcome UndoRun(const std::string& historyFolder, const std::string& id);

}  // namespace vantor
