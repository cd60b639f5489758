/*
 * Formats a found line as number and text, cutting a long one between UTF-8 characters.
 */
#include "operations/ShownLines.h"

#include <string>

namespace vantor {

std::string_view CutAtCharacter(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit)
        return {text, length};
    std::size_t cut = limit;
    // Steps back over continuation bytes (10xxxxxx): "aé" with limit 2 has 0xA9 at text[2], so the
    // cut moves to 1, leaving "a".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    return {text, cut};
}

void AddNumberedLine(RunObserver& observer, long long number, std::string_view line)
{
    std::string text = std::to_string(number);
    text.append(": ");
    if (line.size() > kShownLineLength)
        text.append(CutAtCharacter(line.data(), line.size(), kShownLineLength)).append(kCutMark);
    else
        text.append(line);
    observer.resultLine(text);
}

}  // namespace vantor
