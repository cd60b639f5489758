#pragma once
// Gives an existing file new content and keeps the file what it was.
//
// Two ways, chosen when the rewrite starts:
// - Beside: the new content goes to a temporary file beside the original, which
//   gets the original's owner, group, mode and extended attributes (access control
//   lists among them) and is then renamed over it. Taken only when all of that can
//   be carried over, the file has a single link and the folder lets us create a
//   file. A crash leaves the original untouched (and a stray temporary file,
//   which FindLeftoverTemporaries() finds; a rewrite going on holds a lock on it).
// - In place: the original content is first copied to a private backup and
//   synced, then the file is rewritten through its own descriptor and cut to its
//   new length; the backup goes when the new content is synced (or when the caller
//   releases it: holdBackupAfterCommit). If anything fails the original is put
//   back from the backup. A crash leaves either the original, the new content, or
//   the original in the backup, which FindLeftoverBackups() reports at the next
//   start and RestoreLeftoverBackup() puts back; a rewrite going on holds a lock on
//   its backup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Folder.h"

namespace vantor {

// The private folder (0700) for the backups of files being rewritten in place:
// $XDG_STATE_HOME/Brenta/Vantor/backups (~/.local/state/... by default), else a
// private folder in the temporary folder. Created when missing (the first
// in-place rewrite needs it); empty when it cannot be.
std::string RewriteBackupFolder();
// The folders RewriteBackupFolder() may give, whether they exist or not: where
// the start-up looks for leftovers, making nothing.
std::vector<std::string> RewriteBackupFolders();

// A backup left by a rewrite that did not finish (the program ended during it):
// the file it belongs to and where its original content is. Records written by
// this version also know the file as it was before the rewrite.
struct LeftoverBackup {
    std::string original;
    std::string backup;
    bool knowsBefore = false;
    std::uint64_t device = 0;      // the file's, before the rewrite
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};
std::vector<LeftoverBackup> FindLeftoverBackups(const std::string& backupFolder);
// Once the user has been told: drops the record, keeps the backup itself, so that
// the next start does not tell again. No error, or the failure.
SystemError ForgetLeftoverBackup(const LeftoverBackup& leftover);
// Writes the backup back over its file (the same file, when the record knows it:
// else Exists), cuts it to the backup's length, gives it its time back where the
// record knows it, and removes the backup and its record. No error, or the
// failure (the backup and its record stay then).
SystemError RestoreLeftoverBackup(const LeftoverBackup& leftover);
// Removes a backup and its record (after its content went back another way);
// leaves one that a rewrite going on holds.
void DropLeftoverBackup(const std::string& backupPath);
// The entries of the backup folder that no rewrite will use: backups without
// their record (a crash came before it), records being written ("backup-N.part-M")
// and records without their backup. A rewrite going on (in any copy of the
// program) holds a lock on its backup: its entries are not listed.
std::vector<std::string> FindOrphanedBackups(const std::string& backupFolder);

// The prefix of the temporary files that rewrites beside a file write.
inline constexpr const char* kRewriteTemporaryPrefix = ".vantor-rewrite-";
// The temporary files of rewrites beside a file that a crash left in folder
// (paths); a rewrite going on holds a lock on its temporary file, which is left
// out.
std::vector<std::string> FindLeftoverTemporaries(const std::string& folder);
// Removes a leftover (a temporary or an orphaned backup): no error, or the failure.
SystemError RemoveLeftover(const std::string& path);

class FileRewrite {
public:
    enum class Way { Beside, InPlace };

    // 'name' is a regular file of 'folder' (no link), 'original' is open for reading
    // on it and 'info' is its status. backupFolder is where an in-place rewrite
    // keeps the original (RewriteBackupFolder() when empty).
    FileRewrite(const Folder& folder, std::string name, File& original, const EntryStatus& info,
                std::string backupFolder = {});
    // A rewrite that was not committed leaves the file as it was.
    ~FileRewrite();
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    // Chooses the way and prepares it: no error, or the failure that stops the
    // rewrite (nothing changed then).
    SystemError start();
    Way way() const { return way_; }
    // The old content from its first byte: the original (beside) or its backup (in place).
    File& source();
    // Appends new content: no error, or the failure.
    SystemError write(const void* data, std::size_t size);
    // A rewrite beside the file leaves the folder's sync to the caller, who syncs it
    // once after many files. A crash before that still leaves each file with its
    // old or its new content (the new file is synced before the rename); only
    // the rename may be lost.
    void leaveFolderSyncToCaller() { syncFolder_ = false; }
    // Flushes the new content written beside the file to the disk, ahead of
    // commit(), which then has only the rename left: no error, or the failure. Touches
    // nothing but the temporary file, so it may run on another thread while this
    // object is otherwise left alone. Does nothing for a rewrite in place.
    SystemError makeDurable();
    // Makes the new content the file's: no error, or the failure (the file is as
    // it was then, unless restoreFailed()).
    SystemError commit();
    // In place: commit() keeps the backup until releaseBackup() (or the end of this
    // object), so that a record of the rewrite's end can be written while the
    // backup still stands for the file.
    void holdBackupAfterCommit() { holdBackup_ = true; }
    void releaseBackup();
    // Gives up: the file is left, or put back, as it was. No error, or the failure
    // of a restore (the original is then still in backupPath()).
    SystemError abandon();
    bool restoreFailed() const { return restoreFailed_; }
    // Beside: the new file's status as it stands (after the last write, the rename
    // leaves it so).
    EntryStatus newStatus() const { return temporary_.status(); }
    const std::string& backupPath() const { return backupPath_; }

private:
    bool tryBeside();
    SystemError startInPlace();
    SystemError restore();
    void dropBackup();

    const Folder& folder_;
    std::string name_;
    File& original_;
    EntryStatus info_;
    std::string backupFolderPath_;
    Way way_ = Way::Beside;
    bool started_ = false;
    bool finished_ = false;
    bool restoreFailed_ = false;
    bool syncFolder_ = true;
    bool holdBackup_ = false;
    // Beside
    File temporary_;
    std::string temporaryName_;
    bool durable_ = false;
    // In place
    Folder backupFolder_;
    File backup_;
    std::string backupName_;
    std::string backupPath_;
    File target_;
    std::int64_t written_ = 0;
    bool touched_ = false;
};

}  // namespace vantor
