#pragma once
// What the Undo button and the undo's outcome say about runs of the history.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "undo/Undo.h"

// "12 names changed to lower case": what a run of the option with this id did,
// 'changes' times.
QString UndoDescription(const std::string& optionId, std::int64_t changes);
// The Undo button's hint: "Undo: " and the description of the run it would undo.
QString UndoHint(const std::string& optionId, std::int64_t changes);
// "Undone: 12 names changed to lower case": the message after an undo.
QString UndoneNotice(const std::string& optionId, std::int64_t changes);
// The Undo button's hint with nothing to undo.
QString NothingToUndo();
// "Not undone: <name> (changed since)".
QString NotUndoneText(const vantor::NotUndone& item);
// The refusals of one undo, a line each, at most kMostNotUndoneListed of them and
// then how many more: a box of thousands of lines would reach past the screen
// and hide its own button.
constexpr int kMostNotUndoneListed = 20;
QString NotUndoneReport(const std::vector<vantor::NotUndone>& items);
// The question after an undo that left changes of a run that keeps previous
// contents: the run stays in the history unless the user drops it.
QString DropKeptRunQuestion();
