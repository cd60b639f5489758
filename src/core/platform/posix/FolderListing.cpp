/*
 * Lists folders by path, with one shared loop, ForEachEntry, that opens the folder, skips "." and
 * ".." and hands over each entry with the folder's descriptor. The callbacks stat relative to that
 * descriptor, so the path is not looked up again for each entry. A folder that cannot be opened
 * gives an empty list or a sum of 0, the same as an empty folder.
 */
#include "platform/FolderListing.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vantor {

namespace {

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { File, Folder, Other };

// The kind of an entry, from d_type when it is certain, else by one stat that follows links.
Kind KindOf(int folderFd, const dirent* entry)
{
    // Many file systems give the type along with the name, which saves a stat. A link needs one to
    // learn what it points to, and DT_UNKNOWN means the file system did not say.
    switch (entry->d_type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::Other;
    }
    struct stat info {};
    // A link whose target is gone ends here, so neither ListFiles nor ListSubfolders shows it.
    if (fstatat(folderFd, entry->d_name, &info, 0) != 0)
        return Kind::Other;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

// Calls visit(dirent*, folderFd) for every entry but "." and "..".
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    // This descriptor belongs to the stream: closedir closes it, and visit must not.
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (!IsDotOrDotDot(entry->d_name))
            visit(entry, fd);
    }
    closedir(dir);
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    ForEachEntry(folder, [&entries](const dirent* entry, int fd) {
        struct stat info {};
        FolderEntry item;
        if (fstatat(fd, entry->d_name, &info, 0) == 0) {
            item.isFolder = S_ISDIR(info.st_mode);
            item.isFile = S_ISREG(info.st_mode);
            item.system = !item.isFolder && !item.isFile;
            item.size = item.isFolder ? 0 : static_cast<std::int64_t>(info.st_size);
        } else if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            // A link whose target is gone.
            item.system = true;
        } else {
            return;   // vanished since readdir
        }
        item.modified = info.st_mtime;
        item.name = entry->d_name;
        item.hidden = item.name[0] == '.';
        entries.push_back(std::move(item));
    });
    return entries;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& label)
{
    // Built once, outside the loop, and used for every name.
    const LabelMatcher compiled(label);
    std::vector<std::string> names;
    ForEachEntry(folder, [&](const dirent* entry, int fd) {
        // The name test comes first: it is cheaper than a stat.
        if (entry->d_name[0] != '.' && compiled.matches(entry->d_name) && KindOf(fd, entry) == Kind::File)
            names.emplace_back(entry->d_name);
    });
    // readdir promises no order, so the names are sorted here.
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);
    return names;
}

// Adds up the sizes of the folder's direct entries, hidden ones included, without going into
// subfolders. Links count with their own size: a 100-byte file, a subfolder and a link with a
// 12-byte target path usually give 112.
std::int64_t EntryBytes(const std::string& folder)
{
    std::int64_t sum = 0;
    ForEachEntry(folder, [&sum](const dirent* entry, int fd) {
        if (entry->d_type == DT_DIR)
            return;
        struct stat info {};
        // The folder test is repeated for file systems that report DT_UNKNOWN, where the check
        // above lets a folder through.
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)
            && info.st_size > 0)
            sum += static_cast<std::int64_t>(info.st_size);
    });
    return sum;
}

std::vector<std::string> ListSubfolders(const std::string& folder)
{
    std::vector<std::string> names;
    ForEachEntry(folder, [&names](const dirent* entry, int fd) {
        // A link to a folder counts as a folder here, while names starting with a dot are left
        // out.
        if (entry->d_name[0] != '.' && KindOf(fd, entry) == Kind::Folder)
            names.emplace_back(entry->d_name);
    });
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);
    return names;
}

}  // namespace vantor
