#pragma once
// Patterns: the search or old text taken as a whole word, as a regular
// expression, or both; and the replacement text with its references to the
// pattern's groups. With both switches off nothing here is used: the options
// match literal text as they always did.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "operations/KeyMatching.h"
#include "platform/RegexEngine.h"

namespace vantor {

// The two switches beside the text field and in the Replace dialog.
struct PatternSwitches {
    bool wholeWord = false;          // a match may not touch a letter, mark, digit or underscore
    bool regularExpression = false;  // the text is a regular expression (PCRE2's syntax)
    bool any() const { return wholeWord || regularExpression; }
    bool operator==(const PatternSwitches&) const = default;
};

// A match was given up because the pattern took too many steps on one line (the
// catastrophic backtracking of patterns like (a+)+$). The caller names the file
// (MessageKind::PatternTooComplexInFile) and leaves it untouched.
struct PatternTooComplex {};

// A search or old text compiled for matching one line (or name) at a time. The
// text of a whole-word search without a regular expression is matched
// literally. A text that does not compile throws VantorError
// (MessageKind::PatternInvalid: the pattern, the engine's reason, and in
// 'number' the character where it stopped, counted from 1). An empty text never
// matches. With rawBytes the lines may hold bytes that are no UTF-8 (names, the
// lines of Replace String), which match nothing; otherwise they must be valid
// UTF-8 (the decoded lines of the searches). Shared between threads.
class TextPattern {
public:
    TextPattern(std::string_view text, PatternSwitches switches, bool caseless, bool rawBytes = false);

    bool empty() const { return empty_; }
    const CompiledRegex& regex() const { return regex_; }

    // The first match in line at or after 'from' (not empty where it starts at
    // 'from' with notEmptyAtStart); spans as CompiledRegex::match gives them.
    // Throws PatternTooComplex.
    bool find(std::string_view line, std::size_t from, bool notEmptyAtStart, std::vector<std::size_t>& spans) const;
    // Whether the line holds a match. Throws PatternTooComplex.
    bool matches(std::string_view line) const;

    // Texts of which every match holds at least one, compared by Unicode simple
    // case folding (see RequiredLiterals); empty when none is known.
    const std::vector<std::string>& requiredLiterals() const { return required_; }
    // For each required literal, the filter of where it can start in unfolded
    // text (of the part of it that reaches farthest); empty when one has none.
    const std::vector<KeyFilter>& literalFilters() const { return filters_; }

private:
    bool empty_;
    CompiledRegex regex_;
    std::vector<std::string> required_;
    std::vector<KeyFilter> filters_;
};

// Literal texts of which every match of the text (with these switches) holds at
// least one: for a literal text the text itself; for a regular expression one
// literal run outside groups, classes and quantifiers from each branch of its
// top-level alternation (at most four branches). Empty where the pattern's form
// is not known well enough to say (option settings, \Q, escapes with
// arguments, a branch without such a run). A line that holds none of them, by
// case folding, holds no match.
std::vector<std::string> RequiredLiterals(std::string_view text, PatternSwitches switches);

// A replacement text with references to the pattern's groups: $1 … $99 (the
// longest number that is a group), ${1}, ${name} and $$ for a dollar sign. With
// the regular-expression switch off the text is taken as it is. A reference to
// a group the pattern does not have throws VantorError
// (MessageKind::ReplacementGroupUnknown: the text, the reference, and in
// 'number' its character, counted from 1).
class Replacement {
public:
    Replacement(std::string_view text, const TextPattern& pattern, bool expandsGroups);

    // Appends the replacement of the match in 'subject' given by spans to out.
    void appendTo(std::string& out, std::string_view subject, const std::vector<std::size_t>& spans) const;
    // Whether it is the same text for every match.
    bool literal() const { return pieces_.size() <= 1 && (pieces_.empty() || pieces_[0].group < 0); }

private:
    struct Piece {
        std::string text;   // when group < 0
        int group = -1;
    };
    std::vector<Piece> pieces_;
};

// Every match of pattern in line replaced, left to right without overlap; the
// text a replacement put in is not searched again. After an empty match the
// next may not be empty at the same place and begins one character later at
// the earliest. Returns the number of matches replaced. Throws PatternTooComplex.
std::size_t ReplaceMatches(std::string_view line, const TextPattern& pattern, const Replacement& replacement,
                           std::string& out);

// The offset of the character after the one at 'at' in UTF-8 text (one byte on for a
// byte that is no character's start).
std::size_t NextCharacter(std::string_view text, std::size_t at);

}  // namespace vantor
