#pragma once
// The three text searches: Find in Files, Line by Number, Number of Line.
#include <cstddef>
#include <string>

#include "operations/RunState.h"
#include "operations/UserInterface.h"

namespace vantor {

// Find in Files shows a found line of more collected bytes than this with its
// first kFindShownLineLength bytes followed by kFindCutMark; the search still
// covers the whole line.
constexpr std::size_t kFindShownLineLength = 64 * 1024;
constexpr const char* kFindCutMark = " [...]";

// Every line of the file (bare name, relative to the current folder) that holds
// LowerCaseNordic(searchText); each hit adds the line and then the file name to
// the results and raises state.RunCounter. Lines end at CR, LF or CR LF, text
// after the last line end counts as a line, and only bytes 32..125 enter a line
// (tabs, '~' and bytes from 126 up are dropped). A missing file is skipped
// silently; an unreadable one throws InOutError naming it.
void FindInFile(const std::string& fileName, const std::string& searchText,
                RunState& state, ResultLines& results);

// Line by Number and Number of Line show a line longer than kFindShownLineLength
// bytes cut in the same way; the line is still read and searched in full.
//
// "i: line" for the first non-empty line at or after state.LineNumber.
// A missing file shows "File not found" in a message box.
void LineByNumber(const std::string& fileName, RunState& state,
                  ResultLines& results, MessageBoxes& boxes);

// "i: line" for every line holding state.SearchText (A..Z lowered and stored back),
// then "Search Finished" or "String Not Found". Throws FileOpenError.
//
// All three throw OutOfMemoryError naming the file (as an absolute path) when a
// line too long to hold, or its result line, exhausts memory.
void NumberOfLine(const std::string& path, RunState& state,
                  ResultLines& results, TimedMessages& messages);

}  // namespace vantor
