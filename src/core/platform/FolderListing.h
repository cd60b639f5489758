#pragma once
// Reading a folder once: names, kinds, sizes and times with one stat per entry.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vantor {

struct FolderEntry {
    std::string name;          // bytes as the file system holds them
    bool isFolder = false;     // a folder, or a link to one
    bool isFile = false;       // a regular file, or a link to one
    bool hidden = false;       // name begins with "."
    bool system = false;       // not a regular file nor a folder (device, socket, pipe, dangling link)
    std::int64_t size = 0;     // bytes, 64-bit (0 for folders)
    std::time_t modified = 0;  // last write, seconds since the epoch
};

// Every entry except "." and "..". Unreadable or missing folder: empty.
std::vector<FolderEntry> ReadFolder(const std::string& folder);

// The wildcard rules users know: "*" any run, "?" one byte, ASCII case ignored,
// and "*.*" matches every name, also one without a dot.
bool MatchesPattern(const std::string& name, const std::string& pattern);
// A label of ";"-separated patterns; an empty label matches nothing.
bool MatchesLabel(const std::string& name, const std::string& label);

// A label compiled once for many names (as MatchesLabel).
class LabelMatcher {
public:
    explicit LabelMatcher(const std::string& label);
    bool matches(const std::string& name) const;

private:
    std::string label_;
    std::vector<std::string> patterns_;
};
// The file list's order: without regard to ASCII case, names differing only in
// case in a fixed order.
bool NameLessIgnoringCase(const std::string& a, const std::string& b);

// The names the file list shows: files (not hidden, not system) matching the label,
// each once, sorted without regard to case.
std::vector<std::string> ListFiles(const std::vector<FolderEntry>& entries, const std::string& label);
std::vector<std::string> ListFiles(const std::string& folder, const std::string& label);
// The bytes held by the folder's entries that are not folders, with one lstat per
// entry and nothing kept, so a folder of 100,000 files is summed without a list.
// A symbolic link counts as the link entry itself, not what it points to; entries
// that vanish meanwhile count nothing. An unreadable folder gives 0.
std::int64_t EntryBytes(const std::string& folder);
// Total size in thousands of bytes of every entry of the folder (hidden files too,
// not descending), each entry's full 64-bit size; 0 for a missing folder. An
// empty name is the current folder.
std::int64_t FolderSizeKB(const std::string& folder);
// Sub-folder names (hidden ones excluded), sorted without regard to case.
std::vector<std::string> ListSubfolders(const std::string& folder);

}  // namespace vantor
