#include "platform/ProfileFile.h"

#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "platform/ProfileFileSystem.h"
#include "util/Errors.h"

#include <string_view>
#include <utility>
#include <vector>

namespace vantor {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// One line of the file: where it starts, where its text ends (before CR LF or LF)
// and where the next line starts.
struct Line {
    std::size_t begin;
    std::size_t textEnd;
    std::size_t end;
};

std::vector<Line> SplitLines(const std::string& content)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        std::size_t newline = content.find('\n', begin);
        const std::size_t end = newline == std::string::npos ? content.size() : newline + 1;
        std::size_t textEnd = newline == std::string::npos ? content.size() : newline;
        if (textEnd > begin && content[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({begin, textEnd, end});
        begin = end;
    }
    return lines;
}

// The parsed view of the file that reads and writes share, so both agree on which
// line is the key: the first matching key in the first matching section wins, and
// duplicate sections of the same name count as one.
struct Layout {
    std::size_t keyLine = std::string::npos;       // index of the key's line
    std::size_t valueOffset = 0;                   // where the value starts on that line
    std::size_t lastSectionLine = std::string::npos;  // last non-blank line of the first matching section
};

bool SectionHeader(std::string_view text, std::string_view& name)
{
    text = Trim(text);
    if (text.empty() || text.front() != '[')
        return false;
    text.remove_prefix(1);
    const std::size_t close = text.find(']');
    // A missing closing bracket still makes a header: the name runs to the line's end.
    name = Trim(close == std::string_view::npos ? text : text.substr(0, close));
    return true;
}

Layout Locate(const std::string& content, const std::vector<Line>& lines,
              std::string_view section, std::string_view key)
{
    Layout layout;
    bool inSection = false;
    bool firstSectionOpen = false;
    bool firstSectionSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text(content.data() + lines[i].begin, lines[i].textEnd - lines[i].begin);
        if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);   // a UTF-8 byte-order mark before the first line

        std::string_view name;
        if (SectionHeader(text, name)) {
            inSection = EqualIgnoringCase(name, section);
            firstSectionOpen = inSection && !firstSectionSeen;
            if (inSection && !firstSectionSeen) {
                firstSectionSeen = true;
                layout.lastSectionLine = i;
            }
            continue;
        }
        if (firstSectionOpen && !Trim(text).empty())
            layout.lastSectionLine = i;
        if (!inSection)
            continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        if (EqualIgnoringCase(Trim(text.substr(0, equals)), key)) {
            layout.keyLine = i;
            std::size_t value = equals + 1;
            while (value < text.size() && IsBlank(text[value]))
                ++value;
            layout.valueOffset = static_cast<std::size_t>(text.data() - content.data()) + value - lines[i].begin;
            return layout;
        }
    }
    return layout;
}

// What ends the file's last line when a line is added after it. A lone CR at the
// end is not a line end (lines end at LF) but is already the first half of one:
// only its LF is added, so the line reads as before and the new line stands apart.
const char* LineEndFor(const std::string& content)
{
    return content.back() == '\r' ? "\n" : "\r\n";
}

bool QuotedWhole(std::string_view text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// A value that reading would change (blanks at either end, which are trimmed, or a
// pair of double quotes around it, which is removed) is written in double quotes.
std::string StoredValue(const std::string& value)
{
    if (value.empty())
        return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || QuotedWhole(value))
        return '"' + value + '"';
    return value;
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path))
{
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const
{
    if (path_.empty())
        return defaultValue;
    std::string content;
    if (detail::LoadProfile(path_, content) != detail::ProfileLoad::Ok)
        return defaultValue;

    const std::vector<Line> lines = SplitLines(content);
    const Layout layout = Locate(content, lines, section, key);
    if (layout.keyLine == std::string::npos)
        return defaultValue;
    const Line& line = lines[layout.keyLine];
    std::string_view value(content.data() + line.begin + layout.valueOffset,
                           line.textEnd - line.begin - layout.valueOffset);
    value = Trim(value);
    // One pair of double quotes around the value is removed: it keeps blanks at its ends.
    if (QuotedWhole(value))
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxValueLength));
}

void ProfileFile::WriteString(const std::string& section, const std::string& key, const std::string& plainValue)
{
    if (path_.empty())
        return;
    // A line break would split the entry and leave a stray line behind.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(plainValue) || Trim(key).empty()
        || key.find('=') != std::string::npos)
        throw ProfileWriteError(path_);

    const std::string target = detail::ProfileWriteTarget(path_);
    std::string content;
    const detail::ProfileLoad loaded = detail::LoadProfile(target, content);
    // A file the user made read-only stays as it is, although its folder would let us replace it.
    if (loaded == detail::ProfileLoad::Failed || (loaded == detail::ProfileLoad::Ok && !detail::MayWrite(target)))
        throw ProfileWriteError(path_);

    const std::string value = StoredValue(plainValue);
    const std::vector<Line> lines = SplitLines(content);
    const Layout layout = Locate(content, lines, section, key);
    std::string updated;
    if (layout.keyLine != std::string::npos) {
        // Keep the key as spelled and the blanks around "="; replace the value only.
        const Line& line = lines[layout.keyLine];
        updated.reserve(content.size() + value.size());
        updated.append(content, 0, line.begin + layout.valueOffset);
        updated += value;
        updated.append(content, line.textEnd, std::string::npos);
    } else if (layout.lastSectionLine != std::string::npos) {
        const Line& line = lines[layout.lastSectionLine];
        updated.append(content, 0, line.end);
        if (content[line.end - 1] != '\n')   // the section ends the file without a line feed
            updated += LineEndFor(content);
        updated += key + "=" + value + "\r\n";
        updated.append(content, line.end, std::string::npos);
    } else {
        updated = content;
        if (!updated.empty() && updated.back() != '\n')
            updated += LineEndFor(content);
        updated += "[" + section + "]\r\n" + key + "=" + value + "\r\n";
    }

    const std::string folderPath = ParentFolder(AbsolutePath(target));
    const std::size_t slash = target.rfind('/');
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const Folder folder = Folder::Open(folderPath);
    if (!folder.valid())
        throw ProfileWriteError(path_);

    if (loaded == detail::ProfileLoad::Ok) {
        // An existing file stays what it was: owner, group, mode, extended
        // attributes and hard links, as FileRewrite keeps them.
        File original = folder.openForReading(name);
        const EntryStatus info = original.valid() ? original.status() : EntryStatus{};
        if (!original.valid() || info.kind != EntryKind::RegularFile)
            throw ProfileWriteError(path_);
        original.setBlocking();
        FileRewrite rewrite(folder, name, original, info);
        if (rewrite.start() || rewrite.write(updated.data(), updated.size()) || rewrite.commit()) {
            const bool restored = !rewrite.abandon() && !rewrite.restoreFailed();
            if (!restored)
                throw VantorError(Message{MessageKind::CannotWriteSettingsKept, {path_, rewrite.backupPath()}});
            throw ProfileWriteError(path_);
        }
        return;
    }

    // A new file: written under a temporary name and renamed into place complete.
    std::string temporary;
    File file = folder.createTemporary("." + name + "-", temporary);
    if (!file.valid())
        throw ProfileWriteError(path_);
    bool ok = file.writeAll(updated.data(), updated.size()) && file.setMode(detail::NewProfileMode()) && file.sync();
    ok = !file.close() && ok;
    ok = ok && !folder.renameReplacing(temporary, name);
    if (!ok) {
        (void)folder.remove(temporary);
        throw ProfileWriteError(path_);
    }
    // The rename itself reaches the disk with the folder's entry.
    (void)folder.sync();
}

}  // namespace vantor
