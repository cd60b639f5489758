#pragma once
// Replace String: replacing a text in every line of a file, written back safely.
#include <string>
#include <string_view>

namespace vantor {

// Every occurrence of oldText in line, left to right without overlap, replaced by
// newText. caseInsensitive compares under the locale's upper case; an empty
// oldText matches nothing. 'replaced' is set when at least one occurrence was found.
std::string ReplaceInLine(std::string_view line, std::string_view oldText,
                          std::string_view newText, bool caseInsensitive, bool* replaced = nullptr);

// Rewrites the file (bare name, relative to the current folder) with every line
// replaced and ended by CR LF, through a temporary file and an atomic rename.
// A file without any occurrence, or holding a NUL byte, is not touched.
// Returns true when the file was rewritten. Throws InOutError / FileCreateError.
bool ReplaceInFile(const std::string& fileName, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive);

}  // namespace vantor
