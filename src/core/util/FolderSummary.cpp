#include "util/FolderSummary.h"

#include <cmath>

namespace vantor {

ShownSize ShownSizeOf(std::int64_t kiloBytes)
{
    if (kiloBytes < 1000)
        return {ShownSize::Unit::KB, kiloBytes, 0};

    const bool giga = kiloBytes >= 1000000;
    const double quotient = static_cast<double>(kiloBytes) / (giga ? 1000000.0 : 1000.0);
    // nearbyint rounds an exact half to the even neighbour.
    const auto tenths = static_cast<std::int64_t>(std::nearbyint(quotient * 10.0));
    return {giga ? ShownSize::Unit::GB : ShownSize::Unit::MB, tenths / 10, static_cast<int>(tenths % 10)};
}

std::string FolderSizeText(std::int64_t kiloBytes)
{
    // The English text, built by hand so that the decimal separator is a point
    // whatever the C library's locale says; the windows word it in the user's locale.
    const ShownSize size = ShownSizeOf(kiloBytes);
    switch (size.unit) {
    case ShownSize::Unit::KB: return std::to_string(size.whole) + " KB";
    case ShownSize::Unit::MB: return std::to_string(size.whole) + "." + std::to_string(size.tenths) + " MB";
    case ShownSize::Unit::GB: break;
    }
    return std::to_string(size.whole) + "." + std::to_string(size.tenths) + " GB";
}

std::string FolderSummaryLine(std::size_t fileCount, std::int64_t kiloBytes)
{
    return std::to_string(fileCount) + " files  (" + FolderSizeText(kiloBytes) + ")";
}

}  // namespace vantor
