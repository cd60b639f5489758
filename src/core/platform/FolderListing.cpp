/*
 * Matches names against labels of ";"-separated wildcards and builds the sorted file list. A label
 * is first split into trimmed patterns, and a name matches when one of them does, tried as a plain
 * glob and then by the rule for a trailing ".*". Matching and sorting share one ASCII-only case
 * folding, so other bytes compare as they stand. The split form holds views into the label's text,
 * which must outlive it.
 */
#include "platform/FolderListing.h"

#include <algorithm>
#include <string_view>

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
    // When the pattern stops fitting, the last star takes one more byte and matching resumes
    // behind it: "*ab" on "abab" first uses up "ab", fails at the second byte, then fits from the
    // third.
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, or a "*" in the name would match it as
        // an ordinary character.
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
    // The name is used up, so only stars, which can stand for nothing, may remain.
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
        // The last piece ends at label.size(), which leaves start one past it and ends the loop;
        // "*.c; ;*.h" gives "*.c" and "*.h".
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
    // With equal common parts the shorter name comes first: "read" before "README".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;   // names differing only in case keep a fixed order
}

}  // namespace

LabelMatcher::LabelMatcher(const std::string& label) : label_(label)
{
    // The views in compiled point into label_ and end with this constructor, so the patterns are
    // copied into strings the matcher owns.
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

std::int64_t FolderSizeKB(const std::string& folder)
{
    // Bytes are summed before the division, which drops the remainder: two files of 600 bytes give
    // 1, not 0.
    return EntryBytes(folder.empty() ? std::string(".") : folder) / 1000;
}

}  // namespace vantor
