#include "util/FolderSummary.h"

#include <cmath>

#include "platform/FolderListing.h"

namespace vantor {

std::int64_t FolderSizeKB(const std::string& folder)
{
    return EntryBytes(folder.empty() ? std::string(".") : folder) / 1000;
}

std::string FolderSizeText(std::int64_t kiloBytes)
{
    if (kiloBytes < 1000)
        return std::to_string(kiloBytes) + " KB";

    const bool giga = kiloBytes >= 1000000;
    const double quotient = static_cast<double>(kiloBytes) / (giga ? 1000000.0 : 1000.0);
    // nearbyint rounds an exact half to the even neighbour; the text is built by hand
    // so that the decimal separator is a point whatever the locale says.
    const auto tenths = static_cast<std::int64_t>(std::nearbyint(quotient * 10.0));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + (giga ? " GB" : " MB");
}

std::string FolderSummaryLine(std::size_t fileCount, std::int64_t kiloBytes)
{
    return std::to_string(fileCount) + " files  (" + FolderSizeText(kiloBytes) + ")";
}

}  // namespace vantor
