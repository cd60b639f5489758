#pragma once
// Ignore files as git reads them (.gitignore, .git/info/exclude; .ignore is read
// the same way): one pattern a line, "#" comments, "!" re-includes, a trailing
// "/" takes only folders, a "/" at the start or inside anchors the pattern to the
// file's folder, "*" and "?" stop at "/", "**" spans folders, "[...]" classes and
// "\" escapes. Of the patterns that match a path, the last one decides, and the
// patterns of a deeper folder come after those of the folders above it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// git's wildmatch with its pathname rule: "*", "?" and classes never match "/",
// "**" between slashes (or at an end) matches any number of folders.
bool WildMatch(std::string_view pattern, std::string_view text);

// The patterns of one ignore file.
class IgnoreFile {
public:
    IgnoreFile() = default;
    // 'text' is the file's content; 'base' is the folder it lies in, relative to
    // the folder whose paths will be asked about ("" for that folder itself, else
    // "a/b" with no slash at either end).
    IgnoreFile(std::string_view text, std::string base);
    // An ignore file of a folder above the asked one: 'lead' is the path from the
    // file's folder down to the asked folder, ending in "/" ("src/lib/").
    static IgnoreFile Above(std::string_view text, std::string lead);

    enum class Verdict { None, Ignored, Included };
    // The last pattern that matches the path (relative to the asked folder, "/"
    // between names) decides; None when no pattern matches or the path is not
    // below this file's folder.
    Verdict verdict(std::string_view path, bool isFolder) const;
    bool empty() const { return patterns_.empty(); }

private:
    struct Pattern {
        std::string text;         // without "!", the trailing "/" and a leading "/"
        bool negated = false;
        bool foldersOnly = false;
        bool anchored = false;    // matched against the whole path below base
    };
    std::vector<Pattern> patterns_;
    std::string base_;
    std::string lead_;
};

// The ignore files that apply to a folder, from the lowest precedence to the
// highest: .git/info/exclude, then each folder's files from the top down.
class IgnoreStack {
public:
    void push(IgnoreFile file) { files_.push_back(std::move(file)); }
    void pop() { files_.pop_back(); }
    std::size_t size() const { return files_.size(); }
    void truncate(std::size_t size) { files_.resize(size); }
    // Whether the entry itself is ignored (its folders are assumed not to be).
    bool ignored(std::string_view path, bool isFolder) const;

private:
    std::vector<IgnoreFile> files_;
};

}  // namespace vantor
