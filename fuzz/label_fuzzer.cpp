// The file label: MatchesLabel and MatchesPattern against a plain backtracking
// matcher of the wildcard rules ("*" any run, "?" one byte, ASCII case ignored,
// a trailing ".*" also matching names without that dot; ";" separates patterns,
// blanks around them go, empty patterns match nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "platform/FolderListing.h"

using namespace vantor;
using namespace vantor::fuzz;

namespace {

// Works on ASCII alone, whatever the locale: 'A' (65) becomes 'a' (97), and bytes beyond ASCII
// stay as they are.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Recursive matcher; 'known' remembers failed (name, pattern) positions so that
// many stars stay polynomial.
class Matcher {
public:
    // Both positions can stand one past the end, hence the + 1 in each dimension. Only views are
    // kept, so the caller's strings must outlive the matcher.
    Matcher(std::string_view name, std::string_view pattern)
        : name_(name), pattern_(pattern), failed_((name.size() + 1) * (pattern.size() + 1), false)
    {
    }

    bool match(std::size_t n = 0, std::size_t p = 0)
    {
        // One row per name position: for name "ab" and pattern "*b" a row has 3 cells, so n 1, p 1
        // is cell 4.
        const std::size_t at = n * (pattern_.size() + 1) + p;
        if (failed_[at])
            return false;
        bool result;
        if (p == pattern_.size())
            result = n == name_.size();
        else if (pattern_[p] == '*')
            result = match(n, p + 1) || (n < name_.size() && match(n + 1, p));
        else
            result = n < name_.size() && (pattern_[p] == '?' || Fold(pattern_[p]) == Fold(name_[n]))
                     && match(n + 1, p + 1);
        failed_[at] = !result;
        return result;
    }

private:
    std::string_view name_;
    std::string_view pattern_;
    std::vector<bool> failed_;
};

bool ReferencePattern(std::string_view name, std::string_view pattern)
{
    if (Matcher(name, pattern).match())
        return true;
    // So "a.*" also matches "a", by a second run with the last two bytes cut off.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
           && Matcher(name, pattern.substr(0, pattern.size() - 2)).match();
}

bool ReferenceLabel(std::string_view name, std::string_view label)
{
    std::size_t start = 0;
    for (;;) {
        // Without a further ";" find gives npos, which min turns into the label's end.
        const std::size_t end = std::min(label.find(';', start), label.size());
        std::string_view pattern = label.substr(start, end - start);
        while (!pattern.empty() && (pattern.front() == ' ' || pattern.front() == '\t'))
            pattern.remove_prefix(1);
        while (!pattern.empty() && (pattern.back() == ' ' || pattern.back() == '\t'))
            pattern.remove_suffix(1);
        // An empty pattern would otherwise match an empty name.
        if (!pattern.empty() && ReferencePattern(name, pattern))
            return true;
        if (end == label.size())
            return false;
        // After a trailing ";" start equals the label's size, which substr accepts; the empty
        // piece is skipped and the loop ends.
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(300);
    const std::string label = input.ConsumeRemainingBytesAsString();
    const auto shown = [&] { return "name '" + Escape(name) + "' label '" + Escape(label) + "'"; };

    // Here the whole label is one pattern, with ";" and blanks as ordinary bytes; the next check
    // splits the same label.
    if (MatchesPattern(name, label) != ReferencePattern(name, label))
        Fail("MatchesPattern differs from the reference", shown());
    if (MatchesLabel(name, label) != ReferenceLabel(name, label))
        Fail("MatchesMask differs from the reference", shown());
    return 0;
}
