#pragma once
// Found lines as the results show them: a line longer than the shown length is
// cut at a character's start and marked, since a viewer cannot lay out megabytes
// of one line in reasonable time.
#include <cstddef>
#include <string_view>

#include "operations/TextSearch.h"
#include "operations/UserInterface.h"

namespace vantor {

// Only this much of a line (or the key's length, if longer) is held at a time;
// a longer found line is shown cut.
constexpr std::size_t kShownLineLength = kFindShownLineLength;
constexpr std::string_view kCutMark = kFindCutMark;

// Cuts [text, text + length) to at most 'limit' bytes without splitting a UTF-8
// character.
std::string_view CutAtCharacter(const char* text, std::size_t length, std::size_t limit);

// Adds "number: line" to the result lines, the line cut as above.
void AddNumberedLine(RunObserver& observer, long long number, std::string_view line);

}  // namespace vantor
