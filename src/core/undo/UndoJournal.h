#pragma once
// One run's undo journal: written before each change is made, so that a run can
// be undone as far as it got even after a crash; and read back for the undoing.
// The records are in JournalFormat.h, the history that holds the journals in
// UndoHistory.h.
#include <cstdint>
#include <string>

#include "platform/Folder.h"
#include "undo/JournalFormat.h"
#include "undo/UndoHistory.h"

namespace vantor {

// Writes one run's journal. Every call before a change ("will...") writes its
// record before returning, or throws VantorError naming the journal: the change
// must not be made then. A journal without a history folder does nothing.
class UndoJournal {
public:
    // 'optionId' names the option that makes the run (OptionDescription::id).
    UndoJournal(std::string historyFolder, std::string optionId, std::string listedFolder,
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
    std::string optionId_;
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

// Reads the journal of the history's run 'id'; false when it cannot be read or
// is not one.
bool ReadJournal(const std::string& historyFolder, const std::string& id, Journal& journal);

}  // namespace vantor
