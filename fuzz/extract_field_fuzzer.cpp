// ExtractField against a step-by-step reference of its rule, on fuzzed text,
// separator, index and count.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "util/ExtractField.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

// The rule as written: cut the text from the front, field by field.
std::string Reference(std::string text, const std::string& separator, int index, int count)
{
    std::string result;
    // An empty separator counts as absent: find would report it at 0 every time, and the loops
    // would spin through index and count without consuming text.
    const auto holds = [&] { return !separator.empty() && text.find(separator) != std::string::npos; };
    // With "a,b,c", separator ",", index 2 and count 1, this drops "a,", the loop below takes
    // "b,", and the final trim leaves "b". If the separators run out first, index stays above 1
    // and the result is empty, as it is for an index below 1.
    while (index > 1 && holds()) {
        text.erase(0, text.find(separator) + separator.size());
        --index;
    }
    if (index == 1) {
        while (count > 0 && holds()) {
            const std::size_t at = text.find(separator);
            result += text.substr(0, at) + separator;
            text.erase(0, at + separator.size());
            --count;
        }
        // Count left over means no separator remains, so the rest of the text is the last field.
        if (count > 0)
            result += text;
    }
    // Just one separator goes: "a,," with index 1 and count 5 gives "a,".
    if (!result.empty() && !separator.empty() && result.size() >= separator.size()
        && result.compare(result.size() - separator.size(), separator.size(), separator) == 0)
        result.erase(result.size() - separator.size());
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Mostly small numbers, where the fields are; now and then any int.
    const bool wide = input.ConsumeBool();
    const int index = wide ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange<int>(-2, 12);
    const int count = wide ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange<int>(-2, 12);
    // The separator takes at most 8 bytes and the text whatever is left, so the text has to be
    // consumed last.
    const std::string separator = input.ConsumeRandomLengthString(8);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string result = ExtractField(text, separator, index, count);
    const std::string expected = Reference(text, separator, index, count);
    // Tested with a plain if, so the long report is built only on a mismatch.
    if (result != expected)
        Fail("ExtractField differs from the reference",
             "text '" + Escape(text) + "' separator '" + Escape(separator) + "' index " + std::to_string(index)
                 + " count " + std::to_string(count) + ": got '" + Escape(result) + "', expected '"
                 + Escape(expected) + "'");
    Check(result.size() <= text.size(), "a field longer than the text");
    return 0;
}
