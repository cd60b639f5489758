#include "platform/FileRewrite.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>

#include "platform/CopyContents.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"

namespace vantor {

namespace {

constexpr const char* kOriginSuffix = ".origin";

// CopyContents, with running out of memory for its buffer as an error: the
// rewrite reports it, and a restore in a destructor must not throw.
SystemError CopyWhole(File& from, File& to, std::int64_t size) noexcept
{
    try {
        return CopyContents(from, to, size);
    } catch (const std::bad_alloc&) {
        return SystemErrorOf(SystemErrorKind::OutOfMemory);
    }
}

// Reads a small whole file of the folder; false when it cannot.
bool ReadSmallFile(const Folder& folder, const std::string& name, std::string& text)
{
    File file = folder.openForReading(name);
    if (!file.valid())
        return false;
    file.setBlocking();
    char buffer[4096];
    text.clear();
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0 || text.size() > 65536)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool EndsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}


std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A number of the record's second line.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(last - text.data()));
    return true;
}

// The record of a backup: the file's path, then "SIZE MODIFIED-NS DEVICE INODE"
// of the file before the rewrite (records of older versions have the path only).
LeftoverBackup ParseRecord(const std::string& text, std::string backup)
{
    LeftoverBackup leftover;
    leftover.backup = std::move(backup);
    const std::size_t end = text.find('\n');
    leftover.original = text.substr(0, end);
    if (end != std::string::npos) {
        std::string_view rest = std::string_view(text).substr(end + 1);
        LeftoverBackup mark;
        if (TakeNumber(rest, mark.size) && TakeNumber(rest, mark.modifiedNs) && TakeNumber(rest, mark.device)
            && TakeNumber(rest, mark.inode)) {
            leftover.knowsBefore = true;
            leftover.size = mark.size;
            leftover.modifiedNs = mark.modifiedNs;
            leftover.device = mark.device;
            leftover.inode = mark.inode;
        }
    }
    return leftover;
}

// A backup or temporary file that a rewrite going on holds (locked): not a leftover.
bool InUse(const Folder& folder, const std::string& name)
{
    File file = folder.openForReading(name);
    return file.valid() && !file.tryLock(/*exclusive=*/true);
}

// The record first: a backup without its record is never taken for a whole one.
void RemoveBackupAndRecord(const std::string& backupPath)
{
    const std::string record = backupPath + kOriginSuffix;
    (void)RemoveFileAt(record);
    (void)RemoveFileAt(backupPath);
}

std::string BackupFallbackFolder()
{
    return UserTemporaryFolder("vantor-backups");
}

}  // namespace

std::string RewriteBackupFolder()
{
    // Backups hold other people's file contents at times: only this user may look.
    const std::string base = UserStateFolder();
    if (!base.empty()) {
        const std::string folder = JoinPath(base, "Brenta/Vantor/backups");
        if (CreateFolders(ParentFolder(folder)) && PrivateFolder(folder))
            return folder;
    }
    // No state folder: the temporary folder, in a folder of this user's own.
    const std::string folder = BackupFallbackFolder();
    return PrivateFolder(folder) ? folder : std::string();
}

std::vector<std::string> RewriteBackupFolders()
{
    std::vector<std::string> folders;
    if (const std::string base = UserStateFolder(); !base.empty())
        folders.push_back(JoinPath(base, "Brenta/Vantor/backups"));
    folders.push_back(BackupFallbackFolder());
    return folders;
}

std::vector<LeftoverBackup> FindLeftoverBackups(const std::string& backupFolder)
{
    std::vector<LeftoverBackup> found;
    if (backupFolder.empty())
        return found;
    const Folder folder = Folder::Open(backupFolder);
    if (!folder.valid())
        return found;
    for (const FolderEntry& entry : folder.list()) {
        if (!EndsWith(entry.name, kOriginSuffix))
            continue;
        const std::string backup = entry.name.substr(0, entry.name.size() - std::string_view(kOriginSuffix).size());
        std::string record;
        if (!ReadSmallFile(folder, entry.name, record) || !folder.status(backup, false).exists()
            || InUse(folder, backup))
            continue;
        LeftoverBackup leftover = ParseRecord(record, folder.pathOf(backup));
        while (!leftover.original.empty() && leftover.original.back() == '\n')
            leftover.original.pop_back();
        found.push_back(std::move(leftover));
    }
    return found;
}

SystemError ForgetLeftoverBackup(const LeftoverBackup& leftover)
{
    const std::string record = leftover.backup + kOriginSuffix;
    return RemoveFileAt(record);
}

SystemError RestoreLeftoverBackup(const LeftoverBackup& leftover)
{
    const Folder backups = Folder::Open(ParentFolder(leftover.backup));
    if (!backups.valid())
        return backups.openError();
    File backup = backups.openForReading(BaseNameOf(leftover.backup));
    if (!backup.valid())
        return backup.lastError();
    backup.setBlocking();
    if (!backup.tryLock(/*exclusive=*/true))
        return SystemErrorOf(SystemErrorKind::Busy);   // a rewrite going on holds it
    const Folder folder = Folder::Open(ParentFolder(leftover.original));
    if (!folder.valid())
        return folder.openError();
    const std::string name = BaseNameOf(leftover.original);
    File target = folder.openForRewrite(name);
    if (!target.valid())
        return target.lastError();
    const EntryStatus now = target.status();
    // Another file now has the name: the backup is not its content.
    if (now.kind != EntryKind::RegularFile
        || (leftover.knowsBefore && (now.device != leftover.device || now.inode != leftover.inode)))
        return SystemErrorOf(SystemErrorKind::Exists);
    const std::int64_t size = backup.status().size;
    if (const SystemError error = CopyWhole(backup, target, size))
        return error;
    if (!target.truncate(size) || !target.sync())
        return target.lastError();
    if (const SystemError error = target.close())
        return error;
    if (leftover.knowsBefore)
        (void)folder.setModifiedTime(name, leftover.modifiedNs);
    RemoveBackupAndRecord(leftover.backup);   // still held by this lock
    return {};
}

void DropLeftoverBackup(const std::string& backupPath)
{
    // A rewrite going on holds its backup: that one is not a leftover.
    if (const Folder folder = Folder::Open(ParentFolder(backupPath));
        !folder.valid() || InUse(folder, BaseNameOf(backupPath)))
        return;
    RemoveBackupAndRecord(backupPath);
}

std::vector<std::string> FindOrphanedBackups(const std::string& backupFolder)
{
    std::vector<std::string> found;
    if (backupFolder.empty())
        return found;
    const Folder folder = Folder::Open(backupFolder);
    if (!folder.valid())
        return found;
    const std::vector<FolderEntry> entries = folder.list();
    const auto exists = [&folder](const std::string& name) { return folder.status(name, false).exists(); };
    for (const FolderEntry& entry : entries) {
        if (!entry.name.starts_with("backup-") || entry.isFolder)
            continue;
        // The backup a name belongs to: "backup-N" itself, "backup-N.part-M" and
        // "backup-N.origin" its record.
        const std::size_t dot = entry.name.find('.');
        const std::string backup = entry.name.substr(0, dot);
        if (InUse(folder, backup))
            continue;
        const std::string suffix = dot == std::string::npos ? std::string() : entry.name.substr(dot);
        const bool orphan = suffix.empty() ? !exists(backup + kOriginSuffix)
            : suffix == kOriginSuffix      ? !exists(backup)
            : suffix.starts_with(".part-");
        if (orphan)
            found.push_back(folder.pathOf(entry.name));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> FindLeftoverTemporaries(const std::string& folderPath)
{
    std::vector<std::string> found;
    const Folder folder = Folder::Open(folderPath);
    if (!folder.valid())
        return found;
    for (const FolderEntry& entry : folder.list())
        if (!entry.isFolder && entry.name.starts_with(kRewriteTemporaryPrefix) && !InUse(folder, entry.name))
            found.push_back(folder.pathOf(entry.name));
    std::sort(found.begin(), found.end());
    return found;
}

SystemError RemoveLeftover(const std::string& path)
{
    return RemoveFileAt(path);
}

FileRewrite::FileRewrite(const Folder& folder, std::string name, File& original, const EntryStatus& info,
                         std::string backupFolder)
    : folder_(folder), name_(std::move(name)), original_(original), info_(info),
      backupFolderPath_(std::move(backupFolder))
{
}

FileRewrite::~FileRewrite()
{
    (void)abandon();
    releaseBackup();   // a committed rewrite whose backup was held
}

SystemError FileRewrite::start()
{
    started_ = true;
    if (tryBeside())
        return original_.rewind() ? SystemError{} : original_.lastError();
    way_ = Way::InPlace;
    return startInPlace();
}

// The temporary file must be able to become the original in every respect the
// file system keeps; where any of it cannot be carried over, the file is
// rewritten in place instead.
bool FileRewrite::tryBeside()
{
    if (info_.links != 1)
        return false;   // a rename would split the file from its other names
    const std::uint32_t user = EffectiveUserId();
    if (user != 0 && info_.owner != user) {
        // In a sticky folder only the owner may replace the entry; elsewhere the
        // owner could not be carried over anyway.
        return false;
    }
    temporary_ = folder_.createTemporary(kRewriteTemporaryPrefix, temporaryName_);
    if (!temporary_.valid()) {
        temporaryName_.clear();
        return false;   // a folder we may not write in
    }
    // Held while the rewrite goes on: the start-up's look for leftovers passes it by.
    (void)temporary_.tryLock(/*exclusive=*/false);
    // Owner first: changing it may clear set-id bits that the mode then restores.
    const bool keeps = temporary_.setOwner(info_.owner, info_.group) && temporary_.setMode(info_.mode)
        && !original_.copyExtendedAttributesTo(temporary_);
    if (!keeps) {
        temporary_.close();
        (void)folder_.remove(temporaryName_);
        temporaryName_.clear();
        return false;
    }
    way_ = Way::Beside;
    return true;
}

SystemError FileRewrite::startInPlace()
{
    // Opened before anything else happens: a file we may not write ends it here.
    target_ = folder_.openForRewrite(name_);
    if (!target_.valid())
        return target_.lastError();
    if (backupFolderPath_.empty())
        backupFolderPath_ = RewriteBackupFolder();
    if (backupFolderPath_.empty())
        return SystemErrorOf(SystemErrorKind::AccessDenied);
    backupFolder_ = Folder::Open(backupFolderPath_);
    if (!backupFolder_.valid())
        return backupFolder_.openError();
    backup_ = backupFolder_.createTemporary("backup-", backupName_);
    if (!backup_.valid()) {
        backupName_.clear();
        return backup_.lastError();
    }
    backupPath_ = backupFolder_.pathOf(backupName_);
    // Held while the rewrite goes on: no start-up takes the backup for a leftover.
    (void)backup_.tryLock(/*exclusive=*/false);
    SystemError error = original_.rewind() ? SystemError{} : original_.lastError();
    if (!error)
        error = CopyWhole(original_, backup_, info_.size);
    if (!error && !backup_.sync())
        error = backup_.lastError();
    // The record of whose backup this is comes only after the backup is complete,
    // so a record always names a whole original.
    if (!error) {
        std::string recordName;
        File record = backupFolder_.createTemporary(backupName_ + ".part-", recordName);
        const std::string text = folder_.pathOf(name_) + "\n" + std::to_string(info_.size) + ' '
            + std::to_string(info_.modifiedNs) + ' ' + std::to_string(info_.device) + ' ' + std::to_string(info_.inode)
            + "\n";
        if (!record.valid() || !record.writeAll(text.data(), text.size()) || !record.sync())
            error = record.lastError();
        else if (const SystemError closeError = record.close())
            error = closeError;
        else
            error = backupFolder_.renameReplacing(recordName, backupName_ + kOriginSuffix);
        if (error && !recordName.empty())
            (void)backupFolder_.remove(recordName);
        if (!error)
            error = backupFolder_.sync();
    }
    if (!error && !backup_.rewind())
        error = backup_.lastError();
    if (error) {
        dropBackup();
        return error;
    }
    return {};
}

File& FileRewrite::source()
{
    return way_ == Way::Beside ? original_ : backup_;
}

SystemError FileRewrite::write(const void* data, std::size_t size)
{
    File& out = way_ == Way::Beside ? temporary_ : target_;
    touched_ = true;
    if (!out.writeAll(data, size))
        return out.lastError();
    written_ += static_cast<std::int64_t>(size);
    return {};
}

SystemError FileRewrite::makeDurable()
{
    if (way_ != Way::Beside || durable_)
        return {};
    if (!temporary_.sync())
        return temporary_.lastError();
    durable_ = true;
    return {};
}

SystemError FileRewrite::commit()
{
    SystemError error;
    if (way_ == Way::Beside) {
        if (const SystemError syncError = makeDurable())
            error = syncError;
        else if (const SystemError closeError = temporary_.close())
            error = closeError;
        else
            error = folder_.renameReplacing(temporaryName_, name_);
        if (error)
            return error;
        temporaryName_.clear();
        finished_ = true;
        // Makes the rename durable; a failure here changes nothing about the result.
        if (syncFolder_)
            (void)folder_.sync();
        return {};
    }
    touched_ = true;
    if (!target_.truncate(written_) || !target_.sync())
        error = target_.lastError();
    else
        error = target_.close();
    if (error)
        return error;
    finished_ = true;
    if (!holdBackup_)
        dropBackup();
    return {};
}

void FileRewrite::releaseBackup()
{
    if (finished_)
        dropBackup();
}

SystemError FileRewrite::abandon()
{
    if (!started_ || finished_)
        return {};
    finished_ = true;
    if (way_ == Way::Beside) {
        if (!temporaryName_.empty()) {
            temporary_.close();
            (void)folder_.remove(temporaryName_);
            temporaryName_.clear();
        }
        return {};
    }
    if (backupName_.empty())
        return {};   // nothing was written to the file
    const SystemError error = touched_ ? restore() : SystemError{};
    if (error) {
        restoreFailed_ = true;   // the backup and its record stay for the next start
        return error;
    }
    dropBackup();
    return {};
}

// Writes the backup back over the file and cuts it to its old length.
SystemError FileRewrite::restore()
{
    if (!target_.valid()) {
        target_ = folder_.openForRewrite(name_);
        if (!target_.valid())
            return target_.lastError();
    }
    if (!backup_.rewind())
        return backup_.lastError();
    if (!target_.rewind())
        return target_.lastError();
    if (const SystemError error = CopyWhole(backup_, target_, info_.size))
        return error;
    if (!target_.truncate(info_.size) || !target_.sync())
        return target_.lastError();
    return target_.close();
}

void FileRewrite::dropBackup()
{
    if (backupName_.empty())
        return;
    backup_.close();
    (void)backupFolder_.remove(backupName_ + kOriginSuffix);
    (void)backupFolder_.remove(backupName_);
    backupName_.clear();
    backupPath_.clear();
}

}  // namespace vantor
