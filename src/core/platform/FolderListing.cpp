#include "platform/FolderListing.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace vantor {

namespace {

inline unsigned char FoldAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
}

// "*" and "?" with backtracking to the last star only: linear for the usual labels.
bool Glob(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchPattern(std::string_view name, std::string_view pattern)
{
    if (Glob(name, pattern))
        return true;
    // A trailing ".*" also takes names without that dot: "*.*" matches every name,
    // "readme.*" matches "readme".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return Glob(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The label split once into trimmed, non-empty patterns.
class CompiledLabel {
public:
    explicit CompiledLabel(std::string_view label)
    {
        std::size_t start = 0;
        while (start <= label.size()) {
            std::size_t end = label.find(';', start);
            if (end == std::string_view::npos)
                end = label.size();
            std::size_t first = start, last = end;
            while (first < last && IsBlank(label[first]))
                ++first;
            while (last > first && IsBlank(label[last - 1]))
                --last;
            if (last > first)
                patterns_.push_back(label.substr(first, last - first));
            start = end + 1;
        }
    }

    bool matches(std::string_view name) const
    {
        for (std::string_view pattern : patterns_) {
            if (MatchPattern(name, pattern))
                return true;
        }
        return false;
    }

    const std::vector<std::string_view>& patterns() const { return patterns_; }

private:
    std::vector<std::string_view> patterns_;
};

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;   // names differing only in case keep a fixed order
}

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

enum class Kind { File, Folder, Other };

// The kind of an entry, from d_type when it is certain, else by one stat that follows links.
Kind KindOf(int folderFd, const dirent* entry)
{
    switch (entry->d_type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Kind::Other;
    }
    struct stat info {};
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

LabelMatcher::LabelMatcher(const std::string& label) : label_(label)
{
    const CompiledLabel compiled(label_);
    for (const std::string_view pattern : compiled.patterns())
        patterns_.emplace_back(pattern);
}

bool LabelMatcher::matches(const std::string& name) const
{
    for (const std::string& pattern : patterns_) {
        if (MatchPattern(name, pattern))
            return true;
    }
    return false;
}

bool NameLessIgnoringCase(const std::string& a, const std::string& b)
{
    return LessIgnoringCase(a, b);
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    return MatchPattern(name, pattern);
}

bool MatchesLabel(const std::string& name, const std::string& label)
{
    return CompiledLabel(label).matches(name);
}

std::vector<std::string> ListFiles(const std::vector<FolderEntry>& entries, const std::string& label)
{
    const CompiledLabel compiled(label);
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        if (entry.isFile && !entry.hidden && !entry.system && compiled.matches(entry.name))
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& label)
{
    const CompiledLabel compiled(label);
    std::vector<std::string> names;
    ForEachEntry(folder, [&](const dirent* entry, int fd) {
        // The name test comes first: it is cheaper than a stat.
        if (entry->d_name[0] != '.' && compiled.matches(entry->d_name) && KindOf(fd, entry) == Kind::File)
            names.emplace_back(entry->d_name);
    });
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::int64_t EntryBytes(const std::string& folder)
{
    std::int64_t sum = 0;
    ForEachEntry(folder, [&sum](const dirent* entry, int fd) {
        if (entry->d_type == DT_DIR)
            return;
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)
            && info.st_size > 0)
            sum += static_cast<std::int64_t>(info.st_size);
    });
    return sum;
}

std::int64_t FolderSizeKB(const std::string& folder)
{
    return EntryBytes(folder.empty() ? std::string(".") : folder) / 1000;
}

std::vector<std::string> ListSubfolders(const std::string& folder)
{
    std::vector<std::string> names;
    ForEachEntry(folder, [&names](const dirent* entry, int fd) {
        if (entry->d_name[0] != '.' && KindOf(fd, entry) == Kind::Folder)
            names.emplace_back(entry->d_name);
    });
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

}  // namespace vantor
