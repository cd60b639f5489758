#include "util/ExtractField.h"

namespace vantor {

std::string ExtractField(const std::string& text, const std::string& separator, int index, int count)
{
    // An empty separator never occurs in the text, so the whole text is one field.
    const auto findSeparator = [&separator](const std::string& in, std::size_t from) {
        return separator.empty() ? std::string::npos : in.find(separator, from);
    };

    std::string result;
    std::size_t start = 0;   // what is left of the text begins here

    while (index > 1) {
        const std::size_t found = findSeparator(text, start);
        if (found == std::string::npos)
            break;
        start = found + separator.size();
        --index;
    }

    if (index == 1) {
        while (count > 0) {
            const std::size_t found = findSeparator(text, start);
            if (found == std::string::npos)
                break;
            result.append(text, start, found - start);
            result += separator;
            start = found + separator.size();
            --count;
        }
        if (count > 0)
            result.append(text, start, std::string::npos);
    }

    // Only one trailing separator goes: "a,," with count 5 keeps "a,".
    if (!separator.empty() && result.size() >= separator.size()
        && result.compare(result.size() - separator.size(), separator.size(), separator) == 0)
        result.resize(result.size() - separator.size());
    return result;
}

}  // namespace vantor
