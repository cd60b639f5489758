#include "operations/NameOperations.h"

#include <sys/stat.h>

#include "platform/FileOps.h"
#include "platform/LocalTime.h"
#include "platform/TextCase.h"
#include "util/ExtractField.h"
#include "util/TextRoutines.h"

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

// A file, not a folder (nor a link to one), of that name exists. Any other entry
// (a file, a link, a dangling link) makes the name taken.
bool FileExists(const std::string& name)
{
    struct stat entry {};
    if (lstat(name.c_str(), &entry) != 0)
        return false;
    if (S_ISLNK(entry.st_mode)) {
        struct stat target {};
        return !(stat(name.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
    }
    return !S_ISDIR(entry.st_mode);
}

void RenameOrReport(const std::string& name, const std::string& newName, MessageBoxes& boxes)
{
    if (!RenameNoReplace(name, newName))
        boxes.showMessage("No success: " + name);
}

}  // namespace

std::string LowerCaseName(const std::string& name)
{
    return LowerAscii(name);
}

std::string CapitalizeFirst(const std::string& name)
{
    std::string result = LowerAscii(name);
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z')
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    return result;
}

std::string ReplaceInFileName(const std::string& name, const RunState& state)
{
    const std::string& oldText = state.OldText;
    if (oldText.empty() || name.find(oldText) == std::string::npos)
        return name;

    // Scan from the left; replaced text is not scanned again and matches never overlap.
    std::string result;
    std::size_t position = 0;
    while (position < name.size()) {
        const CaseMatch match = FindIgnoringCase(name, oldText, position);
        if (match.offset == kNoMatch || match.length == 0)
            break;
        result.append(name, position, match.offset - position);
        result += state.NewText;
        position = match.offset + match.length;
    }
    if (position < name.size())
        result.append(name, position, std::string::npos);
    return result;
}

std::string GroupBaseName(const std::string& name, const std::string& group, int counter)
{
    const std::size_t groupLength = CharacterCount(group);
    if (CharacterCount(name) >= groupLength + 2)
        return group + name.substr(ByteOffsetOfCharacter(name, groupLength));
    return group + std::to_string(counter);
}

void RenameToLowerCase(const std::string& name, MessageBoxes& boxes)
{
    const std::string newName = LowerCaseName(name);
    if (newName != name)
        RenameOrReport(name, newName, boxes);
}

void RenameFirstUpper(const std::string& name, MessageBoxes& boxes)
{
    const std::string newName = CapitalizeFirst(name);
    if (newName != name)
        RenameOrReport(name, newName, boxes);
}

void RenameReplacing(const std::string& name, const RunState& state, MessageBoxes& boxes)
{
    const std::string newName = ReplaceInFileName(name, state);
    if (!newName.empty() && newName != name)
        RenameOrReport(name, newName, boxes);
}

void DeleteItem(const std::string& name, MessageBoxes& boxes)
{
    if (!DeleteEntry(name))
        boxes.showMessage("No success: " + name);
}

void GroupRename(const std::string& name, RunState& state, ResultLines& results, MessageBoxes& boxes)
{
    const std::string counter = std::to_string(state.RunCounter);
    std::string newName = GroupBaseName(name, state.SearchText, state.RunCounter);
    // Two tries only; these also find the item's own file when the name is unchanged.
    if (FileExists(newName))
        newName += counter;
    if (FileExists(newName))
        newName += counter;
    if (RenameNoReplace(name, newName))
        results.addLine(newName);
    else
        boxes.showMessage("No success: " + name);
    ++state.RunCounter;
}

void FindInFileName(const std::string& name, RunState& state, ResultLines& results)
{
    state.SearchText = LowerAscii(state.SearchText);
    if (!state.SearchText.empty() && LowerAscii(name).find(state.SearchText) != std::string::npos) {
        results.addLine(name);
        ++state.RunCounter;
    }
}

std::string ModifiedDateText(const std::string& name, const RunState& state)
{
    // A link to a file is listed with the time of the file it points to.
    struct stat entry {};
    if (stat(name.c_str(), &entry) != 0 && lstat(name.c_str(), &entry) != 0)
        return {};
    if (S_ISDIR(entry.st_mode))
        return {};

    const DateTime local = ToLocalDateTime(entry.st_mtime);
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
    if (!(value > state.Threshold))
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

    std::string timeColumn = ExtractField(dateText, " ", 2, 1);
    if (CharacterCount(timeColumn) == 7)
        timeColumn = " " + timeColumn;

    return nameColumn + dateColumn + "  " + timeColumn;
}

void ListIfModifiedAfter(const std::string& name, const RunState& state, ResultLines& results)
{
    const std::string line = DateListingLine(name, ModifiedDateText(name, state));
    if (!line.empty())
        results.addLine(line);
}

}  // namespace vantor
