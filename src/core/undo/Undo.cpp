#include "undo/Undo.h"

#include <map>
#include <memory>
#include <new>

#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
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

class Undoer {
public:
    Undoer(std::string historyFolder, std::string id) : history_(std::move(historyFolder)), id_(std::move(id)) {}

    void undo(const JournalRecord& record)
    {
        const Folder* folder = folderOf(record);
        switch (record.kind) {
        case JournalRecord::Kind::Rename: undoRename(folder, record); break;
        case JournalRecord::Kind::Rewrite: undoRewrite(folder, record); break;
        case JournalRecord::Kind::Copy: undoCopy(folder, record); break;
        case JournalRecord::Kind::Delete: undoDelete(folder, record); break;
        }
    }

    UndoOutcome outcome;

private:
    void refuse(const std::string& name, NotUndoneReason reason, const SystemError& error = {})
    {
        outcome.notUndone.push_back({name, reason, error ? SystemReason(error) : std::string()});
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

    void undoRename(const Folder* folder, const JournalRecord& record)
    {
        if (folder == nullptr)
            return refuse(record.newName, NotUndoneReason::FolderMoved);
        const EntryStatus now = folder->status(record.newName, false);
        if (!AsLeft(now, record.before)) {
            if (!record.done)
                return;   // announced but, as the folder shows, never made
            return refuse(record.newName, now.exists() ? NotUndoneReason::ChangedSince : NotUndoneReason::Missing);
        }
        const SystemError error = folder->renameNoReplace(record.newName, record.name);
        if (error.kind == SystemErrorKind::Exists)
            return refuse(record.newName, NotUndoneReason::NameTaken);
        if (error)
            return refuse(record.newName, NotUndoneReason::Failed, error);
        ++outcome.undone;
    }

    void undoRewrite(const Folder* folder, const JournalRecord& record)
    {
        if (folder == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const EntryStatus now = folder->status(record.name, false);
        if (!record.done) {
            if (AsLeft(now, record.before))
                return;   // the crash came before the rewrite
            return refuse(record.name, now.exists() ? NotUndoneReason::ChangedSince : NotUndoneReason::Missing);
        }
        if (!now.exists())
            return refuse(record.name, NotUndoneReason::Missing);
        if (!AsLeft(now, record.after))
            return refuse(record.name, NotUndoneReason::ChangedSince);
        if (record.kept.empty())
            return refuse(record.name, NotUndoneReason::NotKept);
        if (const SystemError error = restoreContent(*folder, record))
            return refuse(record.name, NotUndoneReason::Failed, error);
        ++outcome.undone;
    }

    // Gives the file its kept content back, the same careful way the run wrote
    // the new one: owner, mode and links stay, a failure leaves it as it is.
    SystemError restoreContent(const Folder& folder, const JournalRecord& record)
    {
        const Folder kept = Folder::Open(JoinPath(JoinPath(history_, id_), "kept"));
        if (!kept.valid())
            return kept.openError();
        File source = kept.openForReading(record.kept);
        if (!source.valid())
            return source.lastError();
        source.setBlocking();
        File current = folder.openForReading(record.name);
        if (!current.valid())
            return current.lastError();
        current.setBlocking();
        const EntryStatus info = current.status();
        if (info.kind != EntryKind::RegularFile || !AsLeft(info, record.after))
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

    void undoCopy(const Folder* target, const JournalRecord& record)
    {
        if (target == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const EntryStatus now = target->status(record.name, false);
        if (!now.exists())
            return record.done ? refuse(record.name, NotUndoneReason::Missing) : void();
        // Without the confirmation the file may be half a copy or another's file:
        // it is left to the user.
        if (!record.done || !AsLeft(now, record.after))
            return refuse(record.name, NotUndoneReason::ChangedSince);
        if (const SystemError error = target->remove(record.name))
            return refuse(record.name, NotUndoneReason::Failed, error);
        ++outcome.undone;
    }

    void undoDelete(const Folder* folder, const JournalRecord& record)
    {
        if (!record.done) {
            if (folder != nullptr && AsLeft(folder->status(record.name, false), record.before))
                return;   // the crash came before the delete
            return refuse(record.name, NotUndoneReason::Missing);
        }
        if (record.trashedAs.empty())
            return refuse(record.name, NotUndoneReason::DeletedForGood);
        if (folder == nullptr)
            return refuse(record.name, NotUndoneReason::FolderMoved);
        const Folder trash = Folder::Open(ParentFolder(record.trashedAs));
        const std::string trashName = BaseName(record.trashedAs);
        const EntryStatus inTrash = trash.valid() ? trash.status(trashName, false) : EntryStatus{};
        if (!inTrash.exists())
            return refuse(record.name, NotUndoneReason::Missing);
        if (!AsLeft(inTrash, record.before))
            return refuse(record.name, NotUndoneReason::ChangedSince);
        const SystemError error = trash.moveNoReplace(trashName, *folder, record.name);
        if (error.kind == SystemErrorKind::Exists)
            return refuse(record.name, NotUndoneReason::NameTaken);
        if (error)
            return refuse(record.name, NotUndoneReason::Failed, error);
        // The record goes too, so that file managers no longer list the file.
        if (const Folder info = Folder::Open(ParentFolder(record.trashInfo)); info.valid())
            info.remove(BaseName(record.trashInfo));
        ++outcome.undone;
    }

    std::string history_;
    std::string id_;
    std::map<std::string, Folder> folders_;
};

}  // namespace

UndoOutcome UndoRun(const std::string& historyFolder, const std::string& id)
{
    Journal journal;
    if (!ReadJournal(historyFolder, id, journal))
        return {};
    Undoer undoer(historyFolder, id);
    undoer.outcome.found = true;
    for (auto record = journal.records.rbegin(); record != journal.records.rend(); ++record)
        undoer.undo(*record);
    DropRun(historyFolder, id);
    return std::move(undoer.outcome);
}

}  // namespace vantor
