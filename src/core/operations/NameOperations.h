#pragma once
// Name and date operations applied to one item of the listed folder.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "operations/Changes.h"
#include "operations/UserInterface.h"
#include "platform/Folder.h"
#include "platform/LocalTime.h"
#include "platform/Trash.h"

namespace vantor {

class UndoJournal;

// The name rules. Names are UTF-8 and mapped by Unicode rules (ÉCOLE -> école);
// a name that is not valid UTF-8 is returned as it is.
std::string LowerCaseName(const std::string& name);
// Lower case with the first character in title case.
std::string CapitalizeFirst(const std::string& name);
// Every occurrence of oldText (ignoring case by Unicode case folding) replaced by
// newText, left to right; nothing unless oldText occurs exactly once at least.
std::string ReplaceInFileName(const std::string& name, const std::string& oldText,
                              const std::string& newText);
// The group name rule before the existence tests (G + rest, or G + n).
std::string GroupBaseName(const std::string& name, const std::string& group, int counter);
// The name GroupRename gives: the base name, with the running number added once
// or twice while 'taken' says a file has that name (the item's own included).
std::string GroupNewName(const std::string& name, const std::string& group, int counter,
                         const std::function<bool(const std::string&)>& taken);

// The new name a rule gave a name, or nullopt when the name stays (the rule gave
// an empty name or the same one). The preview of a run and the run itself both
// go through it.
std::optional<std::string> ChangedName(const std::string& name, std::string newName);

// The per-item steps of the walk. A failed rename or delete is the item failure
// "No success: " + name. Each returns what it changed, if anything.
// The changing operations write each change to the run's undo journal, when one
// is given, before making it.
// Gives the item the new name a rule gave it (see ChangedName); nullopt: it stays.
std::optional<Renamed> RenameTo(const Folder& folder, const std::string& name, const std::optional<std::string>& newName,
                                RunObserver& observer, UndoJournal* journal = nullptr);
std::optional<Renamed> RenameToLowerCase(const Folder& folder, const std::string& name, RunObserver& observer,
                                         UndoJournal* journal = nullptr);
std::optional<Renamed> RenameFirstUpper(const Folder& folder, const std::string& name, RunObserver& observer,
                                        UndoJournal* journal = nullptr);
std::optional<Renamed> RenameReplacing(const Folder& folder, const std::string& name, const std::string& oldText,
                                       const std::string& newText, RunObserver& observer,
                                       UndoJournal* journal = nullptr);
// Deletes to the trash when one is given (the item fails if it cannot go there),
// else for good.
std::optional<Deleted> DeleteItem(const Folder& folder, const std::string& name, const TrashCan* trash,
                                  RunObserver& observer, UndoJournal* journal = nullptr);
// Gives the item the group's name with 'counter' as its running number, and adds
// the new name to the result lines.
std::optional<Renamed> GroupRename(const Folder& folder, const std::string& name, const std::string& group,
                                   int counter, RunObserver& observer, UndoJournal* journal = nullptr);

// The search text as Find in File Names compares it (Unicode case folding; a
// name's bytes that are not UTF-8 are compared as they are).
std::string FileNameKey(const std::string& searchText);
// Adds the name to the result lines when it holds key; true then.
bool FindInFileName(const std::string& name, std::string_view key, RunObserver& observer);
// The same for a file of a tree: the name is matched, its path shown.
bool FindInFileName(const std::string& name, const std::string& shownName, std::string_view key,
                    RunObserver& observer);

// The date text of a file modified strictly after threshold, else empty.
std::string ModifiedDateText(const Folder& folder, const std::string& name, const DateTime& threshold);
// The listing line for a name and its date text; empty when the text is empty.
std::string DateListingLine(const std::string& name, const std::string& dateText);
void ListIfModifiedAfter(const Folder& folder, const std::string& name, const DateTime& threshold,
                         RunObserver& observer);

}  // namespace vantor
