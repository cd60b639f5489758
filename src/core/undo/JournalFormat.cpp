/*
 * Builds the journal's lines as strings and reads them back into a Journal; it touches no files.
 * Each record begins with its kind, and a change takes two lines: a "will" line before it and a
 * "did" line after it, which carries no index and so belongs to the last "will" read. The builders
 * and ParseJournal must agree on field counts and positions, because the parser tells the forms of
 * a record apart by them. Escaping keeps tabs and line ends out of field contents, so the text can
 * be split before it is decoded.
 */
#include "undo/JournalFormat.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace vantor {

namespace {

constexpr std::string_view kFirstLine = "vantor-undo\t1";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Splits at tabs first and unescapes each piece after, so an escaped tab stays inside its field.
// Empty fields are kept, and even an empty line gives one field, which lets the caller read
// fields[0] unchecked.
std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(UnescapeJournalField(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// The whole text must be the number: empty text, a leading space or plus, trailing characters and
// values out of range all fail. An unsigned target also refuses a minus sign. After a failure the
// value may still have been written, as with "12x".
template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

// Journals written before options had ids name the option by its place in the
// option list of that time. Those places are fixed for good.
constexpr std::string_view kNumberedOptionIds[] = {
    "find", "find-names", "group", "replace", "replace-names", "lower", "first-upper",
    "after-date", "copy", "delete", "list", "line", "numbers",
};

// An option id: a lower-case word, hyphens between its parts.
bool IsOptionId(std::string_view text)
{
    const auto wordByte = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    // The first byte must be a letter, which keeps an old option number such as "3" from passing
    // as an id.
    return !text.empty() && text.front() >= 'a' && text.front() <= 'z' && std::all_of(text.begin(), text.end(), wordByte);
}

// The option field's id, from an id or an option's old number; empty when it is
// neither.
std::string OptionIdOf(const std::string& field)
{
    if (IsOptionId(field))
        return field;
    std::size_t number = 0;
    // "3" gives "replace", while "13" is past the end of the thirteen places and gives an empty
    // id, for which ParseJournal refuses the journal. A well-formed id is not checked against this
    // table.
    if (!ParseNumber(field, number) || number >= std::size(kNumberedOptionIds))
        return {};
    return std::string(kNumberedOptionIds[number]);
}

std::string MarkFields(const FileMark& mark)
{
    return std::to_string(mark.device) + '\t' + std::to_string(mark.inode) + '\t' + std::to_string(mark.size) + '\t'
        + std::to_string(mark.modifiedNs);
}

bool ParseMark(const std::vector<std::string>& fields, std::size_t first, FileMark& mark)
{
    // The count is tested first, so no field past the end is read. Further fields are allowed
    // here; callers that need an exact count test it themselves.
    return fields.size() >= first + 4 && ParseNumber(fields[first], mark.device)
        && ParseNumber(fields[first + 1], mark.inode) && ParseNumber(fields[first + 2], mark.size)
        && ParseNumber(fields[first + 3], mark.modifiedNs);
}

}  // namespace

bool IsRunningNumber(const std::string& name)
{
    // The empty test is needed because all_of is true for an empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

FileMark MarkOf(const EntryStatus& status)
{
    return {status.device, status.inode, status.size, status.modifiedNs};
}

std::string EscapeJournalField(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // As a plain char, a UTF-8 byte may be negative: it would then pass for a control byte and
        // give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        // '%' has to be escaped as well, or a name that really contains "%09" would come back with
        // a tab. The name "a%b" is written as "a%25b".
        if (byte < 0x20 || byte == '%' || byte == 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeJournalField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands, so "100%" reads back
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the digits so that decoded text is not decoded again: "%2509" becomes "%09",
            // not a tab.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string RunRecords(std::string_view optionId, std::string_view listedFolder, std::time_t when)
{
    return std::string(kFirstLine) + "\noption\t" + EscapeJournalField(optionId) + "\nfolder\t"
        + EscapeJournalField(listedFolder) + "\ntime\t" + std::to_string(static_cast<long long>(when));
}

// The path is escaped here, once. The "will" builders insert the result as it is; escaping it
// again would turn its separating tabs into %09.
std::string FolderFields(std::string_view path, const EntryStatus& self)
{
    return EscapeJournalField(path) + '\t' + std::to_string(self.device) + '\t' + std::to_string(self.inode);
}

std::string WillRenameRecord(std::string_view folderFields, std::string_view from, std::string_view to,
                             const FileMark& before)
{
    return "will-rename\t" + std::string(folderFields) + '\t' + EscapeJournalField(from) + '\t' + EscapeJournalField(to) + '\t'
        + MarkFields(before);
}

std::string WillRewriteRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                              const FileMark& before)
{
    // The kept name goes in unescaped, as it must be a running number or empty. When empty it
    // still takes its place between two tabs, so the record has ten fields either way.
    return "will-rewrite\t" + std::string(folderFields) + '\t' + EscapeJournalField(name) + '\t' + std::string(kept) + '\t'
        + MarkFields(before);
}

std::string WillRewriteBesideRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                                    const FileMark& before, const FileMark& expected)
{
    // The way's name lands in field 10, after the ten fields of the plain record. With the second
    // mark this makes fifteen fields; the in-place form has twelve.
    return WillRewriteRecord(folderFields, name, kept, before) + "\tbeside\t" + MarkFields(expected);
}

std::string WillRewriteInPlaceRecord(std::string_view folderFields, std::string_view name, std::string_view kept,
                                     const FileMark& before, std::string_view backup)
{
    return WillRewriteRecord(folderFields, name, kept, before) + "\tin-place\t" + EscapeJournalField(backup);
}

std::string WillCopyRecord(std::string_view folderFields, std::string_view name)
{
    return "will-copy\t" + std::string(folderFields) + '\t' + EscapeJournalField(name);
}

std::string WillDeleteRecord(std::string_view folderFields, std::string_view name, const FileMark& before)
{
    return "will-delete\t" + std::string(folderFields) + '\t' + EscapeJournalField(name) + '\t' + MarkFields(before);
}

std::string DidRecord()
{
    return "did";
}

std::string DidRecord(const FileMark& after)
{
    return "did\t" + MarkFields(after);
}

std::string DidDeleteRecord(std::string_view trashedAs, std::string_view trashInfo)
{
    // Both tabs are written even for empty values, since the parser requires three fields after a
    // delete.
    return "did\t" + EscapeJournalField(trashedAs) + '\t' + EscapeJournalField(trashInfo);
}

std::string EndRecord()
{
    return "end";
}

std::string UndoneRecord(std::size_t index)
{
    return "undone\t" + std::to_string(index);
}

// Replays the lines in order: "will" lines append records, and "did" and "undone" lines change
// records already there. Any complete line that is unknown or malformed makes the whole text no
// journal. On false the journal may be partly filled and must not be used.
bool ParseJournal(std::string_view text, Journal& journal)
{
    journal = Journal{};
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            break;   // a line cut short by a crash: not a record
        const std::vector<std::string> fields = Fields(text.substr(start, end - start));
        start = end + 1;
        const std::string& kind = fields[0];
        if (first) {
            if (fields.size() != 2 || kind != "vantor-undo" || fields[1] != "1")
                return false;
            first = false;
            continue;
        }
        JournalRecord record;
        if (kind == "option" && fields.size() == 2) {
            journal.optionId = OptionIdOf(fields[1]);
            if (journal.optionId.empty())
                return false;
        } else if (kind == "folder" && fields.size() == 2) {
            journal.folder = fields[1];
        } else if (kind == "time" && fields.size() == 2) {
            long long when = 0;
            ParseNumber(fields[1], when);
            journal.when = static_cast<std::time_t>(when);
        } else if (kind == "end") {
            journal.finished = true;
        } else if (kind == "undone") {
            std::size_t index = 0;
            // The index counts the "will" records read so far, so an "undone" line has to come
            // after the record it names.
            if (fields.size() != 2 || !ParseNumber(fields[1], index) || index >= journal.records.size())
                return false;
            journal.records[index].undone = true;
        } else if (kind == "did") {
            // A "did" without a "will" before it, or a second one for the same "will", is refused.
            // A record whose "did" never came keeps done false, which tells the undo to find out
            // from the disk how far the change got.
            if (journal.records.empty() || journal.records.back().done)
                return false;
            JournalRecord& last = journal.records.back();
            last.done = true;
            if (last.kind == JournalRecord::Kind::Rewrite || last.kind == JournalRecord::Kind::Copy) {
                // The mark is required here because the undo compares the present file with it
                // before touching a confirmed rewrite or copy.
                if (!ParseMark(fields, 1, last.after))
                    return false;
            } else if (last.kind == JournalRecord::Kind::Delete) {
                if (fields.size() != 3)
                    return false;
                last.trashedAs = fields[1];
                last.trashInfo = fields[2];
            }
        } else if (kind.starts_with("will-") && fields.size() >= 5) {
            record.folder = fields[1];
            if (!ParseNumber(fields[2], record.folderMark.device) || !ParseNumber(fields[3], record.folderMark.inode))
                return false;
            record.name = fields[4];
            bool good = false;
            if (kind == "will-rename") {
                record.kind = JournalRecord::Kind::Rename;
                // The count is tested before the new name is read; an empty new name is refused.
                good = fields.size() == 10 && !(record.newName = fields[5]).empty() && ParseMark(fields, 6, record.before);
            } else if (kind == "will-rewrite") {
                record.kind = JournalRecord::Kind::Rewrite;
                // Only five fields are sure at this point, so the sixth is read with care;
                // ParseMark then refuses a record that is too short.
                record.kept = fields.size() > 5 ? fields[5] : std::string();
                good = (record.kept.empty() || IsRunningNumber(record.kept)) && ParseMark(fields, 6, record.before);
                if (fields.size() == 15 && fields[10] == "beside") {
                    record.way = JournalRecord::Way::Beside;
                    good = good && ParseMark(fields, 11, record.expected);
                } else if (fields.size() == 12 && fields[10] == "in-place") {
                    record.way = JournalRecord::Way::InPlace;
                    record.backup = fields[11];
                } else {
                    // Without a way the record must have exactly ten fields, and way stays
                    // Unknown.
                    good = good && fields.size() == 10;
                }
            } else if (kind == "will-copy") {
                record.kind = JournalRecord::Kind::Copy;
                good = fields.size() == 5;
            } else if (kind == "will-delete") {
                record.kind = JournalRecord::Kind::Delete;
                good = fields.size() == 9 && ParseMark(fields, 5, record.before);
            }
            if (!good)
                return false;
            journal.records.push_back(std::move(record));
        } else {
            return false;
        }
    }
    // Text without one complete line, the empty text included, is not a journal; the first line
    // alone is one without records.
    return !first;
}

}  // namespace vantor
