// Searching case units: the part of the locale's case rules that makes no OS call.
#include "platform/TextCase.h"

#include <algorithm>

namespace vantor {

std::size_t FindCaseUnits(const CaseUnits& haystack, const std::vector<char32_t>& needle,
                          std::size_t from)
{
    // from is known to lie inside before the subtraction, so the unsigned difference cannot wrap.
    if (needle.empty() || from >= haystack.units.size()
        || haystack.units.size() - from < needle.size())
        return kNoMatch;
    const auto begin = haystack.units.begin();
    const auto found = std::search(begin + static_cast<std::ptrdiff_t>(from), haystack.units.end(),
                                   needle.begin(), needle.end());
    return found == haystack.units.end() ? kNoMatch : static_cast<std::size_t>(found - begin);
}

CaseMatch FindIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (needle.empty() || from >= haystack.size())
        return {kNoMatch, 0};
    // Both texts are compared as units, and the unit index is then mapped back to bytes, so the
    // match may differ from needle in byte length.
    CaseUnits needleUnits;
    ToCaseUnits(needle, needleUnits);
    CaseUnits text;
    ToCaseUnits(haystack.substr(from), text);
    const std::size_t unit = FindCaseUnits(text, needleUnits.units);
    if (unit == kNoMatch)
        return {kNoMatch, 0};
    const std::size_t start = text.offsets[unit];
    // offsets has one entry more than units, which keeps this index valid for a match at the very
    // end.
    const std::size_t stop = text.offsets[unit + needleUnits.units.size()];
    // The offsets count from the cut: from 5 and start 2 give 7.
    return {from + start, stop - start};
}

}  // namespace vantor
