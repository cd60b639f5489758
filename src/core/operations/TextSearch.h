#pragma once
// The three text searches: Find in Files, Line by Number, Number of Line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "operations/SearchBuffers.h"
#include "operations/UserInterface.h"
#include "platform/Folder.h"

namespace vantor {

// Find in Files shows a found line of more collected bytes (UTF-8) than this with
// its first kFindShownLineLength bytes (cut at a character's start) followed by
// kFindCutMark; the search still covers the whole line.
constexpr std::size_t kFindShownLineLength = 64 * 1024;
constexpr const char* kFindCutMark = " [...]";

// All three searches read a file in its own encoding (UTF-8, UTF-16 or
// Windows-1252, decided per file by DetectEncoding), compare characters by their
// case folding, and show lines in UTF-8, invalid sequences as U+FFFD.

// Every line of the file 'name' in 'folder' that holds key (as SearchKey
// gives it); each hit adds the line and then the file name to the result lines.
// Returns the number of lines found. Lines end at CR, LF or CR LF, text after the
// last line end counts as a line, and every printable character enters a line
// (control characters, tabs among them, DEL and U+0080..U+009F are dropped). A missing file is skipped silently; an
// unreadable one throws InOutError naming it.
std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer);
// With numbersLines, each found line's number (counted as Number of Line counts)
// goes to resultLineNumber before the line.
std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer, SearchBuffers& buffers, bool numbersLines = false);
// The same over a file already opened for reading, 'name' in 'folder' naming it
// (the searches of a tree run open theirs in one step through the run's folder):
// a folder or special file there holds no lines.
std::int64_t FindInOpenedFile(File& file, const Folder& folder, const std::string& name, std::string_view key,
                              RunObserver& observer, SearchBuffers& buffers, bool numbersLines);

// Line by Number and Number of Line show a line longer than kFindShownLineLength
// bytes cut in the same way; the line is still read and searched in full.
//
// "i: line" for the first non-empty line at or after lineNumber.
// A missing file is an item failure "File not found".
void LineByNumber(const Folder& folder, const std::string& name, std::int32_t lineNumber,
                  RunObserver& observer);

// "i: line" for every line holding key (as SearchKey gives it), then the
// notice "Search Finished" or "String Not Found". Throws FileOpenError.
//
// All three throw OutOfMemoryError naming the file by its full path when a line
// too long to hold, or its result line, exhausts memory.
void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer);
void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer, SearchBuffers& buffers);
// The same over a file already opened for reading, 'name' in 'folder' naming it.
void NumberLinesOfOpenedFile(File& file, const Folder& folder, const std::string& name, std::string_view key,
                             RunObserver& observer, SearchBuffers& buffers);

}  // namespace vantor
