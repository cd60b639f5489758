#pragma once
// Regular expressions over PCRE2 (8-bit code units, UTF-8, Unicode properties,
// compiled to machine code by its JIT where the processor allows). Nothing
// outside this file names the library.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct RegexSettings {
    bool caseless = false;
    // The subjects may hold bytes that are not UTF-8 (file names): such bytes
    // match nothing, not even '.'. Otherwise every subject must be valid UTF-8.
    bool invalidUtf = false;
};

// How one attempt at a match ended.
enum class RegexOutcome { Match, NoMatch, TooComplex };

// The steps one match may take (the engine's match limit): about a tenth of a
// second of backtracking before a match gives up as too complex.
constexpr unsigned kRegexMatchLimit = 10'000'000;

class CompiledRegex {
public:
    // Compiles the pattern; valid() tells whether it did.
    CompiledRegex(std::string_view pattern, RegexSettings settings);

    bool valid() const { return code_ != nullptr; }
    // A pattern that did not compile: the engine's reason (its own English text)
    // and the byte offset in the pattern where it stopped.
    const std::string& errorText() const { return errorText_; }
    std::size_t errorOffset() const { return errorOffset_; }

    // The number of capture groups; group 0 is the whole match.
    int groups() const { return groups_; }
    // The number of the group of this name, or -1.
    int groupNamed(std::string_view name) const;

    // The first match in subject at or after 'start'. With notEmptyAtStart a
    // match may not be empty where it starts at 'start'. On Match, 'spans'
    // holds 2 * (groups() + 1) byte offsets (begin, end; both npos for a group
    // that took no part).
    RegexOutcome match(std::string_view subject, std::size_t start, bool notEmptyAtStart,
                       std::vector<std::size_t>& spans) const;

private:
    struct Code;
    std::shared_ptr<Code> code_;
    std::string errorText_;
    std::size_t errorOffset_ = 0;
    int groups_ = 0;
    bool invalidUtf_ = false;
};

}  // namespace vantor
