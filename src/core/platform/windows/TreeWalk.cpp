/*
 * Collects the files under a folder whose names match a label, and notes with a reason the folders
 * and matching files it leaves out. ListTree opens the folder and hands it to a Walker, which
 * loads the ignore rules from above and then goes down depth-first. In a folder it reads the
 * ignore files, lists and sorts the entries, passes on the files and only then enters the
 * subfolders. One stack of ignore rules serves the whole walk, so rules must be pushed before the
 * entries they judge are read, and cut back on leaving.
 */
#include "platform/TreeWalk.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/FolderListing.h"
#include "platform/IgnoreFilesAbove.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsStatus.h"
#include "util/IgnoreRules.h"

namespace vantor {

namespace {

// A longer file is cut, not dropped: 256 full blocks of 16384 bytes fit exactly, and what was read
// before the limit is still returned.
constexpr std::size_t kIgnoreFileLimit = 4 * 1024 * 1024;
// Lets other programs keep reading, writing, renaming or deleting while a handle is open here;
// without the write flag, opening a file that another program is writing would fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The content of a small file, or "" when it is missing or unreadable.
std::string ReadSmallFile(const std::wstring& longPath)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so a folder that happens to be
    // called ".gitignore" gives "".
    const HANDLE handle = ::CreateFileW(longPath.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    // A pipe or a console could block the read for good, so only disk files are read.
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
        char block[16384];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(handle, block, sizeof block, &got, nullptr) || got == 0
                || text.size() + got > kIgnoreFileLimit)
                break;
            text.append(block, got);
        }
    }
    ::CloseHandle(handle);
    return text;
}

std::string ReadSmallFile(const std::string& path)
{
    return ReadSmallFile(LongPath(path));
}

bool IsFolderAt(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(LongPath(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The walk takes the core's paths with "/" (a drive's root "C:/"); a "\" from
// the user counts as "/" here.
std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return std::string("/");
    // "C:/src" gives "C:/", because "C:" alone would mean the current folder of that drive. A root
    // is its own parent: "C:/" gives "C:/" again.
    if (slash == 2 && path[1] == ':')
        return path.substr(0, 3);
    return path.substr(0, slash);
}

bool IsDotOrDotDot(const wchar_t* name)
{
    // The tests run left to right and stop at the terminator, so a one-character name is not read
    // past its end. ".git" is not matched.
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A folder below, opened as itself and never through a link: its long path, or
// empty when it is a link, no folder or cannot be opened. handle stays open for
// as long as the walk reads it.
std::wstring OpenChildFolder(const std::wstring& parent, const std::string& name, HANDLE& handle)
{
    const std::wstring path = LongPathOf(parent, name);
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, and
    // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened at all.
    handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    // Asked of the open handle, not of the earlier listing: the entry may have been replaced by a
    // link or a file since then.
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        return {};
    }
    return path;
}

// Holds the state of one ListTree call. It keeps references to the calls and the listing, so both
// must outlive it.
class Walker {
public:
    Walker(const std::string& label, const TreeScope& scope, const TreeWalkCalls& calls, TreeListing& listing)
        : label_(label), excluded_(scope.excludedFolders), useIgnoreFiles_(scope.useIgnoreFiles), calls_(calls),
          listing_(listing)
    {
    }

    // The ignore files above the walked folder, up to the repository's top folder,
    // and that repository's info/exclude, lowest precedence first.
    void readIgnoreFilesAbove(std::string folder)
    {
        if (!useIgnoreFiles_)
            return;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // "C:/src//" becomes "C:/src", while "/" and "C:/" keep their slash, since without it they
        // would no longer name a root.
        while (folder.size() > 1 && folder.back() == '/' && !(folder.size() == 3 && folder[1] == ':'))
            folder.pop_back();
        // The lambda picks the std::string overload, as the bare name ReadSmallFile stands for two
        // functions.
        const FolderLookups lookups{IsFolderAt, [](const std::string& path) { return ReadSmallFile(path); },
                                    Parent};
        PushIgnoreFilesAbove(folder, lookups, ignores_);
    }

    // Walks the folder at its long path; handle (held open) is closed at the end.
    void walk(const std::wstring& folder, HANDLE handle, const std::string& relative)
    {
        // The stop flag is looked at once per folder, so a folder already begun is still read to
        // its end. The handle belongs to this call and must be closed on this way out too.
        if (listing_.stopped || (calls_.stop != nullptr && calls_.stop->load())) {
            listing_.stopped = true;   // ends before this folder
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
            return;
        }
        const std::size_t ignoreDepth = ignores_.size();
        if (useIgnoreFiles_) {
            // Pushed after the rules from the folders above and in this order, so with the lowest
            // precedence first ".ignore" outranks ".gitignore".
            for (const char* name : {".gitignore", ".ignore"}) {
                const std::string text = ReadSmallFile(LongPathOf(folder, name));
                if (!text.empty())
                    ignores_.push(IgnoreFile(text, relative));
            }
        }
        std::vector<std::string> files, folders;
        std::vector<LeftOutEntry> leftOut;
        // The search is finished and closed before any subfolder is entered, so no search handles
        // pile up with the depth.
        readEntries(folder, relative, files, folders, leftOut);
        // The system returns names in an order that depends on the file system; sorting makes the
        // result repeatable.
        std::sort(files.begin(), files.end(), NameLessIgnoringCase);
        std::sort(folders.begin(), folders.end(), NameLessIgnoringCase);
        std::sort(leftOut.begin(), leftOut.end(),
                  [](const LeftOutEntry& a, const LeftOutEntry& b) { return NameLessIgnoringCase(a.path, b.path); });
        // With a callback the paths go there, folder by folder, and listing_.files gets none. It
        // is called for a folder without matching files too, with an empty list.
        if (calls_.filesRead) {
            std::vector<std::string> paths;
            paths.reserve(files.size());
            for (const std::string& name : files)
                paths.push_back(pathOf(relative, name));
            calls_.filesRead(paths);
        } else {
            for (const std::string& name : files)
                listing_.files.push_back(pathOf(relative, name));
        }
        for (LeftOutEntry& entry : leftOut)
            listing_.leftOut.push_back(std::move(entry));
        for (const std::string& name : folders) {
            const std::string path = pathOf(relative, name);
            HANDLE child = INVALID_HANDLE_VALUE;
            const std::wstring childPath = OpenChildFolder(folder, name, child);
            if (childPath.empty()) {
                listing_.leftOut.push_back({path, SkipReason::UnreadableFolder});
                continue;
            }
            // The child handle passes to the inner call, which closes it.
            walk(childPath, child, path);
            if (listing_.stopped)
                break;
        }
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        // Drops the rules this folder added, so they do not reach its siblings.
        ignores_.truncate(ignoreDepth);
    }

private:
    static std::string pathOf(const std::string& relative, const std::string& name)
    {
        return relative.empty() ? name : relative + "/" + name;
    }

    bool excludedFolder(const std::string& name, const std::string& path) const
    {
        // The pattern is matched against the bare name and so works at any depth, while the ignore
        // rules get the path relative to the walked folder.
        if (!excluded_.empty() && MatchesLabel(name, excluded_))
            return true;
        return useIgnoreFiles_ && ignores_.ignored(path, true);
    }

    void readEntries(const std::wstring& folderPath, const std::string& relative, std::vector<std::string>& files,
                     std::vector<std::string>& folders, std::vector<LeftOutEntry>& leftOut)
    {
        WIN32_FIND_DATAW found{};
        // FindExInfoBasic skips the short 8.3 names, which are not used here, and the large fetch
        // needs fewer trips to the system for big folders.
        const HANDLE search = ::FindFirstFileExW(LongPathOf(folderPath, "*").c_str(), FindExInfoBasic, &found,
                                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) {
            // The walked folder itself has no relative path to report, so a failure there leaves
            // no entry.
            if (!relative.empty())
                listing_.leftOut.push_back({relative, SkipReason::UnreadableFolder});
            return;
        }
        do {
            if (IsDotOrDotDot(found.cFileName))
                continue;
            std::string name = Narrow(found.cFileName);
            const DWORD attributes = found.dwFileAttributes;
            const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link;
            bool file = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 && !link;
            bool folderLink = false;
            // Counted before the label, hidden and ignore tests, so files that are not listed add
            // to the sum too. The high half is widened before the shift: high 1 and low 5 give
            // 4294967301.
            if (!folder && calls_.countBytes)
                listing_.bytes += (static_cast<std::int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            if (link) {
                // Never followed into; what it points to only decides how it is
                // left out, or whether a link to a file is listed.
                const HANDLE target = OpenForAttributes(LongPathOf(folderPath, name), true);
                BY_HANDLE_FILE_INFORMATION info{};
                // For a link to a file whose target cannot be opened, file stays false, and a
                // matching name ends up as Special.
                if (target != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(target, &info)) {
                    folderLink = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                    file = !folderLink && ::GetFileType(target) == FILE_TYPE_DISK;
                } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                    folderLink = true;   // a junction whose target is gone
                }
                if (target != INVALID_HANDLE_VALUE)
                    ::CloseHandle(target);
            }
            const bool hidden = name[0] == '.' || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
            // Folders are never tested against the label. The first reason that applies wins: a
            // hidden folder that is also excluded is noted as Hidden.
            if (folder || folderLink) {
                const std::string path = pathOf(relative, name);
                if (hidden)
                    leftOut.push_back({path, SkipReason::Hidden});
                else if (folderLink)
                    leftOut.push_back({path, SkipReason::FolderLink});
                else if (excludedFolder(name, path))
                    leftOut.push_back({path, SkipReason::Excluded});
                else
                    folders.push_back(std::move(name));
                continue;
            }
            // A file that does not match is dropped without a note in leftOut.
            if (!label_.matches(name))
                continue;
            const std::string path = pathOf(relative, name);
            if (hidden)
                leftOut.push_back({path, SkipReason::Hidden});
            else if (!file || (attributes & FILE_ATTRIBUTE_SYSTEM) != 0)
                leftOut.push_back({path, SkipReason::Special});
            else if (useIgnoreFiles_ && ignores_.ignored(path, false))
                leftOut.push_back({path, SkipReason::Excluded});
            else
                files.push_back(std::move(name));
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }

    LabelMatcher label_;
    std::string excluded_;
    bool useIgnoreFiles_;
    // Subfolders are walked on this one thread whatever calls_.threads asks: the
    // order and the results are the same.
    const TreeWalkCalls& calls_;
    TreeListing& listing_;
    IgnoreStack ignores_;
};

}  // namespace

TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope)
{
    // The temporary TreeWalkCalls lives until the inner call has returned, which is as long as the
    // Walker refers to it.
    return ListTree(folder, label, scope, TreeWalkCalls{});
}

TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope,
                     const TreeWalkCalls& calls)
{
    TreeListing listing;
    // LongPath leaves an empty path empty, so the current folder has to be spelled as ".".
    const std::wstring path = LongPath(folder.empty() ? std::string(".") : folder);
    // Unlike the folders below, the starting folder is followed when it is a link, as
    // FILE_FLAG_OPEN_REPARSE_POINT is not given.
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return listing;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(handle);
        return listing;
    }
    listing.opened = true;
    Walker walker(label, scope, calls, listing);
    // An empty folder is replaced by its absolute path, since Parent cannot climb from an empty
    // one.
    walker.readIgnoreFilesAbove(folder.empty() ? CorePath(path) : folder);
    walker.walk(path, handle, std::string());
    return listing;
}

}  // namespace vantor
