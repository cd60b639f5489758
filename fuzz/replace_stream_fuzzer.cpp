// Replace String over a text cut into fuzzed pieces: the result must not depend
// on where the pieces end, and must equal the text split into lines (each line
// end byte kept as it is) with ReplaceInLine applied to each line.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "operations/TextReplace.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

std::string Reference(std::string_view text, const std::string& oldText, const std::string& newText,
                      bool caseInsensitive)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (oldText.find_first_of("\r\n") == std::string::npos)
            out += ReplaceInLine(line, oldText, newText, caseInsensitive);
        else
            out += line;
        if (end == std::string_view::npos)
            return out;
        out += text[end];
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool caseInsensitive = input.ConsumeBool();
    const std::string oldText = input.ConsumeRandomLengthString(16);
    const std::string newText = input.ConsumeRandomLengthString(16);
    const std::size_t seed = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    ReplacingStream stream(oldText, newText, caseInsensitive);
    std::string out;
    // Pieces of 1 to 'seed' bytes, in a pattern the seed decides.
    std::size_t at = 0, step = seed;
    while (at < text.size()) {
        const std::size_t length = std::min(text.size() - at, 1 + step % seed);
        stream.feed(std::string_view(text).substr(at, length), out);
        at += length;
        step = step * 31 + 7;
    }
    stream.finish(out);

    const std::string expected = Reference(text, oldText, newText, caseInsensitive);
    Check(out == expected, "the pieced replacement differs from the line-by-line one",
          "text '" + Escape(text) + "' old '" + Escape(oldText) + "' new '" + Escape(newText) + "' -> '"
              + Escape(out) + "' expected '" + Escape(expected) + "'");
    return 0;
}
