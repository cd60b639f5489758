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

UndoJournal::UndoJournal(std::string historyFolder, std::string optionId, std::string listedFolder,
                         std::int64_t sizeLimit)
    : history_(std::move(historyFolder)), optionId_(std::move(optionId)), listedFolder_(std::move(listedFolder)),
      sizeLimit_(sizeLimit)
{
}

UndoJournal::~UndoJournal()
{
    if (begun_ && !finished_)
        finish();   // the journal stays as far as it got: still undoable
}

void UndoJournal::makeRoomFor(std::int64_t bytes)
{
    // The older runs go only once this run is sure to change something.
    reserve_ = bytes;
}

void UndoJournal::keepNothing()
{
    if (!enabled() || ended_)
        return;
    ended_ = true;
    notice_ = Message{MessageKind::TooLargeToUndo, {}};
}

std::optional<Message> UndoJournal::takeNotice()
{
    std::optional<Message> notice = std::move(notice_);
    notice_.reset();
    return notice;
}

void UndoJournal::fail(const std::string& path, const SystemError& error)
{
    if (ended_)
        return;
    ended_ = true;
    notice_ = SystemFailure(MessageKind::UndoHistoryEnded, {path, current_}, error);
    pendingDone_.clear();
    if (!begun_)
        return;
    journal_.close();
    // A journal without a change announced holds nothing to undo.
    if (wills_ == 0) {
        closeRun();
        if (const Folder history = Folder::Open(history_); history.valid())
            RemoveRun(history, runName_);
    }
}

bool UndoJournal::begin(const std::string& name)
{
    current_ = name;
    if (ended_)
        return false;
    if (begun_) {
        makeRoom();
        return true;
    }
    // The history's folder is made by the first run that changes a file.
    if (!CreateFolders(ParentFolder(history_)) || !PrivateFolder(history_)) {
        const Folder parent = Folder::Open(ParentFolder(history_));
        fail(history_, parent.valid() ? SystemErrorOf(SystemErrorKind::AccessDenied) : parent.openError());
        return false;
    }
    const Folder history = Folder::Open(history_);
    if (!history.valid()) {
        fail(history_, history.openError());
        return false;
    }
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
        std::string number = std::to_string(next);
        number.insert(0, number.size() < 10 ? 10 - number.size() : 0, '0');
        const SystemError error = history.createFolder(number, 0700);
        if (error.kind == SystemErrorKind::Exists)
            continue;
        if (error) {
            fail(history_, error);
            return false;
        }
        runName_ = number;
        break;
    }
    const std::string runPath = JoinPath(history_, runName_);
    const auto failHere = [&](const std::string& path, const SystemError& error) {
        fail(path, error);
        RemoveRun(history, runName_);
        return false;
    };
    runFolder_ = Folder::Open(runPath);
    if (!runFolder_.valid())
        return failHere(runPath, runFolder_.openError());
    if (const SystemError error = runFolder_.createFolder(kKeptName, 0700))
        return failHere(JoinPath(runPath, kKeptName), error);
    keptFolder_ = Folder::Open(JoinPath(runPath, kKeptName));
    journal_ = runFolder_.createExclusive(kJournalName, 0600);
    if (!journal_.valid())
        return failHere(JoinPath(runPath, kJournalName), journal_.lastError());
    // Held while the run goes on: no other copy of the program prunes or undoes it.
    (void)journal_.tryLock(/*exclusive=*/false);
    begun_ = true;
    if (!append(RunRecords(optionId_, listedFolder_, std::time(nullptr))))
        return false;
    if (!journal_.sync()) {
        fail(JoinPath(runPath, kJournalName), journal_.lastError());
        return false;
    }
    runFolder_.sync();
    history.sync();
    makeRoom();
    return true;
}

void UndoJournal::makeRoom()
{
    // The older runs go only once this run is sure to change something: a run
    // prepared before its first change may end up changing nothing.
    if (roomMade_ || current_.empty())
        return;
    roomMade_ = true;
    PruneHistory(history_, sizeLimit_, runName_, reserve_);
}

bool UndoJournal::append(const std::string& record)
{
    if (ended_)
        return false;
    // A rename's confirmation waits for the next record, so that each rename costs
    // one write: lost in a crash, the undo still finds the rename from the disk.
    std::string line = std::move(pendingDone_) + record + '\n';
    pendingDone_.clear();
    if (!journal_.writeAll(line.data(), line.size())) {
        fail(JoinPath(JoinPath(history_, runName_), kJournalName), journal_.lastError());
        return false;
    }
    return true;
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

void UndoJournal::prepare()
{
    if (!enabled() || begin(std::string()))
        return;
    // Nothing is lost yet: the first change tries again, and a failure then names
    // its file.
    ended_ = false;
    begun_ = false;
    notice_.reset();
}

void UndoJournal::willRename(const Folder& folder, const std::string& from, const std::string& to)
{
    if (!enabled() || !begin(from))
        return;
    if (append(WillRenameRecord(folderFields(folder), from, to, MarkOf(folder.status(from, false)))))
        ++wills_;
}

void UndoJournal::didRename()
{
    if (!begun_ || ended_)
        return;
    pendingDone_ += DidRecord() + '\n';
    ++done_;
}

std::optional<std::string> UndoJournal::keepContent(const File& original, bool originalSurvives)
{
    const std::string name = std::to_string(++keptCount_);
    const std::string path = JoinPath(keptFolder_.path(), name);
    if (originalSurvives && !original.linkAs(keptFolder_, name))
        return name;
    File kept = keptFolder_.createExclusive(name, 0600);
    if (!kept.valid()) {
        fail(path, kept.lastError());
        return std::nullopt;
    }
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
        fail(path, error);
        return std::nullopt;
    }
    return name;
}

void UndoJournal::willRewrite(const Folder& folder, const std::string& name, const File& original,
                              const EntryStatus& info, const FileRewrite& rewrite)
{
    if (!enabled() || !begin(name))
        return;
    const bool beside = rewrite.way() == FileRewrite::Way::Beside;
    const std::optional<std::string> kept = keepContent(original, beside);
    if (!kept)
        return;
    const std::string record = beside
        ? WillRewriteBesideRecord(folderFields(folder), name, *kept, MarkOf(info), MarkOf(rewrite.newStatus()))
        : WillRewriteInPlaceRecord(folderFields(folder), name, *kept, MarkOf(info), rewrite.backupPath());
    if (append(record))
        ++wills_;
}

void UndoJournal::didRewrite(const Folder& folder, const std::string& name)
{
    if (!begun_ || ended_)
        return;
    current_ = name;
    if (append(DidRecord(MarkOf(folder.status(name, false)))))
        ++done_;
}

void UndoJournal::willCopy(const Folder& target, const std::string& name)
{
    if (!enabled() || !begin(name))
        return;
    if (append(WillCopyRecord(folderFields(target), name)))
        ++wills_;
}

void UndoJournal::didCopy(const Folder& target, const std::string& name)
{
    if (!begun_ || ended_)
        return;
    if (append(DidRecord(MarkOf(target.status(name, false)))))
        ++done_;
}

void UndoJournal::willDelete(const Folder& folder, const std::string& name)
{
    if (!enabled() || !begin(name))
        return;
    if (append(WillDeleteRecord(folderFields(folder), name, MarkOf(folder.status(name, false)))))
        ++wills_;
}

void UndoJournal::didDelete(const std::string& trashedAs, const std::string& trashInfo)
{
    if (!begun_ || ended_)
        return;
    // A file deleted for good cannot come back: alone it makes no run to undo.
    if (append(DidDeleteRecord(trashedAs, trashInfo)) && !trashedAs.empty())
        ++done_;
}

void UndoJournal::finish()
{
    if (!begun_ || finished_)
        return;
    finished_ = true;
    if (ended_) {
        // What was written stays, for the changes it announced; the rest of the
        // run is not in it.
        closeRun();
        PruneHistory(history_, sizeLimit_, runName_);
        return;
    }
    if (done_ == 0) {
        // Nothing was changed: nothing to undo.
        pendingDone_.clear();
        closeRun();
        const Folder history = Folder::Open(history_);
        if (history.valid())
            RemoveRun(history, runName_);
        return;
    }
    if (append(EndRecord()))
        (void)journal_.sync();
    closeRun();
    PruneHistory(history_, sizeLimit_, runName_);
}

void UndoJournal::closeRun()
{
    journal_.close();
    keptFolder_ = Folder();
    runFolder_ = Folder();
}

namespace {

bool ReadJournalText(const Folder& run, std::string& text)
{
    File file = run.openForReading(kJournalName);
    if (!file.valid())
        return false;
    file.setBlocking();
    char buffer[65536];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

bool ReadJournal(const std::string& historyFolder, const std::string& id, Journal& journal)
{
    if (!IsRunningNumber(id))
        return false;
    const Folder run = Folder::Open(JoinPath(historyFolder, id));
    std::string text;
    if (!run.valid() || !ReadJournalText(run, text))
        return false;
    return ParseJournal(text, journal);
}

bool MarkUndone(const std::string& historyFolder, const std::string& id, const std::vector<std::size_t>& indexes)
{
    if (!IsRunningNumber(id))
        return false;
    const Folder run = Folder::Open(JoinPath(historyFolder, id));
    std::string text;
    if (!run.valid() || !ReadJournalText(run, text))
        return false;
    // A last line cut short by a crash is no record: it goes.
    text.erase(text.rfind('\n') + 1);
    for (const std::size_t index : indexes)
        text += UndoneRecord(index) + '\n';
    // Written whole beside the journal and renamed over it: a failure keeps the
    // journal as it was.
    std::string name;
    File next = run.createTemporary("journal.", name);
    if (!next.valid())
        return false;
    if (!next.writeAll(text.data(), text.size()) || !next.sync() || next.close()
        || run.renameReplacing(name, kJournalName)) {
        (void)run.remove(name);
        return false;
    }
    (void)run.sync();
    return true;
}

}  // namespace vantor
