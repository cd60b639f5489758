#pragma once
// Replace String: replacing a text in every line of a file, written back safely.
#include <string>
#include <string_view>

#include "platform/Folder.h"

namespace vantor {

// Every occurrence of oldText in line, left to right without overlap, replaced by
// newText. caseInsensitive compares under the locale's upper case; an empty
// oldText matches nothing. 'replaced' is set when at least one occurrence was found.
std::string ReplaceInLine(std::string_view line, std::string_view oldText,
                          std::string_view newText, bool caseInsensitive, bool* replaced = nullptr);

// Rewrites the file 'name' of the folder with every line
// replaced and ended by CR LF, through a temporary file and an atomic rename.
// A file without any occurrence, or holding a NUL byte, is not touched.
// Returns true when the file was rewritten. Throws InOutError / FileCreateError,
// and OutOfMemoryError (full path) when the file does not fit in memory.
//
// Lines end at LF, CR LF or a lone CR. A symbolic link is followed: the file it
// points to is replaced in its own folder and the link stays. The new file gets
// the old one's permission bits, and its owner and group where the process may
// set them. A file with several hard links is replaced under this name only: the
// other names keep the old content.
bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive);

}  // namespace vantor
