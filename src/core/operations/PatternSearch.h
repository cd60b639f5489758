#pragma once
// Find in Files and Number of Line with a pattern (a whole word, a regular
// expression): the same files, lines and results as the literal searches, each
// line matched on its own.
#include <cstdint>
#include <string>

#include "operations/PatternMatching.h"
#include "operations/SearchBuffers.h"
#include "operations/UserInterface.h"
#include "platform/Folder.h"

namespace vantor {

// Find in Files: every collected line (see FindInFile) that the pattern matches,
// then the file name; returns the lines found. A line end is CR, LF or the pair
// CR LF. A missing file is skipped; an unreadable one throws InOutError; a line
// the pattern takes too many steps on throws VantorError
// (MessageKind::PatternTooComplexInFile) after the lines found before it. With
// numbersLines, each found line's number goes to resultLineNumber before it.
std::int64_t FindPatternInFile(const Folder& folder, const std::string& name, const TextPattern& pattern,
                               RunObserver& observer, SearchBuffers& buffers, bool numbersLines = false);

// Number of Line: "i: line" for every line (as read, see NumberOfLine) that the
// pattern matches, then "Search Finished" or "String Not Found". Throws
// FileOpenError, and VantorError (PatternTooComplexInFile) as above, without
// the notice.
void NumberPatternLines(const Folder& folder, const std::string& name, const TextPattern& pattern,
                        RunObserver& observer, SearchBuffers& buffers);

}  // namespace vantor
