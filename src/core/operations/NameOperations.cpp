#include "operations/NameOperations.h"

#include <functional>

#include <algorithm>
#include <vector>

#include "platform/CaseRules.h"
#include "platform/FileOps.h"
#include "platform/LocalTime.h"
#include "undo/UndoJournal.h"
#include "util/ExtractField.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

// Names are UTF-8 bytes: lengths and cuts count characters, so that a cut never
// splits a letter such as "Ä" and the listing's columns line up. A byte that is not
// a continuation byte (10xxxxxx) starts a character; stray bytes count as one each.
bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u;
}

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (char byte : text)
        count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

// Byte offset of character number 'characters' (from 0); text.size() past the end.
std::size_t ByteOffsetOfCharacter(const std::string& text, std::size_t characters)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i])) {
            if (seen == characters)
                return i;
            ++seen;
        }
    }
    return text.size();
}

std::string FirstCharacters(const std::string& text, std::size_t characters)
{
    return text.substr(0, ByteOffsetOfCharacter(text, characters));
}

// A file, not a folder (nor a link to one), of that name exists in the folder.
// Any other entry (a file, a link, a dangling link) makes the name taken.
bool FileNamed(const Folder& folder, const std::string& name)
{
    const EntryStatus entry = folder.status(name, false);
    if (!entry.exists())
        return false;
    if (entry.kind == EntryKind::Symlink)
        return folder.status(name, true).kind != EntryKind::Folder;
    return entry.kind != EntryKind::Folder;
}

std::optional<Renamed> RenameOrReport(const Folder& folder, const std::string& name, const std::string& newName,
                                      RunObserver& observer, UndoJournal* journal)
{
    if (journal != nullptr)
        journal->willRename(folder, name, newName);
    if (!RenameNoReplace(folder, name, newName)) {
        observer.itemFailed(Message{MessageKind::NoSuccess, {folder.shownName(name)}});
        return std::nullopt;
    }
    if (journal != nullptr)
        journal->didRename();
    return Renamed{name, newName};
}

}  // namespace

std::string LowerCaseName(const std::string& name)
{
    return LowerCaseUtf8(name);
}

std::string CapitalizeFirst(const std::string& name)
{
    return FirstUpperUtf8(name);
}

std::string ReplaceInFileName(const std::string& name, const std::string& oldText, const std::string& newText)
{
    if (oldText.empty() || name.find(oldText) == std::string::npos || !IsValidUtf8(name))
        return name;

    // Scan from the left, character by character under Unicode case folding;
    // replaced text is not scanned again and matches never overlap.
    TextUnits units;
    DecodeUnits(name, TextEncoding::Utf8, units);
    FoldCharacters(units.units);
    std::vector<char32_t> old = CharactersOf(oldText);
    FoldCharacters(old);
    std::string result;
    std::size_t done = 0;   // characters of the name dealt with
    for (std::size_t at = 0; at + old.size() <= units.units.size();) {
        if (!std::equal(old.begin(), old.end(), units.units.begin() + static_cast<std::ptrdiff_t>(at))) {
            ++at;
            continue;
        }
        result.append(name, units.offsets[done], units.offsets[at] - units.offsets[done]);
        result += newText;
        at += old.size();
        done = at;
    }
    result.append(name, units.offsets[done], std::string::npos);
    return result;
}

std::string GroupBaseName(const std::string& name, const std::string& group, int counter)
{
    const std::size_t groupLength = CharacterCount(group);
    if (CharacterCount(name) >= groupLength + 2)
        return group + name.substr(ByteOffsetOfCharacter(name, groupLength));
    return group + std::to_string(counter);
}

std::optional<std::string> ChangedName(const std::string& name, std::string newName)
{
    if (newName.empty() || newName == name)
        return std::nullopt;
    return newName;
}

std::optional<Renamed> RenameTo(const Folder& folder, const std::string& name, const std::optional<std::string>& newName,
                                RunObserver& observer, UndoJournal* journal)
{
    return newName ? RenameOrReport(folder, name, *newName, observer, journal) : std::nullopt;
}

std::optional<Renamed> RenameToLowerCase(const Folder& folder, const std::string& name, RunObserver& observer,
                                         UndoJournal* journal)
{
    return RenameTo(folder, name, ChangedName(name, LowerCaseName(name)), observer, journal);
}

std::optional<Renamed> RenameFirstUpper(const Folder& folder, const std::string& name, RunObserver& observer,
                                        UndoJournal* journal)
{
    return RenameTo(folder, name, ChangedName(name, CapitalizeFirst(name)), observer, journal);
}

std::optional<Renamed> RenameReplacing(const Folder& folder, const std::string& name, const std::string& oldText,
                                       const std::string& newText, RunObserver& observer, UndoJournal* journal)
{
    return RenameTo(folder, name, ChangedName(name, ReplaceInFileName(name, oldText, newText)), observer, journal);
}

std::optional<Deleted> DeleteItem(const Folder& folder, const std::string& name, const TrashCan* trash,
                                  RunObserver& observer, UndoJournal* journal)
{
    if (journal != nullptr)
        journal->willDelete(folder, name);
    if (trash == nullptr) {
        if (!DeleteEntry(folder, name)) {
            observer.itemFailed(Message{MessageKind::NoSuccess, {folder.shownName(name)}});
            return std::nullopt;
        }
        if (journal != nullptr)
            journal->didDelete({}, {});
        return Deleted{name, {}, {}};
    }
    // A file that may not be deleted may not go to the trash either; one that
    // cannot go to the trash stays (it is never deleted for good instead).
    TrashedFile trashed;
    if (!MayDeleteEntry(folder, name) || MoveToTrash(folder, name, *trash, trashed)) {
        observer.itemFailed(Message{MessageKind::NoSuccess, {folder.shownName(name)}});
        return std::nullopt;
    }
    if (journal != nullptr)
        journal->didDelete(trashed.file, trashed.info);
    return Deleted{name, trashed.file, trashed.info};
}

std::string GroupNewName(const std::string& name, const std::string& group, int counter,
                         const std::function<bool(const std::string&)>& taken)
{
    const std::string number = std::to_string(counter);
    std::string newName = GroupBaseName(name, group, counter);
    // Two tries only; these also find the item's own file when the name is unchanged.
    if (taken(newName))
        newName += number;
    if (taken(newName))
        newName += number;
    return newName;
}

std::optional<Renamed> GroupRename(const Folder& folder, const std::string& name, const std::string& group,
                                   int counter, RunObserver& observer, UndoJournal* journal)
{
    const std::string newName = GroupNewName(name, group, counter,
                                             [&folder](const std::string& candidate) { return FileNamed(folder, candidate); });
    const bool moves = newName != name;
    if (journal != nullptr && moves)
        journal->willRename(folder, name, newName);
    if (!RenameNoReplace(folder, name, newName)) {
        observer.itemFailed(Message{MessageKind::NoSuccess, {folder.shownName(name)}});
        return std::nullopt;
    }
    if (journal != nullptr && moves)
        journal->didRename();
    observer.resultLine(folder.shownName(newName));
    if (newName == name)
        return std::nullopt;   // nothing moved
    return Renamed{name, newName};
}

std::string FileNameKey(const std::string& searchText)
{
    return FoldCaseUtf8(searchText);
}

bool FindInFileName(const std::string& name, std::string_view key, RunObserver& observer)
{
    return FindInFileName(name, name, key, observer);
}

bool FindInFileName(const std::string& name, const std::string& shownName, std::string_view key,
                    RunObserver& observer)
{
    if (key.empty() || FoldCaseUtf8(name).find(key) == std::string::npos)
        return false;
    observer.resultLine(shownName);
    return true;
}

std::string ModifiedDateText(const Folder& folder, const std::string& name, const DateTime& threshold)
{
    // A link to a file is listed with the time of the file it points to.
    EntryStatus entry = folder.status(name, true);
    if (entry.kind == EntryKind::Missing || (entry.kind == EntryKind::Other && entry.error))
        entry = folder.status(name, false);
    if (!entry.exists() || entry.error || entry.kind == EntryKind::Folder)
        return {};

    const DateTime local = ToLocalDateTime(entry.modified);
    DateTime value;
    if (const auto dos = ToDosDateTime(local)) {
        value = FromDosDateTime(*dos);
    } else {
        // Before 1980 or after 2107 there is no DOS form: the real local time, cut to
        // even seconds like the DOS form, so such a file is still listed when it is
        // later than the threshold, and shown with its true date.
        value = local;
        value.second -= value.second % 2;
        value.millisecond = 0;
    }
    if (!(value > threshold))
        return {};
    std::string text = ShortDateText(value);
    if (!value.isMidnight())
        text += " " + LongTimeText(value);
    return text;
}

std::string DateListingLine(const std::string& name, const std::string& dateText)
{
    if (dateText.empty())
        return {};
    const std::string nameColumn = CharacterCount(name) >= 17
        ? name + " "
        : FirstCharacters(name + std::string(10, ' '), 17);

    std::string dateColumn = ExtractField(dateText, " ", 1, 1);
    const std::size_t dateLength = CharacterCount(dateColumn);
    if (dateLength == 9)
        dateColumn = " " + dateColumn;
    else if (dateLength == 8)
        dateColumn = "  " + dateColumn;

    // The time is everything after the date, so a 12-hour time keeps its "AM"/"PM".
    // A one-digit hour is padded so that the clock times line up.
    const std::size_t timeStart = dateText.find(' ');
    std::string timeColumn = timeStart == std::string::npos ? std::string() : dateText.substr(timeStart + 1);
    if (CharacterCount(ExtractField(timeColumn, " ", 1, 1)) == 7)
        timeColumn = " " + timeColumn;

    return nameColumn + dateColumn + "  " + timeColumn;
}

void ListIfModifiedAfter(const Folder& folder, const std::string& name, const DateTime& threshold,
                         RunObserver& observer)
{
    const std::string line = DateListingLine(folder.shownName(name), ModifiedDateText(folder, name, threshold));
    if (!line.empty())
        observer.resultLine(line);
}

}  // namespace vantor
