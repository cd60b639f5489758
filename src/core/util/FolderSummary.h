#pragma once
// How a folder's size is shown, and the summary line shared by the main window
// and the copy window (the size itself: FolderSizeKB, platform/FolderListing.h).
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

// A folder size as it is shown: whole thousands of bytes below 1000 KB, else
// megabytes or gigabytes to one decimal (halves to even).
struct ShownSize {
    enum class Unit { KB, MB, GB };
    Unit unit = Unit::KB;
    std::int64_t whole = 0;   // the number before the decimal separator
    int tenths = 0;           // the decimal (MB and GB only)
};
ShownSize ShownSizeOf(std::int64_t kiloBytes);

// "999 KB", "1.2 MB" (halves to even), "1.0 GB".
std::string FolderSizeText(std::int64_t kiloBytes);
// count + " files  (" + size text + ")".
std::string FolderSummaryLine(std::size_t fileCount, std::int64_t kiloBytes);

}  // namespace vantor
