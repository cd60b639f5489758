#pragma once
// Name and date operations applied to one item (a bare name in the current folder).
#include <string>

#include "operations/RunState.h"
#include "operations/UserInterface.h"

namespace vantor {

// The name rules.
std::string LowerCaseName(const std::string& name);             // A..Z lowered
std::string CapitalizeFirst(const std::string& name);
std::string ReplaceInFileName(const std::string& name, const RunState& state);
// The group name rule before the existence tests (G + rest, or G + n).
std::string GroupBaseName(const std::string& name, const std::string& group, int counter);

// The per-item steps of the walk. A failed rename or delete shows
// "No success: " + name in a message box.
void RenameToLowerCase(const std::string& name, MessageBoxes& boxes);
void RenameFirstUpper(const std::string& name, MessageBoxes& boxes);
void RenameReplacing(const std::string& name, const RunState& state, MessageBoxes& boxes);
void DeleteItem(const std::string& name, MessageBoxes& boxes);
void GroupRename(const std::string& name, RunState& state, ResultLines& results, MessageBoxes& boxes);
void FindInFileName(const std::string& name, RunState& state, ResultLines& results);

// The date text of a file modified strictly after state.Threshold, else empty.
std::string ModifiedDateText(const std::string& name, const RunState& state);
// The listing line for a name and its date text; empty when the text is empty.
std::string DateListingLine(const std::string& name, const std::string& dateText);
void ListIfModifiedAfter(const std::string& name, const RunState& state, ResultLines& results);

}  // namespace vantor
