// The settings file under fuzzed content: reading keys never fails, and writing one
// key changes only that key's line (or adds it), every other line coming back byte
// for byte.
//
// Input: one selector byte, the value to write up to the first LF, then the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/ProfileFile.h"
#include "util/Errors.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

struct Entry {
    const char* section;
    const char* key;
};

// The program's own sections and keys, and spellings that differ only in case.
constexpr Entry kEntries[] = {
    {"MainForm", "fFiles"},  {"MainForm", "Drive"},     {"MainForm", "Directory"},
    {"MainForm", "Lbls"},    {"Form3_1", "fMemo"},      {"CopyForm_1", "fCopy"},
    {"CopyForm_1", "Drive2"}, {"CopyForm_1", "Directory2"}, {"mainform", "LBLS"},
    {"NewSection", "Key"},
};
constexpr std::size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool SameEntry(const Entry& a, const Entry& b)
{
    return EqualIgnoringCase(a.section, b.section) && EqualIgnoringCase(a.key, b.key);
}

// No default value can look like this: a value never holds a line feed.
const std::string kAbsent = "\n(absent)\n";

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Lines with their line feed, if any.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view LineEnd(std::string_view line)
{
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n")
        return line.substr(line.size() - 2);
    if (!line.empty() && line.back() == '\n')
        return line.substr(line.size() - 1);
    return {};
}

void Report(const char* what, const std::string& before, const std::string& after)
{
    Fail(what, "before: " + Escape(before) + "\n*** after:  " + Escape(after));
}

// Old and new lines agree except for one stretch in the middle; returns that stretch.
void Difference(const std::vector<std::string_view>& oldLines, const std::vector<std::string_view>& newLines,
                std::vector<std::string_view>& oldMiddle, std::vector<std::string_view>& newMiddle)
{
    std::size_t prefix = 0;
    while (prefix < oldLines.size() && prefix < newLines.size() && oldLines[prefix] == newLines[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix
           && oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix])
        ++suffix;
    oldMiddle.assign(oldLines.begin() + static_cast<std::ptrdiff_t>(prefix),
                     oldLines.end() - static_cast<std::ptrdiff_t>(suffix));
    newMiddle.assign(newLines.begin() + static_cast<std::ptrdiff_t>(prefix),
                     newLines.end() - static_cast<std::ptrdiff_t>(suffix));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    std::string value(rest.substr(0, newline));
    const std::string content(newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1));
    // Now and then a value with a line break, which must be refused.
    if ((selector & 0xC0) == 0xC0)
        value += (selector & 0x20) ? "\r" : "\r\nx";
    const bool breakValue = value.find_first_of("\r\n") != std::string::npos;
    const Entry& entry = kEntries[(selector & 0x3F) % kEntryCount];

    const std::string path = ScratchFolder() + "/settings.ini";
    WriteWholeFile(path, content);
    ProfileFile profile(path);

    // Reading: a value is trimmed (but for blanks inside one pair of double quotes),
    // holds no line feed and is at most 2047 bytes.
    std::vector<std::string> valuesBefore;
    for (const Entry& other : kEntries) {
        const std::string read = profile.ReadString(other.section, other.key, kAbsent);
        valuesBefore.push_back(read);
        if (read == kAbsent)
            continue;
        if (read.size() > ProfileFile::kMaxValueLength)
            Fail("value longer than the limit", Escape(content));
        if (read.find('\n') != std::string::npos)
            Fail("value holds a line feed", Escape(content));
        // Blanks at an end survive only inside one pair of double quotes.
        if (TrimBlanks(read).size() != read.size() && read.size() != ProfileFile::kMaxValueLength
            && content.find('"' + read + '"') == std::string::npos)
            Fail("value not trimmed", Escape(read));
    }
    if (ReadWholeFile(path) != content)
        Fail("reading changed the file", Escape(content));

    const bool existed = profile.ReadString(entry.section, entry.key, kAbsent) != kAbsent;
    try {
        profile.WriteString(entry.section, entry.key, value);
    } catch (const ProfileWriteError&) {
        if (!breakValue)
            Fail("write refused a value without a line break", Escape(value));
        if (ReadWholeFile(path) != content)
            Fail("a refused write changed the file", Escape(content));
        Check(FolderNames(ScratchFolder()).size() == 1, "a refused write left a file behind");
        return 0;
    }
    if (breakValue)
        Fail("write took a value with a line break", Escape(value));
    Check(FolderNames(ScratchFolder()).size() == 1, "the write left a temporary file behind");

    const std::string updated = ReadWholeFile(path);
    // Written in double quotes where it needs them, a value reads back as it was.
    const std::string expected(value.substr(0, ProfileFile::kMaxValueLength));
    const std::string readBack = profile.ReadString(entry.section, entry.key, kAbsent);
    if (readBack != expected)
        Report("the written value does not read back", content, updated);
    // Every other key reads as before.
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        if (SameEntry(kEntries[i], entry))
            continue;
        if (profile.ReadString(kEntries[i].section, kEntries[i].key, kAbsent) != valuesBefore[i])
            Report("another key's value changed", content, updated);
    }

    std::vector<std::string_view> oldMiddle, newMiddle;
    Difference(Lines(content), Lines(updated), oldMiddle, newMiddle);

    if (existed) {
        // Only the key's line may change: its key, "=" and line end stay.
        if (oldMiddle.size() != newMiddle.size() || oldMiddle.size() > 1)
            Report("an existing key's write touched other lines", content, updated);
        if (oldMiddle.size() == 1) {
            const std::string_view before = oldMiddle[0], after = newMiddle[0];
            const std::size_t equals = before.find('=');
            if (equals == std::string_view::npos || after.substr(0, equals + 1) != before.substr(0, equals + 1)
                || LineEnd(after) != LineEnd(before))
                Report("the key's line lost its key or its line end", content, updated);
        }
        return 0;
    }

    // A new key: the lines "[section]" (when the section is new) and "key=value"
    // are added; the line before them may only gain the line end it lacked.
    std::size_t added = 0;
    if (!oldMiddle.empty()) {
        const std::string_view before = oldMiddle[0];
        // A last line ending in a lone CR only gains the LF.
        const std::string ended = std::string(before) + (before.back() == '\r' ? "\n" : "\r\n");
        if (oldMiddle.size() != 1 || newMiddle.empty() || !LineEnd(before).empty() || newMiddle[0] != ended)
            Report("a new key's write changed an existing line", content, updated);
        added = 1;
    }
    // A value with a blank at an end, or itself in double quotes, is written quoted.
    const bool quoted = !value.empty()
        && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t'
            || (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    const std::string keyLine = std::string(entry.key) + "=" + (quoted ? '"' + value + '"' : value) + "\r\n";
    const std::string headerLine = "[" + std::string(entry.section) + "]\r\n";
    const std::size_t newLines = newMiddle.size() - added;
    const bool asKeyOnly = newLines == 1 && newMiddle[added] == keyLine;
    const bool asSection = newLines == 2 && newMiddle[added] == headerLine && newMiddle[added + 1] == keyLine;
    if (!asKeyOnly && !asSection)
        Report("a new key's write added something else", content, updated);
    return 0;
}
