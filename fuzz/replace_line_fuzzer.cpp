// The line replacement of Replace String on fuzzed lines and texts.
// Case box off: the result must equal a plain std::string::find replacement.
// Case box on: never a crash, "nothing replaced" gives the line back, and for
// ASCII-only input the result equals a replacement that compares under toupper.
#include <cctype>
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

struct Replaced {
    std::string text;
    bool any = false;
};

// Left to right, without overlap; 'fold' maps each byte before comparing.
template <typename Fold>
Replaced Reference(const std::string& line, const std::string& oldText, const std::string& newText, Fold fold)
{
    Replaced out;
    if (oldText.empty()) {
        out.text = line;
        return out;
    }
    std::string foldedLine = line, foldedOld = oldText;
    for (char& c : foldedLine)
        c = fold(c);
    for (char& c : foldedOld)
        c = fold(c);
    std::size_t done = 0;
    for (std::size_t hit; (hit = foldedLine.find(foldedOld, done)) != std::string::npos;) {
        out.text.append(line, done, hit - done).append(newText);
        done = hit + oldText.size();
        out.any = true;
    }
    out.text.append(line, done, std::string::npos);
    return out;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    return true;
}

std::string Shown(const std::string& line, const std::string& oldText, const std::string& newText)
{
    return "line '" + Escape(line) + "' old '" + Escape(oldText) + "' new '" + Escape(newText) + "'";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Case-blind comparison follows the locale's character set, as in the program.
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string oldText = input.ConsumeRandomLengthString(64);
    const std::string newText = input.ConsumeRandomLengthString(64);
    const std::string line = input.ConsumeRemainingBytesAsString();

    bool replaced = false;
    const std::string exact = ReplaceInLine(line, oldText, newText, false, &replaced);
    const Replaced expected = Reference(line, oldText, newText, [](char c) { return c; });
    if (exact != expected.text || replaced != expected.any)
        Fail("ReplaceInLine differs from the find-based reference",
             Shown(line, oldText, newText) + " got '" + Escape(exact) + "' expected '" + Escape(expected.text) + "'");

    bool replacedIgnoringCase = true;
    const std::string blind = ReplaceInLine(line, oldText, newText, true, &replacedIgnoringCase);
    if (!replacedIgnoringCase && blind != line)
        Fail("case-blind ReplaceInLine changed a line without a match", Shown(line, oldText, newText));
    if (IsAscii(line) && IsAscii(oldText)) {
        const Replaced upper = Reference(line, oldText, newText, [](char c) {
            return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        });
        if (blind != upper.text || replacedIgnoringCase != upper.any)
            Fail("case-blind ReplaceInLine differs from the toupper reference",
                 Shown(line, oldText, newText) + " got '" + Escape(blind) + "' expected '" + Escape(upper.text) + "'");
    }
    return 0;
}
