/*
 * Checks the key count and range, then hands the scan to the thirty-two-lane or sixteen-lane
 * kernel.
 */
#include "util/AnchorSetScan.h"

#include "util/AnchorSetKernels.h"

namespace vantor {

std::size_t FindAnyAnchored(const char* text, std::size_t from, std::size_t last, const ByteAnchor (*keys)[3],
                            std::size_t count, bool stopsAtDropped, ScanWidth width)
{
    // A count of 0 would reach the kernels' default case, which reads four keys.
    if (count == 0 || from > last || last == std::string_view::npos)
        return std::string_view::npos;
    static const bool thirtyTwo = CanScanThirtyTwo();
    if (thirtyTwo && width != ScanWidth::Sixteen)
        return scan::FindAnyAnchored32(text, from, last, keys, count, stopsAtDropped);
    return scan::FindAnyAnchoredIn<scan::Lanes16>(text, from, last, keys, count, stopsAtDropped);
}

}  // namespace vantor
