/*
 * Sends each scan to the thirty-two-lane or the sixteen-lane copy of its kernel. The processor is
 * asked on the first scan and the answer kept. A caller's width can only lower the choice:
 * ThirtyTwo without AVX2 still runs sixteen lanes.
 */
#include "util/ByteScan.h"

#include "util/ByteScanKernels.h"

namespace vantor {

namespace {

bool UseThirtyTwo(ScanWidth width)
{
    static const bool available = CanScanThirtyTwo();
    return available && width != ScanWidth::Sixteen;
}

}  // namespace

bool CanScanThirtyTwo()
{
#if defined(__x86_64__) || defined(__i386__)
    // Both must hold: built without AVX2, the thirty-two-lane file runs sixteen lanes itself.
    return scan::kThirtyTwoBuilt && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::size_t FindAnchored(const char* text, std::size_t from, std::size_t last, const ByteAnchor (&anchors)[3],
                         ScanWidth width)
{
    // With last == npos the kernel's test p <= last could never fail, so its loop would have no
    // end.
    if (from > last || last == std::string_view::npos)
        return std::string_view::npos;
    if (UseThirtyTwo(width))
        return scan::FindAnchored32(text, from, last, anchors);
    return scan::FindAnchoredIn<scan::Lanes16>(text, from, last, anchors);
}

bool HoldsDroppedByte(const char* text, std::size_t n, ScanWidth width)
{
    if (UseThirtyTwo(width))
        return scan::HoldsDroppedByte32(text, n);
    return scan::HoldsDroppedByteIn<scan::Lanes16>(text, n);
}

std::size_t CountLineEnds(const char* text, std::size_t n, ScanWidth width)
{
    if (UseThirtyTwo(width))
        return scan::CountLineEnds32(text, n);
    return scan::CountLineEndsIn<scan::Lanes16>(text, n);
}

std::size_t LineEndsUnlessDropped(const char* text, std::size_t n, ScanWidth width)
{
    if (UseThirtyTwo(width))
        return scan::LineEndsUnlessDropped32(text, n);
    return scan::LineEndsUnlessDroppedIn<scan::Lanes16>(text, n);
}

std::size_t AsciiRunOf64(const char* text, std::size_t n, ScanWidth width)
{
    if (UseThirtyTwo(width))
        return scan::AsciiRunOf6432(text, n);
    return scan::AsciiRunOf64In<scan::Lanes16>(text, n);
}

std::size_t PlainAsciiRunOf64(const char* text, std::size_t n, ScanWidth width)
{
    if (UseThirtyTwo(width))
        return scan::PlainAsciiRunOf6432(text, n);
    return scan::PlainAsciiRunOf64In<scan::Lanes16>(text, n);
}

bool IsAscii(const char* text, std::size_t n)
{
    // The run ends at a multiple of 64, so this loop tests what is left: for 100 ASCII bytes it
    // starts at 64 and checks up to 99.
    for (std::size_t i = AsciiRunOf64(text, n); i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace vantor
