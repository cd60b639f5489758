#include "platform/FileRewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
    const char* temporary = std::getenv("TMPDIR");
    const std::string folder = JoinPath(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp",
                                        "vantor-backups-" + std::to_string(::geteuid()));
    return PrivateFolder(folder) ? folder : std::string();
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
        std::string original;
        if (!ReadSmallFile(folder, entry.name, original) || !folder.status(backup, false).exists())
            continue;
        while (!original.empty() && original.back() == '\n')
            original.pop_back();
        found.push_back({original, folder.pathOf(backup)});
    }
    return found;
}

SystemError ForgetLeftoverBackup(const LeftoverBackup& leftover)
{
    const std::string record = leftover.backup + kOriginSuffix;
    return ::unlink(record.c_str()) == 0 ? SystemError{} : LastSystemError();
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
    temporary_ = folder_.createTemporary(".vantor-rewrite-", temporaryName_);
    if (!temporary_.valid()) {
        temporaryName_.clear();
        return false;   // a folder we may not write in
    }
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
        const std::string text = folder_.pathOf(name_) + "\n";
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
    dropBackup();
    return {};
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
