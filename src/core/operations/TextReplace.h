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

// Rewrites the file 'name' of the folder with every occurrence replaced. Nothing
// else changes: every line keeps its own line end (LF, CR LF, a lone CR...), a
// last line without one stays without one. A file without any occurrence, or
// holding a NUL byte, is not touched. The file is read in blocks, so its size
// does not matter. Returns true when the file was rewritten. Throws InOutError /
// FileCreateError, and OutOfMemoryError (full path) when memory runs out.
//
// A symbolic link is followed: the file it points to is rewritten in its own
// folder and the link stays. The file stays what it was (owner, group, mode,
// extended attributes, hard links) as FileRewrite describes.
bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive);

}  // namespace vantor
