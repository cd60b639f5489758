// The scan of several keys with thirty-two lanes. The build compiles this file
// alone with AVX2 on x86-64; the program calls it only where the processor has it.
#include "util/AnchorSetKernels.h"

namespace vantor::scan {

#if defined(__AVX2__)
using WideKeys = Lanes32;
#else
using WideKeys = Lanes16;
#endif

std::size_t FindAnyAnchored32(const char* text, std::size_t from, std::size_t last, const ByteAnchor (*keys)[3],
                              std::size_t count, bool stopsAtDropped)
{
    return FindAnyAnchoredIn<WideKeys>(text, from, last, keys, count, stopsAtDropped);
}

}  // namespace vantor::scan
