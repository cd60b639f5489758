#pragma once
// One run's undo journal: written before each change is made, so that a run can
// be undone as far as it got even after a crash; and read back for the undoing.
// The records are in JournalFormat.h, the history that holds the journals in
// UndoHistory.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "undo/JournalFormat.h"
#include "util/Messages.h"
#include "undo/UndoHistory.h"

namespace vantor {

// Writes one run's journal. Every call before a change ("will...") writes its
// record before returning. The history never stops the work it protects: when a
// record cannot be written (no space, no permission), the journal ends there and
// the run goes on; what was written stays undoable, and takeNotice() gives what
// tells the user that the rest of the run cannot be undone. None of its calls
// throws. A journal without a history folder does nothing. The history folder is
// made by the first change (or prepare()), not before.
class UndoJournal {
public:
    // 'optionId' names the option that makes the run (OptionDescription::id).
    UndoJournal(std::string historyFolder, std::string optionId, std::string listedFolder,
                std::int64_t sizeLimit = kUndoSizeLimit);
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    bool enabled() const { return !history_.empty(); }
    // This run is not kept at all (too large for the history): the journal does
    // nothing from now on, and its notice says so.
    void keepNothing();
    // Older runs leave the history, when the run begins changing files, until
    // 'bytes' more of kept contents fit.
    void makeRoomFor(std::int64_t bytes);

    // Starts the run's entry before its first change: a run whose files get new
    // contents written beside them first, so that a crash before the first change
    // still leaves the entry that names the folder those temporaries are in.
    void prepare();

    void willRename(const Folder& folder, const std::string& from, const std::string& to);
    void didRename();
    // 'original' is open on the file about to be rewritten (whose status is
    // 'info'); 'rewrite' is started. A rewrite beside the file leaves the old inode
    // as it is, so a hard link keeps its content; its new content is all written
    // (the record comes just before the rename) and the record notes the new
    // file's mark. An in-place rewrite's record notes its backup.
    void willRewrite(const Folder& folder, const std::string& name, const File& original,
                     const EntryStatus& info, const FileRewrite& rewrite);
    void didRewrite(const Folder& folder, const std::string& name);
    void willCopy(const Folder& target, const std::string& name);
    void didCopy(const Folder& target, const std::string& name);
    void willDelete(const Folder& folder, const std::string& name);
    // trashedAs and trashInfo empty: deleted for good.
    void didDelete(const std::string& trashedAs, const std::string& trashInfo);

    // The run is over: its journal is synced, a run that changed nothing leaves no
    // entry, and the history is cut to its limits.
    void finish();

    // Why the history stopped keeping this run (TooLargeToUndo, UndoHistoryEnded),
    // once: empty when it keeps the run or the user was told already.
    std::optional<Message> takeNotice();

private:
    // false when the journal cannot be had (it has ended then). 'name' is the
    // file whose change is to be journaled, for the notice.
    bool begin(const std::string& name);
    bool append(const std::string& record);
    // Cuts the older runs down, once, when the first change is journaled.
    void makeRoom();
    // Ends the journal at a failure to write 'path' while journaling 'name'.
    void fail(const std::string& path, const SystemError& error);
    // The kept content's name in kept/; nullopt when it cannot be kept (the
    // journal has ended then).
    std::optional<std::string> keepContent(const File& original, bool originalSurvives);
    // "PATH DEVICE INODE" of a folder, for the records.
    const std::string& folderFields(const Folder& folder);
    // Closes the journal and the run's folders: Windows removes no folder, nor
    // a file in it for good, while a handle of them is open.
    void closeRun();

    std::string history_;
    std::string optionId_;
    std::string listedFolder_;
    std::int64_t sizeLimit_;
    bool begun_ = false;
    bool finished_ = false;
    bool ended_ = false;
    bool roomMade_ = false;        // nothing more is written: the run is not kept further
    std::int64_t wills_ = 0;    // "will" records written
    std::string current_;       // the file whose change is being journaled
    std::optional<Message> notice_;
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
// Adds to the journal of run 'id' that its 'index'th changes (JournalRecord's
// places) were undone, or found never made; false when it cannot.
bool MarkUndone(const std::string& historyFolder, const std::string& id, const std::vector<std::size_t>& indexes);

}  // namespace vantor
