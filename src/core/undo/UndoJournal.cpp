#include "undo/UndoJournal.h"

#include <charconv>
#include <ctime>
#include <string_view>

#include "platform/CopyContents.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "util/Errors.h"

// Each record reaches the file (write) before the change it announces is made;
// the journal is synced when the run begins and when it ends. On journaling file
// systems that write file data before the metadata that follows it (ext4's
// default), the record is on disk before the change is.

namespace vantor {

namespace {

[[noreturn]] void JournalFailed(const std::string& path, const SystemError& error)
{
    throw VantorError(SystemFailure(MessageKind::CannotWriteUndoHistory, {path}, error));
}

}  // namespace

UndoJournal::UndoJournal(std::string historyFolder, std::string optionId, std::string listedFolder,
                         std::int64_t sizeLimit)
    : history_(std::move(historyFolder)), optionId_(std::move(optionId)), listedFolder_(std::move(listedFolder)),
      sizeLimit_(sizeLimit)
{
}

UndoJournal::~UndoJournal()
{
    if (begun_ && !finished_) {
        try {
            finish();
        } catch (...) {
            // The journal stays as far as it got: still undoable.
        }
    }
}

void UndoJournal::makeRoomFor(std::int64_t bytes)
{
    // The older runs go only once this run is sure to change something.
    reserve_ = bytes;
}

void UndoJournal::begin()
{
    if (begun_)
        return;
    const Folder history = Folder::Open(history_);
    if (!history.valid())
        JournalFailed(history_, history.openError());
    const std::vector<std::string> runs = RunNames(history);
    std::uint64_t next = 1;
    if (!runs.empty()) {
        const std::string& newest = runs.back();
        std::from_chars(newest.data(), newest.data() + newest.size(), next);
        ++next;
    }
    // Another copy of the program may take a number at the same moment: the
    // folder is made exclusively, so each run gets its own.
    for (;; ++next) {
        std::string name = std::to_string(next);
        name.insert(0, name.size() < 10 ? 10 - name.size() : 0, '0');
        const SystemError error = history.createFolder(name, 0700);
        if (error.kind == SystemErrorKind::Exists)
            continue;
        if (error)
            JournalFailed(history_, error);
        runName_ = name;
        break;
    }
    const std::string runPath = JoinPath(history_, runName_);
    runFolder_ = Folder::Open(runPath);
    if (!runFolder_.valid())
        JournalFailed(runPath, runFolder_.openError());
    if (const SystemError error = runFolder_.createFolder(kKeptName, 0700))
        JournalFailed(JoinPath(runPath, kKeptName), error);
    keptFolder_ = Folder::Open(JoinPath(runPath, kKeptName));
    journal_ = runFolder_.createExclusive(kJournalName, 0600);
    if (!journal_.valid())
        JournalFailed(JoinPath(runPath, kJournalName), journal_.lastError());
    // Held while the run goes on: no other copy of the program prunes or undoes it.
    (void)journal_.tryLock(/*exclusive=*/false);
    begun_ = true;
    append(RunRecords(optionId_, listedFolder_, std::time(nullptr)));
    if (!journal_.sync())
        JournalFailed(JoinPath(runPath, kJournalName), journal_.lastError());
    runFolder_.sync();
    history.sync();
    PruneHistory(history_, sizeLimit_, runName_, reserve_);
}

void UndoJournal::append(const std::string& record)
{
    // A rename's confirmation waits for the next record, so that each rename costs
    // one write: lost in a crash, the undo still finds the rename from the disk.
    std::string line = std::move(pendingDone_) + record + '\n';
    pendingDone_.clear();
    if (!journal_.writeAll(line.data(), line.size()))
        JournalFailed(JoinPath(JoinPath(history_, runName_), kJournalName), journal_.lastError());
}

const std::string& UndoJournal::folderFields(const Folder& folder)
{
    // A run works in one folder: its identity is looked up once, not per record.
    if (folder.handleNumber() != fieldsHandle_ || folder.path() != fieldsPath_) {
        const EntryStatus self = folder.selfStatus();
        fieldsHandle_ = folder.handleNumber();
        fieldsPath_ = folder.path();
        fields_ = FolderFields(folder.path(), self);
    }
    return fields_;
}

void UndoJournal::willRename(const Folder& folder, const std::string& from, const std::string& to)
{
    if (!enabled())
        return;
    begin();
    append(WillRenameRecord(folderFields(folder), from, to, MarkOf(folder.status(from, false))));
}

void UndoJournal::didRename()
{
    if (!begun_)
        return;
    pendingDone_ += DidRecord() + '\n';
    ++done_;
}

std::string UndoJournal::keepContent(const File& original, bool originalSurvives)
{
    const std::string name = std::to_string(++keptCount_);
    const std::string path = JoinPath(keptFolder_.path(), name);
    if (originalSurvives && !original.linkAs(keptFolder_, name))
        return name;
    File kept = keptFolder_.createExclusive(name, 0600);
    if (!kept.valid())
        JournalFailed(path, kept.lastError());
    if (!original.cloneTo(kept))
        return name;
    File source = original.reopenForReading();
    SystemError error = source.valid() ? SystemError{} : source.lastError();
    if (!error) {
        try {
            error = CopyContents(source, kept, source.status().size);
        } catch (const std::bad_alloc&) {
            error = SystemErrorOf(SystemErrorKind::OutOfMemory);
        }
    }
    if (!error && !kept.sync())
        error = kept.lastError();
    if (error) {
        kept.close();
        keptFolder_.remove(name);
        JournalFailed(path, error);
    }
    return name;
}

void UndoJournal::willRewrite(const Folder& folder, const std::string& name, const File& original,
                              const EntryStatus& info, bool originalSurvives)
{
    if (!enabled())
        return;
    begin();
    const std::string kept = keepContents_ ? keepContent(original, originalSurvives) : std::string();
    append(WillRewriteRecord(folderFields(folder), name, kept, MarkOf(info)));
}

void UndoJournal::didRewrite(const Folder& folder, const std::string& name)
{
    if (!begun_)
        return;
    append(DidRecord(MarkOf(folder.status(name, false))));
    ++done_;
}

void UndoJournal::willCopy(const Folder& target, const std::string& name)
{
    if (!enabled())
        return;
    begin();
    append(WillCopyRecord(folderFields(target), name));
}

void UndoJournal::didCopy(const Folder& target, const std::string& name)
{
    if (!begun_)
        return;
    append(DidRecord(MarkOf(target.status(name, false))));
    ++done_;
}

void UndoJournal::willDelete(const Folder& folder, const std::string& name)
{
    if (!enabled())
        return;
    begin();
    append(WillDeleteRecord(folderFields(folder), name, MarkOf(folder.status(name, false))));
}

void UndoJournal::didDelete(const std::string& trashedAs, const std::string& trashInfo)
{
    if (!begun_)
        return;
    append(DidDeleteRecord(trashedAs, trashInfo));
    // A file deleted for good cannot come back: alone it makes no run to undo.
    if (!trashedAs.empty())
        ++done_;
}

void UndoJournal::finish()
{
    if (!begun_ || finished_)
        return;
    finished_ = true;
    if (done_ == 0) {
        // Nothing was changed: nothing to undo.
        pendingDone_.clear();
        journal_.close();
        const Folder history = Folder::Open(history_);
        if (history.valid())
            RemoveRun(history, runName_);
        return;
    }
    append(EndRecord());
    journal_.sync();
    journal_.close();
    PruneHistory(history_, sizeLimit_, runName_);
}

bool ReadJournal(const std::string& historyFolder, const std::string& id, Journal& journal)
{
    if (!IsRunningNumber(id))
        return false;
    const Folder run = Folder::Open(JoinPath(historyFolder, id));
    if (!run.valid())
        return false;
    File file = run.openForReading(kJournalName);
    if (!file.valid())
        return false;
    file.setBlocking();
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ParseJournal(text, journal);
}

}  // namespace vantor
