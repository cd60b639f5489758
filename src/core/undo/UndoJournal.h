#pragma once
// The undo history: one journal per run that changed files, written before each
// change is made, so that a run can be undone as far as it got even after a
// crash.
//
// The history folder holds a folder per run, named by a running number (the
// newest is the highest): "journal" (one record per line, see UndoJournal.cpp)
// and "kept/" with the previous content of each file that Replace String
// rewrote. A kept content is a hard link to the replaced file where it can be
// (the rewrite gives the file a new inode, so the old one is free to keep), a
// copy-on-write clone where the file system can make one, and a copy otherwise.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "operations/Options.h"
#include "platform/Folder.h"

namespace vantor {

// At most this many bytes of kept contents over all runs; past it the oldest
// runs leave the history.
constexpr std::int64_t kUndoSizeLimit = std::int64_t{1} << 30;
// At most this many runs are kept.
constexpr std::size_t kUndoRunLimit = 20;

// The history folder: "<base>/Brenta/Vantor/undo" with base the portable folder
// when one is given, else the user's state folder. Made private (0700) when
// missing; empty when it cannot be made.
std::string UndoHistoryFolder(const std::string& portableFolder = {});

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

// Writes one run's journal. Every call before a change ("will...") writes its
// record before returning, or throws VantorError naming the journal: the change
// must not be made then. A journal without a history folder does nothing.
class UndoJournal {
public:
    UndoJournal(std::string historyFolder, Option option, std::string listedFolder,
                std::int64_t sizeLimit = kUndoSizeLimit);
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    bool enabled() const { return !history_.empty(); }
    // Rewrites of this run keep no previous content (the run was too large for the
    // history and the user went ahead all the same); they cannot be undone.
    void keepNoContents() { keepContents_ = false; }
    // Older runs leave the history, when the run begins changing files, until
    // 'bytes' more of kept contents fit.
    void makeRoomFor(std::int64_t bytes);

    void willRename(const Folder& folder, const std::string& from, const std::string& to);
    void didRename();
    // 'original' is open on the file about to be rewritten (whose status is
    // 'info'); 'originalSurvives' says the rewrite leaves that inode as it is (it
    // writes a new file beside it), so a hard link can keep its content.
    void willRewrite(const Folder& folder, const std::string& name, const File& original,
                     const EntryStatus& info, bool originalSurvives);
    void didRewrite(const Folder& folder, const std::string& name);
    void willCopy(const Folder& target, const std::string& name);
    void didCopy(const Folder& target, const std::string& name);
    void willDelete(const Folder& folder, const std::string& name);
    // trashedAs and trashInfo empty: deleted for good.
    void didDelete(const std::string& trashedAs, const std::string& trashInfo);

    // The run is over: its journal is synced, a run that changed nothing leaves no
    // entry, and the history is cut to its limits.
    void finish();

private:
    void begin();
    void append(const std::string& record);
    std::string keepContent(const File& original, bool originalSurvives);
    // "PATH DEVICE INODE" of a folder, for the records.
    const std::string& folderFields(const Folder& folder);

    std::string history_;
    Option option_;
    std::string listedFolder_;
    std::int64_t sizeLimit_;
    bool keepContents_ = true;
    bool begun_ = false;
    bool finished_ = false;
    std::int64_t done_ = 0;
    std::int64_t reserve_ = 0;
    std::string pendingDone_;   // confirmations written with the next record
    std::uint64_t fieldsHandle_ = 0; // the folder whose fields_ these are
    std::string fieldsPath_;
    std::string fields_;
    std::string runName_;
    Folder runFolder_;
    Folder keptFolder_;
    File journal_;
    int keptCount_ = 0;
};

// One run of the history, as the Undo button offers it.
struct UndoableRun {
    std::string id;            // the run's folder name
    Option option = Option::FindInFiles;
    std::int64_t changes = 0;  // changes made (files renamed, rewritten, copied, deleted)
    std::time_t when = 0;
    std::string folder;        // the listed folder
    bool finished = false;     // false: the run ended without finishing (a crash)
};

// The runs of the history, newest first, at most 'most' of them. Unreadable
// entries are left out.
std::vector<UndoableRun> ListUndoableRuns(const std::string& historyFolder, std::size_t most = kUndoRunLimit);

// Removes a run from the history, with its kept contents.
void DropRun(const std::string& historyFolder, const std::string& id);

// Cuts the history to its limits (run count, size with moreBytes still to come),
// oldest first, never the run 'keep'.
void PruneHistory(const std::string& historyFolder, std::int64_t sizeLimit, const std::string& keep = {},
                  std::int64_t moreBytes = 0);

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
};
struct Journal {
    Option option = Option::FindInFiles;
    std::string folder;
    std::time_t when = 0;
    bool finished = false;
    std::vector<JournalRecord> records;
};
// False when the journal cannot be read or is not one.
bool ReadJournal(const std::string& historyFolder, const std::string& id, Journal& journal);
// The same from the journal's text; a last line without its line end (cut short by
// a crash) is left out.
bool ParseJournal(std::string_view text, Journal& journal);

// A journal field: any bytes, with '%', tabs, line ends and other control bytes
// written as %XX, and back.
std::string EscapeJournalField(std::string_view text);
std::string UnescapeJournalField(std::string_view text);

}  // namespace vantor
