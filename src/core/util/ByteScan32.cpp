// The scans with thirty-two lanes. The build compiles this file alone with AVX2
// on x86-64; the program calls these only where the processor has it.
#include "util/ByteScanKernels.h"

namespace vantor::scan {

#if defined(__AVX2__)
const bool kThirtyTwoBuilt = true;
using Wide = Lanes32;
#else
const bool kThirtyTwoBuilt = false;
using Wide = Lanes16;
#endif

std::size_t FindAnchored32(const char* text, std::size_t from, std::size_t last, const ByteAnchor (&anchors)[3])
{
    return FindAnchoredIn<Wide>(text, from, last, anchors);
}

bool HoldsDroppedByte32(const char* text, std::size_t n)
{
    return HoldsDroppedByteIn<Wide>(text, n);
}

std::size_t CountLineEnds32(const char* text, std::size_t n)
{
    return CountLineEndsIn<Wide>(text, n);
}

std::size_t LineEndsUnlessDropped32(const char* text, std::size_t n)
{
    return LineEndsUnlessDroppedIn<Wide>(text, n);
}

std::size_t AsciiRunOf6432(const char* text, std::size_t n)
{
    return AsciiRunOf64In<Wide>(text, n);
}

std::size_t PlainAsciiRunOf6432(const char* text, std::size_t n)
{
    return PlainAsciiRunOf64In<Wide>(text, n);
}

}  // namespace vantor::scan
