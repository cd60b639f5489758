/*
 * Lists a folder tree depth first through folder descriptors, sorting files into those whose names
 * match a label and those left out with a reason. The walk first collects the ignore rules that
 * apply from above the starting folder, then visits each folder: push its own ignore files, read
 * and sort its entries, report its files, descend into its subfolders, drop its rules again. The
 * rule stack and the listing are shared by all levels of the recursion, so a folder's rules must
 * be pushed before its entries are judged and removed before its siblings are visited.
 */
#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/FolderListing.h"
#include "util/IgnoreRules.h"

namespace vantor {

namespace {

constexpr std::size_t kIgnoreFileLimit = 4 * 1024 * 1024;

// The content of a small file, or "" when it is missing or unreadable.
std::string ReadSmallFile(int folderFd, const char* name)
{
    // O_NONBLOCK keeps the open from hanging when the name belongs to a FIFO without a writer; the
    // S_ISREG check then rejects it.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char block[16384];
        for (;;) {
            const ssize_t got = ::read(fd, block, sizeof block);
            // The block that would pass the limit is dropped, so a larger file yields only its
            // beginning, not an empty string.
            if (got <= 0 || text.size() + static_cast<std::size_t>(got) > kIgnoreFileLimit)
                break;
            text.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

std::string ReadSmallFile(const std::string& path)
{
    return ReadSmallFile(AT_FDCWD, path.c_str());
}

bool IsFolderAt(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives "". "/" gives itself, which callers
// climbing upwards must treat as the end.
std::string Parent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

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
        // Without this, "/r/a/" would have "/r/a" as its parent and an empty last name, which
        // would spoil the leads built below.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // The walk starts at the repository's top, so nothing above counts; the folder's own
        // ignore files are pushed later by walk().
        if (IsFolderAt(Join(folder, ".git"))) {
            ignores_.push(IgnoreFile(ReadSmallFile(Join(folder, ".git/info/exclude")), std::string()));
            return;
        }
        std::vector<std::pair<std::string, std::string>> above;   // folder, lead
        std::string lead;
        std::string current = folder;
        for (;;) {
            const std::string parent = Parent(current);
            if (parent.empty() || parent == current)
                return;   // no repository above: only the tree's own files count
            const std::size_t slash = current.rfind('/');
            // The lead is the way from the parent down to the walked folder. For /r/a/b with
            // /r/.git, the steps are (/r/a, "b/") and then (/r, "a/b/").
            lead = current.substr(slash + 1) + "/" + lead;
            above.emplace_back(parent, lead);
            if (IsFolderAt(Join(parent, ".git")))
                break;
            current = parent;
        }
        ignores_.push(IgnoreFile::Above(ReadSmallFile(Join(above.back().first, ".git/info/exclude")),
                                        above.back().second));
        // Collected from the inside out, so pushed in reverse: the repository's top comes first
        // and rules nearer the walked folder take precedence.
        for (auto step = above.rbegin(); step != above.rend(); ++step) {
            for (const char* name : {".gitignore", ".ignore"}) {
                const std::string text = ReadSmallFile(Join(step->first, name));
                if (!text.empty())
                    ignores_.push(IgnoreFile::Above(text, step->second));
            }
        }
    }

    // Takes ownership of fd and closes it on every path. It stays open while the subfolders are
    // walked, so one descriptor is held per level of depth.
    void walk(int fd, const std::string& relative)
    {
        // The flag is polled once per folder. Setting stopped makes the loops of the enclosing
        // calls end too, while they still close their descriptors and restore the rule stack.
        if (listing_.stopped || (calls_.stop != nullptr && calls_.stop->load(std::memory_order_relaxed))) {
            listing_.stopped = true;
            ::close(fd);
            return;
        }
        const std::size_t ignoreDepth = ignores_.size();
        if (useIgnoreFiles_) {
            for (const char* name : {".gitignore", ".ignore"}) {
                const std::string text = ReadSmallFile(fd, name);
                if (!text.empty())
                    ignores_.push(IgnoreFile(text, relative));
            }
        }
        std::vector<std::string> files, folders;
        std::vector<LeftOutEntry> leftOut;
        readEntries(fd, relative, files, folders, leftOut);
        std::sort(files.begin(), files.end(), NameLessIgnoringCase);
        std::sort(folders.begin(), folders.end(), NameLessIgnoringCase);
        std::sort(leftOut.begin(), leftOut.end(),
                  [](const LeftOutEntry& a, const LeftOutEntry& b) { return NameLessIgnoringCase(a.path, b.path); });
        // With a callback, files are handed over folder by folder and listing_.files stays empty;
        // a folder without matching files causes no call.
        if (calls_.filesRead) {
            for (std::string& name : files)
                name = pathOf(relative, name);
            if (!files.empty())
                calls_.filesRead(files);
        } else {
            for (std::string& name : files)
                listing_.files.push_back(pathOf(relative, name));
        }
        for (LeftOutEntry& entry : leftOut)
            listing_.leftOut.push_back(std::move(entry));
        for (const std::string& name : folders) {
            if (listing_.stopped)
                break;
            const std::string path = pathOf(relative, name);
            // O_NOFOLLOW guards against a folder replaced by a link since it was read; the open
            // then fails and the entry is recorded as unreadable.
            const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                listing_.leftOut.push_back({path, SkipReason::UnreadableFolder});
                continue;
            }
            walk(child, path);
        }
        ::close(fd);
        ignores_.truncate(ignoreDepth);
    }

private:
    // The kind of an entry from its folder's record into info.st_mode, where the
    // record tells it (a link's target still needs its status).
    static bool KindKnown(unsigned char type, struct stat& info)
    {
        switch (type) {
        case DT_REG: info.st_mode = S_IFREG; return true;
        case DT_DIR: info.st_mode = S_IFDIR; return true;
        case DT_LNK: info.st_mode = S_IFLNK; return true;
        case DT_FIFO: info.st_mode = S_IFIFO; return true;
        case DT_SOCK: info.st_mode = S_IFSOCK; return true;
        case DT_CHR: info.st_mode = S_IFCHR; return true;
        case DT_BLK: info.st_mode = S_IFBLK; return true;
        default: return false;
        }
    }

    static std::string pathOf(const std::string& relative, const std::string& name)
    {
        return relative.empty() ? name : relative + "/" + name;
    }

    bool excludedFolder(const std::string& name, const std::string& path) const
    {
        if (!excluded_.empty() && MatchesLabel(name, excluded_))
            return true;
        return useIgnoreFiles_ && ignores_.ignored(path, true);
    }

    void readEntries(int fd, const std::string& relative, std::vector<std::string>& files,
                     std::vector<std::string>& folders, std::vector<LeftOutEntry>& leftOut)
    {
        // closedir() closes the descriptor it was given, and walk() still needs fd to open the
        // subfolders, so the stream gets a duplicate.
        const int listFd = ::dup(fd);
        DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (dir == nullptr) {
            // A failed fdopendir() does not take over the descriptor.
            if (listFd >= 0)
                ::close(listFd);
            if (!relative.empty())
                listing_.leftOut.push_back({relative, SkipReason::UnreadableFolder});
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const char* raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
                continue;
            std::string name(raw);
            struct stat info {};
            // Counting bytes needs the real size, so the status is then read even when the kind is
            // known.
            if (calls_.countBytes || !KindKnown(entry->d_type, info)) {
                if (::fstatat(fd, raw, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;   // gone since it was read: not there to leave out
            }
            bool folder = S_ISDIR(info.st_mode);
            bool file = S_ISREG(info.st_mode);
            bool folderLink = false;
            // Counts every entry that is not a folder, before the label, hidden and ignore checks;
            // a link adds its own size, not its target's.
            if (!folder && calls_.countBytes)
                listing_.bytes += static_cast<std::int64_t>(info.st_size);
            if (S_ISLNK(info.st_mode)) {
                struct stat target {};
                // Flags 0 follow the link. If the target is missing, both flags stay false and a
                // name matching the label ends up as Special.
                if (::fstatat(fd, raw, &target, 0) == 0) {
                    folderLink = S_ISDIR(target.st_mode);
                    file = S_ISREG(target.st_mode);
                }
            }
            const bool hidden = raw[0] == '.';
            if (folder || folderLink) {
                const std::string path = pathOf(relative, name);
                // The first reason that applies wins: a hidden link to a folder is recorded as
                // Hidden. None of these folders is entered, so their contents are neither listed
                // nor counted.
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
            // Files that do not match the label are passed over without a record; folders are
            // handled above because the label does not limit them.
            if (!label_.matches(name))
                continue;
            const std::string path = pathOf(relative, name);
            if (hidden)
                leftOut.push_back({path, SkipReason::Hidden});
            else if (!file)
                leftOut.push_back({path, SkipReason::Special});
            else if (useIgnoreFiles_ && ignores_.ignored(path, false))
                leftOut.push_back({path, SkipReason::Excluded});
            else
                files.push_back(std::move(name));
        }
        ::closedir(dir);
    }

    LabelMatcher label_;
    std::string excluded_;
    bool useIgnoreFiles_;
    // Held by reference, so the calls and the listing must outlive the walker.
    const TreeWalkCalls& calls_;
    TreeListing& listing_;
    IgnoreStack ignores_;
};

}  // namespace

TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope)
{
    return ListTree(folder, label, scope, TreeWalkCalls{});
}

TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope,
                     const TreeWalkCalls& calls)
{
    TreeListing listing;
    // No O_NOFOLLOW here: the starting folder may itself be a link, unlike the folders below it.
    // An empty name means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listing;
    listing.opened = true;
    Walker walker(label, scope, calls, listing);
    // Must run before walk(), so that the outer rules lie beneath those of the tree; walk()
    // truncates only to the depth it found and leaves them in place.
    walker.readIgnoreFilesAbove(folder);
    walker.walk(fd, std::string());
    return listing;
}

}  // namespace vantor
