#pragma once
// The folder size and the summary line shared by the main window and the copy window.
#include <cstdint>
#include <string>

namespace vantor {

// Total size in thousands of bytes of every entry of the folder (hidden files too,
// not descending), each entry's full 64-bit size; 0 for a missing folder.
std::int64_t FolderSizeKB(const std::string& folder);

// "999 KB", "1.2 MB" (halves to even), "1.0 GB".
std::string FolderSizeText(std::int64_t kiloBytes);
// count + " files  (" + size text + ")".
std::string FolderSummaryLine(std::size_t fileCount, std::int64_t kiloBytes);

}  // namespace vantor
