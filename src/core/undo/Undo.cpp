#include "undo/Undo.h"

#include <map>
#include <memory>
#include <new>
#include <optional>

#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "platform/Trash.h"
#include "undo/UndoJournal.h"
#include "util/Errors.h"

namespace vantor {

namespace {

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file is as the run knew it: same size, same modification time to the
// nanosecond. The inode is not compared: a file whose content an undo put back
// is a new inode with its old time, and an older run's undo must still know it.
bool AsLeft(const EntryStatus& now, const FileMark& mark)
{
    return now.exists() && now.size == mark.size && now.modifiedNs == mark.modifiedNs;
}

// The very file of the mark: the same inode of the same device.
bool SameFile(const EntryStatus& now, const FileMark& mark)
{
    return now.exists() && now.device == mark.device && now.inode == mark.inode;
}

// The in-place rewrite's backup is still where the journal says.
bool BackupStands(const JournalRecord& record)
{
    if (record.backup.empty())
        return false;
    const Folder backups = Folder::Open(ParentFolder(record.backup));
    return backups.valid() && backups.status(BaseName(record.backup), false).exists();
}

class Undoer {
public:
    Undoer(std::string historyFolder, std::string id) : history_(std::move(historyFolder)), id_(std::move(id)) {}

    // How a change came out.
    enum class Result { Undone, NotMade, Refused };

    Result undo(const JournalRecord& record)
    {
        const Folder* folder = folderOf(record);
        switch (record.kind) {
        case JournalRecord::Kind::Rename: return undoRename(folder, record);
        case JournalRecord::Kind::Rewrite: return undoRewrite(folder, record);
        case JournalRecord::Kind::Copy: return undoCopy(folder, record);
        case JournalRecord::Kind::Delete: return undoDelete(folder, record);
        }
        return Result::Refused;
    }

    UndoOutcome outcome;

private:
    Result refuse(const std::string& name, NotUndoneReason reason, const SystemError& error = {})
    {
        outcome.notUndone.push_back({name, reason, error ? SystemReason(error) : std::string()});
        return Result::Refused;
    }
    Result undone()
    {
        ++outcome.undone;
        return Result::Undone;
    }

    // The folder a record happened in, if it is still the same folder.
    const Folder* folderOf(const JournalRecord& record)
    {
        const std::string key = record.folder + '\n' + std::to_string(record.folderMark.device) + ':'
            + std::to_string(record.folderMark.inode);
        auto found = folders_.find(key);
        if (found == folders_.end()) {
            Folder folder = Folder::Open(record.folder);
            if (folder.valid()) {
                const EntryStatus self = folder.selfStatus();
                if (self.device != record.folderMark.device || self.inode != record.folderMark.inode)
                    folder = Folder();
            }
            found = folders_.emplace(key, std::move(folder)).first;
        }
        return found->second.valid() ? &found->second : nullptr;
    }

    Result undoRename(const Folder* folder, const JournalRecord& record)
    {
        if (folder == nullptr)
            return refuse(record.newName, NotUndoneReason::FolderMoved);
        const EntryStatus now = folder->status(record.newName, false);
        if (!AsLeft(now, record.before)) {
            if (!record.done)
                return Result::NotMade;   // announced but, as the folder shows, never made
            return refuse(record.newName, now.exists() ? NotUndoneReason::ChangedSince : NotUndoneReason::Missing);
        }
        const SystemError error = folder->renameNoReplace(record.newName, record.name);
        if (error.kind == SystemErrorKind::Exists)
            return refuse(record.newName, NotUndoneReason::NameTaken);
        if (error)
            return refuse(record.newName, NotUndoneReason::Failed, error);
        return undone();
    }

    Result undoRewrite(const Folder* folder, const JournalRecord& record)
    {
        if (folder == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const EntryStatus now = folder->status(record.name, false);
        const auto changedOrMissing = [&] {
            return refuse(record.name, now.exists() ? NotUndoneReason::ChangedSince : NotUndoneReason::Missing);
        };
        if (record.done) {
            if (!now.exists())
                return refuse(record.name, NotUndoneReason::Missing);
            // Put back already (the start-up's offer of an in-place rewrite's
            // backup): the very file with its old size and time.
            if (!AsLeft(now, record.after) && SameFile(now, record.before) && AsLeft(now, record.before))
                return Result::NotMade;
            if (!AsLeft(now, record.after))
                return refuse(record.name, NotUndoneReason::ChangedSince);
            return restore(*folder, record, now);
        }
        // Announced, not confirmed (the program ended in between): the disk shows
        // how far the rewrite got.
        switch (record.way) {
        case JournalRecord::Way::Beside:
            // The new file took the name: the rename was made.
            if (SameFile(now, record.expected) && AsLeft(now, record.expected))
                return restore(*folder, record, now);
            if (AsLeft(now, record.before))
                return Result::NotMade;
            return changedOrMissing();
        case JournalRecord::Way::InPlace:
            // The same file, written from its first byte on: old, new, or cut
            // short in between. Untouched, it has its old size and time. Its
            // backup stays until the "did" is written: while it is there, the file
            // is as the rewrite left it; without it, someone has dealt with the
            // file since (the start-up's offers), and it is left alone.
            if (!SameFile(now, record.before))
                return changedOrMissing();
            if (AsLeft(now, record.before))
                return Result::NotMade;
            if (!BackupStands(record))
                return changedOrMissing();
            return restore(*folder, record, now);
        case JournalRecord::Way::Unknown:
            break;
        }
        if (AsLeft(now, record.before))
            return Result::NotMade;   // the crash came before the rewrite
        return changedOrMissing();
    }

    // The previous content from kept/, else from the in-place rewrite's backup.
    Result restore(const Folder& folder, const JournalRecord& record, const EntryStatus& now)
    {
        File source;
        if (!record.kept.empty()) {
            const Folder kept = Folder::Open(JoinPath(JoinPath(history_, id_), kKeptName));
            if (kept.valid())
                source = kept.openForReading(record.kept);
        }
        if (!source.valid() && !record.backup.empty()) {
            if (const Folder backups = Folder::Open(ParentFolder(record.backup)); backups.valid())
                source = backups.openForReading(BaseName(record.backup));
        }
        if (!source.valid())
            return refuse(record.name, NotUndoneReason::NotKept);
        if (const SystemError error = restoreContent(folder, record, now, source))
            return refuse(record.name, NotUndoneReason::Failed, error);
        // The backup a crash left is not needed any more: the file is as it was.
        if (!record.done && !record.backup.empty())
            DropLeftoverBackup(record.backup);
        return undone();
    }

    // Gives the file its kept content back, the same careful way the run wrote
    // the new one: owner, mode and links stay, a failure leaves it as it is.
    SystemError restoreContent(const Folder& folder, const JournalRecord& record, const EntryStatus& seen,
                               File& source)
    {
        source.setBlocking();
        File current = folder.openForReading(record.name);
        if (!current.valid())
            return current.lastError();
        current.setBlocking();
        const EntryStatus info = current.status();
        if (info.kind != EntryKind::RegularFile || !AsLeft(info, MarkOf(seen)) || info.inode != seen.inode)
            return SystemErrorOf(SystemErrorKind::Busy);   // replaced between the look and the open
        FileRewrite rewrite(folder, record.name, current, info);
        if (const SystemError error = rewrite.start())
            return error;
        std::unique_ptr<char[]> buffer;
        try {
            buffer = std::make_unique_for_overwrite<char[]>(1024 * 1024);
        } catch (const std::bad_alloc&) {
            rewrite.abandon();
            return SystemErrorOf(SystemErrorKind::OutOfMemory);
        }
        for (;;) {
            const std::int64_t got = source.read(buffer.get(), 1024 * 1024);
            if (got < 0) {
                const SystemError error = source.lastError();
                rewrite.abandon();
                return error;
            }
            if (got == 0)
                break;
            if (const SystemError error = rewrite.write(buffer.get(), static_cast<std::size_t>(got))) {
                rewrite.abandon();
                return error;
            }
        }
        if (const SystemError error = rewrite.commit())
            return error;
        // Back as it was, its time included.
        return folder.setModifiedTime(record.name, record.before.modifiedNs);
    }

    Result undoCopy(const Folder* target, const JournalRecord& record)
    {
        if (target == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const EntryStatus now = target->status(record.name, false);
        if (!now.exists())
            return record.done ? refuse(record.name, NotUndoneReason::Missing) : Result::NotMade;
        // Without the confirmation the file may be half a copy or another's file:
        // it is left to the user.
        if (!record.done || !AsLeft(now, record.after))
            return refuse(record.name, NotUndoneReason::ChangedSince);
        if (const SystemError error = target->remove(record.name))
            return refuse(record.name, NotUndoneReason::Failed, error);
        return undone();
    }

    // A trashed file is the run's only when it is the very file (device and
    // inode, as the platform's trash compares them: IsTrashedFile) and its record
    // is the one the run wrote for it: another file of the same size and time,
    // put in the trash by someone else, is not it.
    Result undoDelete(const Folder* folder, const JournalRecord& record)
    {
        if (!record.done && folder != nullptr && SameFile(folder->status(record.name, false), record.before))
            return Result::NotMade;   // the crash came before the delete
        if (record.done && record.trashedAs.empty())
            return refuse(record.name, NotUndoneReason::DeletedForGood);
        if (folder == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const std::string original = folder->pathOf(record.name);
        std::optional<TrashedFile> trashed;
        if (record.done) {
            const Folder trash = Folder::Open(ParentFolder(record.trashedAs));
            const EntryStatus inTrash = trash.valid() ? trash.status(BaseName(record.trashedAs), false) : EntryStatus{};
            if (IsTrashedFile(inTrash, record.before.device, record.before.inode)
                && TrashInfoNames(record.trashInfo, original)) {
                if (!AsLeft(inTrash, record.before))
                    return refuse(record.name, NotUndoneReason::ChangedSince);
                trashed = TrashedFile{record.trashedAs, record.trashInfo};
            }
        } else if (const std::optional<TrashCan> can = TrashFor(*folder)) {
            // The move into the trash may have been made: its name is not in the
            // journal, the file and its record tell.
            trashed = FindInTrash(*can, record.before.device, record.before.inode, original);
        }
        if (!trashed)
            return refuse(record.name, NotUndoneReason::Missing);
        const Folder trash = Folder::Open(ParentFolder(trashed->file));
        if (!trash.valid())
            return refuse(record.name, NotUndoneReason::Failed, trash.openError());
        const SystemError error = trash.moveNoReplace(BaseName(trashed->file), *folder, record.name);
        if (error.kind == SystemErrorKind::Exists)
            return refuse(record.name, NotUndoneReason::NameTaken);
        if (error)
            return refuse(record.name, NotUndoneReason::Failed, error);
        // The record goes too, so that file managers no longer list the file.
        if (const Folder info = Folder::Open(ParentFolder(trashed->info)); info.valid())
            info.remove(BaseName(trashed->info));
        return undone();
    }

    std::string history_;
    std::string id_;
    std::map<std::string, Folder> folders_;
};

// Whether the run keeps previous contents of files (in kept/).
bool KeepsContents(const std::string& historyFolder, const std::string& id)
{
    const Folder kept = Folder::Open(JoinPath(JoinPath(historyFolder, id), kKeptName));
    return kept.valid() && !kept.list().empty();
}

}  // namespace

UndoOutcome UndoRun(const std::string& historyFolder, const std::string& id)
{
    Journal journal;
    if (!ReadJournal(historyFolder, id, journal))
        return {};
    Undoer undoer(historyFolder, id);
    undoer.outcome.found = true;
    std::vector<std::size_t> handled;
    for (std::size_t i = journal.records.size(); i-- > 0;) {
        const JournalRecord& record = journal.records[i];
        if (record.undone)
            continue;
        if (undoer.undo(record) != Undoer::Result::Refused)
            handled.push_back(i);
    }
    // A kept content stays while any change of its run is not undone: the run
    // stays, with what was undone marked (where the journal can take the marks;
    // else a later try finds those changes taken back already and lists them),
    // until the user drops it.
    if (!undoer.outcome.notUndone.empty() && KeepsContents(historyFolder, id)) {
        (void)MarkUndone(historyFolder, id, handled);
        undoer.outcome.runKept = true;
    } else {
        DropRun(historyFolder, id);
    }
    return std::move(undoer.outcome);
}

}  // namespace vantor
