#pragma once
// A folder held open by a handle, and the files opened through it.
//
// Every per-file operation works on (const Folder&, name): the folder is opened
// once when a run starts, so its identity stays fixed even if it is renamed or
// removed while the run goes on, and a bare name can never reach another folder.
// The handle is a directory descriptor (on Windows a folder's handle, opened with
// backup semantics); the names are bare names as the folder holds them (no "/",
// nor on Windows "\\" or ":").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "platform/FolderListing.h"

namespace vantor {

class Folder {
public:
    Folder() noexcept = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path (following links). On failure the result is not
    // valid() and openError() tells why.
    static Folder Open(const std::string& path);

    // The folder below this one at a relative path ("docs/2024"), each step
    // opened through the one before it and never through a link: a subfolder
    // renamed, removed or replaced by a link since it was listed fails (not
    // valid(), openError() telling why). Its names are shown with the path in
    // front (shownName).
    Folder openSubfolder(const std::string& relativePath) const;

    bool valid() const noexcept { return fd_ != -1; }
    SystemError openError() const noexcept { return openError_; }
    // The path the folder was opened by: only for texts shown to the user.
    const std::string& path() const noexcept { return path_; }
    // path() joined with a name, for error texts.
    std::string pathOf(std::string_view name) const;
    // A name of this folder as a run over a folder tree shows it: relative to the
    // folder the tree was opened from ("docs/2024/report.txt"); the name itself
    // for that folder.
    std::string shownName(const std::string& name) const { return shownPrefix_.empty() ? name : shownPrefix_ + name; }
    // "docs/2024/" for a subfolder, "" for the folder the tree was opened from.
    const std::string& shownPrefix() const noexcept { return shownPrefix_; }

    // The entry, links followed or not; a name holding "/" is Missing (not found).
    EntryStatus status(const std::string& name, bool followLinks) const;
    // No error when this user may write the entry (links followed); else why not.
    SystemError whyNotWritable(const std::string& name) const;

    // The files these open are not valid() on failure, their lastError() telling why.
    //
    // Opens for reading, links followed; non-blocking, so that a named pipe cannot
    // hang the open.
    File openForReading(const std::string& name) const;
    // Opens the file at a relative path below this folder ("docs/2024/report.txt")
    // for reading in one step, as openForReading does, but never through a link,
    // neither on the way nor at its end, and never outside this folder. Not valid()
    // whenever that cannot be done so, for any reason (a link, a folder gone, a
    // system without such an open): the caller then takes the way step by step.
    File openBelowForReading(const std::string& relativePath) const;
    // Opens for reading and writing, links followed.
    File openForUpdate(const std::string& name) const;
    // Opens an existing file for writing from its start without cutting it, links
    // not followed.
    File openForRewrite(const std::string& name) const;
    // Creates a new file that must not exist yet.
    File createExclusive(const std::string& name, std::uint32_t mode) const;
    // A new, empty file under an unused name that starts with prefix; name receives
    // it.
    File createTemporary(const std::string& prefix, std::string& name) const;

    // These give no error, or the failure.
    //
    // Gives from the name to, never replacing an entry at to (Exists when to is
    // taken). Where the file system does not know the no-replace rename, a hard
    // link and an unlink give the same guarantee.
    SystemError renameNoReplace(const std::string& from, const std::string& to) const;
    // The same from this folder into target (on the same file system).
    SystemError moveNoReplace(const std::string& from, const Folder& target, const std::string& to) const;
    // Moves from over to, replacing it.
    SystemError renameReplacing(const std::string& from, const std::string& to) const;
    // Removes a non-folder entry (a link as the link).
    SystemError remove(const std::string& name) const;
    // Sets an entry's modification time (a link's own).
    SystemError setModifiedTime(const std::string& name, std::int64_t nanoseconds) const;
    // Creates a folder (Exists when the name is taken).
    SystemError createFolder(const std::string& name, std::uint32_t mode) const;
    // Removes an empty folder.
    SystemError removeFolder(const std::string& name) const;
    // Makes the folder's entries durable.
    SystemError sync() const;
    // The folder itself.
    EntryStatus selfStatus() const;

    // Every entry except "." and "..", one stat each (links followed for the kind).
    std::vector<FolderEntry> list() const;

    // The folder that holds the file a name finally refers to, after following
    // symbolic links, and the file's name in it. A name that is no link gives
    // this folder again (as a new handle) and the name itself. Fails (not valid(),
    // openError() set) for a loop or an unreachable folder.
    struct Resolved;
    Resolved resolveLinks(const std::string& name) const;

    // A number this handle got when it was opened, which no other handle of this
    // process ever gets: tells two handles apart even where one was opened after
    // the other was closed. Moves with the handle.
    std::uint64_t handleNumber() const noexcept { return handleNumber_; }

private:
    friend class File;   // links a file into a folder by descriptor
    NativeHandle descriptor() const noexcept { return fd_; }

    NativeHandle fd_ = -1;
    std::uint64_t handleNumber_ = 0;
    SystemError openError_;
    std::string path_;
    std::string shownPrefix_;
#ifdef _WIN32
    // The folder's long path ("\\?\C:\...") as its handle has it now, so that
    // names are reached in this very folder even after it was renamed or moved;
    // systemPath_ is the one it had when opened, for a handle that cannot tell.
    std::wstring systemPath() const;
    std::wstring systemPath_;
#endif
};

struct Folder::Resolved {
    Folder folder;
    std::string name;
};

// "/" or NUL inside (on Windows also "\\" or ":"), or empty, ".", "..": not a name
// an entry of a folder can have.
bool IsBareEntryName(std::string_view name);

// The user the process acts as (for decisions that depend on ownership).
std::uint32_t EffectiveUserId() noexcept;

}  // namespace vantor
