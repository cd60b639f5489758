#pragma once
// The three text searches: Find in Files, Line by Number, Number of Line.
#include <string>

#include "operations/RunState.h"
#include "operations/UserInterface.h"

namespace vantor {

// Every line of the file (bare name, relative to the current folder) that holds
// LowerCaseNordic(searchText); each hit adds the line and then the file name to
// the results and raises state.RunCounter. A missing file is skipped silently;
// an unreadable one throws InOutError.
void FindInFile(const std::string& fileName, const std::string& searchText,
                RunState& state, ResultLines& results);

// "i: line" for the first non-empty line at or after state.LineNumber.
// A missing file shows "File not found" in a message box.
void LineByNumber(const std::string& fileName, RunState& state,
                  ResultLines& results, MessageBoxes& boxes);

// "i: line" for every line holding state.SearchText (A..Z lowered and stored back),
// then "Search Finished" or "String Not Found". Throws FileOpenError.
void NumberOfLine(const std::string& path, RunState& state,
                  ResultLines& results, TimedMessages& messages);

}  // namespace vantor
