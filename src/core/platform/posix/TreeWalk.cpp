/*
 * Lists the files of a folder tree whose names match a label, together with the entries left out
 * and why. ListTree opens the top folder and hands it to a Walker, which first stacks the ignore
 * files from above and then goes down folder by folder: read, sort, hand on the files, descend.
 * With more than one thread the top folder's subfolders are walked in parallel, each by a Walker
 * of its own, while the calling thread merges their results in the sequential order. File names
 * reach the caller through the filesRead callback when there is one, and otherwise through the
 * listing.
 */
#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/FolderListing.h"
#include "platform/IgnoreFilesAbove.h"
#include "util/IgnoreRules.h"

namespace vantor {

namespace {

// Bounds the memory one ignore file can take; reading stops before the block that would pass it.
constexpr std::size_t kIgnoreFileLimit = 4 * 1024 * 1024;

// The content of a small file, or "" when it is missing or unreadable.
std::string ReadSmallFile(int folderFd, const char* name)
{
    // O_NONBLOCK keeps the open from hanging on a pipe of that name; the check for a regular file
    // below then turns it away.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char block[16384];
        for (;;) {
            const ssize_t got = ::read(fd, block, sizeof block);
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
    // AT_FDCWD makes a relative path start from the current folder, as a plain open would.
    return ReadSmallFile(AT_FDCWD, path.c_str());
}

bool IsFolderAt(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Parent(const std::string& path)
{
    // Works on the text alone: "/a" gives "/", a name without a slash gives an empty string, and
    // "/" gives itself.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// One walk on one thread. calls_ and listing_ are references, so both must outlive the walker. The
// ignore stack changes as the walk moves, so walkers on other threads get copies of it.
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
        // Without this, Parent would turn "a/b/" into "a/b", the same folder once more, instead of
        // going up.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const FolderLookups lookups{IsFolderAt, [](const std::string& path) { return ReadSmallFile(path); },
                                    Parent};
        PushIgnoreFilesAbove(folder, lookups, ignores_);
    }

    // Takes over fd and closes it on either return. relative is the folder's path below the top,
    // empty for the top itself. Recursive calls leave split off, so one walk starts threads at one
    // level at most.
    void walk(int fd, const std::string& relative, bool split = false)
    {
        // Relaxed order is enough, as no other data is handed over with the flag. Once stopped is
        // set in the listing, the folders further up end their loops too.
        if (listing_.stopped || (calls_.stop != nullptr && calls_.stop->load(std::memory_order_relaxed))) {
            listing_.stopped = true;
            ::close(fd);
            return;
        }
        // Remembers how many ignore files apply here, so that those pushed for this folder can be
        // dropped at the end and do not reach its siblings.
        const std::size_t ignoreDepth = ignores_.size();
        if (useIgnoreFiles_) {
            // The order of the names is the order on the stack: .ignore is pushed after .gitignore
            // and so ranks above it.
            for (const char* name : {".gitignore", ".ignore"}) {
                const std::string text = ReadSmallFile(fd, name);
                if (!text.empty())
                    ignores_.push(IgnoreFile(text, relative));
            }
        }
        std::vector<std::string> files, folders;
        std::vector<LeftOutEntry> leftOut;
        // The folder is read completely before anything is handed on, which lets its files be
        // sorted and come before those of its subfolders.
        readEntries(fd, relative, files, folders, leftOut);
        std::sort(files.begin(), files.end(), NameLessIgnoringCase);
        std::sort(folders.begin(), folders.end(), NameLessIgnoringCase);
        std::sort(leftOut.begin(), leftOut.end(),
                  [](const LeftOutEntry& a, const LeftOutEntry& b) { return NameLessIgnoringCase(a.path, b.path); });
        // A subtree's walker passes bare names to its Subtree, and the calling thread makes paths
        // of them later. Otherwise full paths go to the callback, one call per folder, or into the
        // listing.
        if (into_ != nullptr) {
            if (!files.empty())
                into_->add(relative, files);
        } else if (calls_.filesRead) {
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
        // A single subfolder gains nothing from threads and is walked by the loop below. After a
        // split the list is cleared so that loop does not visit the folders twice.
        if (split && folders.size() > 1) {
            walkSubtrees(fd, relative, folders);
            folders.clear();
        }
        for (const std::string& name : folders) {
            if (listing_.stopped)
                break;
            const std::string path = pathOf(relative, name);
            // Opened relative to fd, so the lookup does not depend on the path above. O_NOFOLLOW
            // and O_DIRECTORY refuse an entry that was swapped for a link or a file after it was
            // read.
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
    // The files of a subtree travel compactly, a folder's names in one text, and
    // become the listing's paths on the walk's own thread: the strings that stay
    // in the list then all come from that thread's arena of the C library's
    // allocator, and what the subtree threads allocated is given back whole.
    struct FolderFiles {
        std::string relative;   // the folder's path
        std::string names;      // its files' names, each ended by '\0'
    };
    // One subfolder's tree, walked on a thread of the walk: what it found so far,
    // handed on by the walk's own thread in the listing's order.
    struct Subtree {
        std::string name;
        // Guards files and done, which both threads touch while the walk runs. listing and error
        // need no lock: the walking thread writes them before it sets done, and the merging thread
        // reads them after it has seen done.
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<FolderFiles> files;   // found and not yet handed on
        TreeListing listing;              // its left-out entries, bytes, stop
        std::exception_ptr error;
        bool done = false;

        void add(const std::string& relative, const std::vector<std::string>& names)
        {
            FolderFiles folder;
            folder.relative = relative;
            // Counting first lets the text be allocated once: "a.c" and "b.h" need 4 + 4 = 8
            // bytes. A file name cannot contain '\0', so it can serve as the separator.
            std::size_t bytes = 0;
            for (const std::string& name : names)
                bytes += name.size() + 1;
            folder.names.reserve(bytes);
            for (const std::string& name : names) {
                folder.names += name;
                folder.names += '\0';
            }
            {
                // The text is built before the lock is taken, so the lock covers just the push.
                const std::lock_guard lock(mutex);
                files.push_back(std::move(folder));
            }
            changed.notify_all();
        }
    };

    // A subtree's folders as the listing's paths, kept or handed on.
    void takeFiles(std::vector<FolderFiles>& folders)
    {
        std::vector<std::string> paths;
        for (const FolderFiles& folder : folders) {
            const std::string_view names = folder.names;
            for (std::size_t start = 0; start < names.size();) {
                // The search succeeds for each name, since add() ends every one with '\0'.
                const std::size_t end = names.find('\0', start);
                std::string path;
                path.reserve(folder.relative.size() + 1 + (end - start));
                path += folder.relative;
                // No check for an empty relative is needed, because a subtree's folders have at
                // least the subfolder's name as their path.
                path += '/';
                path += names.substr(start, end - start);
                (calls_.filesRead ? paths : listing_.files).push_back(std::move(path));
                start = end + 1;
            }
        }
        if (calls_.filesRead && !paths.empty())
            calls_.filesRead(paths);
    }

    // The subfolders of a folder walked on several threads, each subfolder's tree
    // by one of them as walk() does; their files are handed on subfolder by
    // subfolder (those of the first still being walked as they come), so the
    // order is the one walk() gives.
    void walkSubtrees(int fd, const std::string& relative, const std::vector<std::string>& folders)
    {
        // A mutex cannot be moved, so each Subtree has its own allocation. The vector is filled
        // before the first thread starts and keeps its size afterwards, so the workers can index
        // it without a lock.
        std::vector<std::unique_ptr<Subtree>> trees;
        for (const std::string& name : folders) {
            trees.push_back(std::make_unique<Subtree>());
            trees.back()->name = name;
        }
        std::atomic<std::size_t> nextTree{0};
        const auto work = [&] {
            for (;;) {
                // fetch_add gives each index to one worker, so a thread that finishes a small tree
                // goes straight on to the next.
                const std::size_t index = nextTree.fetch_add(1);
                if (index >= trees.size())
                    return;
                Subtree& tree = *trees[index];
                try {
                    walkSubtree(fd, relative, tree);
                } catch (...) {
                    // An exception that left the thread's function would end the program, so it is
                    // kept for the merging thread to rethrow.
                    tree.error = std::current_exception();
                }
                {
                    // done is set under the lock so that the merging thread cannot miss it between
                    // testing the condition and going to sleep. It is set after an exception too,
                    // or that thread would wait forever.
                    const std::lock_guard lock(tree.mutex);
                    tree.done = true;
                }
                tree.changed.notify_all();
            }
        };
        std::vector<std::thread> threads;
        // More threads than subfolders would find no work: 8 allowed and 3 subfolders give 3.
        const std::size_t wanted = std::min<std::size_t>(calls_.threads, trees.size());
        for (std::size_t k = 0; k < wanted; ++k) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;   // fewer threads
            }
        }
        // If not even one thread could start, this thread walks all the trees itself, and the loop
        // below then finds them done.
        if (threads.empty())
            work();
        std::exception_ptr error;
        // The trees are taken in sorted order, whichever finishes first. Files of later trees
        // gather in their Subtree until their turn comes.
        for (const std::unique_ptr<Subtree>& tree : trees) {
            for (;;) {
                std::vector<FolderFiles> files;
                bool done = false;
                {
                    std::unique_lock lock(tree->mutex);
                    tree->changed.wait(lock, [&] { return tree->done || !tree->files.empty(); });
                    // Swapped out under the lock and processed after it is released, so the worker
                    // can go on adding files while the callback runs.
                    files.swap(tree->files);
                    done = tree->done;
                }
                // After an error nothing more is handed on, but the loop still waits for each
                // tree, since the workers go on using trees and fd.
                if (!files.empty() && !error) {
                    try {
                        takeFiles(files);
                    } catch (...) {
                        error = std::current_exception();
                    }
                }
                if (done)
                    break;
            }
            if (tree->error && !error)
                error = tree->error;
            // Copied, not moved: made on this thread, as the files are.
            for (const LeftOutEntry& entry : tree->listing.leftOut)
                listing_.leftOut.push_back(entry);
            tree->listing.leftOut = {};
            listing_.bytes += tree->listing.bytes;
            listing_.stopped = listing_.stopped || tree->listing.stopped;
        }
        // The threads are joined before the rethrow: destroying one that is still joinable ends
        // the program, and they refer to this function's locals.
        for (std::thread& thread : threads)
            thread.join();
        if (error)
            std::rethrow_exception(error);
    }

    // Runs on several threads at once and therefore only reads this walker; all results go into
    // tree. The ignore stack holds still meanwhile, as the owning thread is busy in walkSubtrees.
    void walkSubtree(int fd, const std::string& relative, Subtree& tree) const
    {
        const std::string path = pathOf(relative, tree.name);
        const int child = ::openat(fd, tree.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            tree.listing.leftOut.push_back({path, SkipReason::UnreadableFolder});
            return;
        }
        // filesRead is not passed on, so the caller's callback runs on the merging thread and not
        // on a worker. The stop flag is shared, so one request reaches every subtree.
        TreeWalkCalls calls;
        calls.stop = calls_.stop;
        calls.countBytes = calls_.countBytes;
        Walker walker(label_, excluded_, useIgnoreFiles_, calls, tree.listing, ignores_);
        walker.into_ = &tree;
        walker.walk(child, path);
    }

    Walker(const LabelMatcher& label, const std::string& excluded, bool useIgnoreFiles, const TreeWalkCalls& calls,
           TreeListing& listing, const IgnoreStack& ignores)
        : label_(label), excluded_(excluded), useIgnoreFiles_(useIgnoreFiles), calls_(calls), listing_(listing),
          ignores_(ignores)
    {
    }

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
        // Some file systems do not report a type; readEntries then asks fstatat.
        default: return false;
        }
    }

    static std::string pathOf(const std::string& relative, const std::string& name)
    {
        // Entries of the top folder get their bare name, so listed paths have no leading slash or
        // dot.
        return relative.empty() ? name : relative + "/" + name;
    }

    bool excludedFolder(const std::string& name, const std::string& path) const
    {
        // Compared with the name alone, so an excluded folder is left out at any depth. Ignore
        // rules look at the whole path below the top.
        if (!excluded_.empty() && MatchesLabel(name, excluded_))
            return true;
        return useIgnoreFiles_ && ignores_.ignored(path, true);
    }

    void readEntries(int fd, const std::string& relative, std::vector<std::string>& files,
                     std::vector<std::string>& folders, std::vector<LeftOutEntry>& leftOut)
    {
        // closedir closes the descriptor that the stream was given, while fd is still needed to
        // open the subfolders, so the stream gets a duplicate.
        const int listFd = ::dup(fd);
        DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (dir == nullptr) {
            if (listFd >= 0)
                ::close(listFd);
            // The top folder has no path of its own to report, so a failure there adds no entry.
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
            // The type in the folder's record saves a system call per entry. Counting bytes needs
            // the size as well, so then each entry is looked up.
            if (calls_.countBytes || !KindKnown(entry->d_type, info)) {
                if (::fstatat(fd, raw, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;   // gone since it was read: not there to leave out
            }
            bool folder = S_ISDIR(info.st_mode);
            bool file = S_ISREG(info.st_mode);
            bool folderLink = false;
            // Bytes are added before the label, hidden and ignore tests, so they cover files that
            // are not listed too. A link counts with its own size, not its target's.
            if (!folder && calls_.countBytes)
                listing_.bytes += static_cast<std::int64_t>(info.st_size);
            if (S_ISLNK(info.st_mode)) {
                struct stat target {};
                // Follows the link: one to a regular file is listed like a file, and one to a
                // folder is reported but not entered. If the target is missing, both flags stay
                // false and a matching name ends up as Special.
                if (::fstatat(fd, raw, &target, 0) == 0) {
                    folderLink = S_ISDIR(target.st_mode);
                    file = S_ISREG(target.st_mode);
                }
            }
            const bool hidden = raw[0] == '.';
            // Folders are sorted out before the label test, since the label applies to file names.
            // The first reason that fits is the one reported, so a hidden folder that is also
            // excluded counts as Hidden.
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
            // Names that do not match are dropped without a left-out entry, and before the
            // costlier ignore rules are consulted.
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
    const TreeWalkCalls& calls_;
    TreeListing& listing_;
    IgnoreStack ignores_;
    Subtree* into_ = nullptr;   // a subtree's walker: where its files go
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
    // The top folder may itself be a link, as O_NOFOLLOW is not set here, unlike for the folders
    // below it.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listing;
    // Tells a folder that could not be opened from one that simply holds no matching files.
    listing.opened = true;
    Walker walker(label, scope, calls, listing);
    // Has to come before the walk, so that the rules of outer folders lie below those the walk
    // pushes.
    walker.readIgnoreFilesAbove(folder);
    walker.walk(fd, std::string(), calls.threads > 1);
    return listing;
}

}  // namespace vantor
