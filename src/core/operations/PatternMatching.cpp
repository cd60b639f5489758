#include "operations/PatternMatching.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/PerThread.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// The characters a whole word may not touch: letters, combining marks, digits and
// the underscore, of every script.
constexpr std::string_view kWordCharacter = "[\\p{L}\\p{M}\\p{N}_]";

// A text that is matched literally, as a regular expression: every ASCII character
// that is neither letter nor digit escaped (escaping such a character is always
// allowed, and \Q…\E would break on a text that holds "\E").
std::string EscapedLiteral(std::string_view text)
{
    std::string escaped;
    escaped.reserve(2 * text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (byte < 0x80 && !alphanumeric) {
            if (byte == '\0') {
                escaped += "\\x{0}";
                continue;
            }
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string PatternFor(std::string_view text, PatternSwitches switches)
{
    std::string pattern = switches.regularExpression ? std::string(text) : EscapedLiteral(text);
    if (!switches.wholeWord)
        return pattern;
    // The user's pattern is a group of its own, so that an alternation stays
    // inside the word's bounds.
    const std::string word(kWordCharacter);
    return "(?<!" + word + ")(?:" + pattern + ")(?!" + word + ")";
}

// The character at a byte offset of UTF-8 text, counted from 1.
std::int64_t CharacterPosition(std::string_view text, std::size_t offset)
{
    std::int64_t characters = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++characters;
    }
    return characters;
}

// The regular expression as the user typed it compiles when the wrapped one does
// not only for a reason of the user's text; its own error names the position there.
CompiledRegex Compile(std::string_view text, PatternSwitches switches, bool caseless, bool rawBytes)
{
    const RegexSettings settings{.caseless = caseless, .invalidUtf = rawBytes};
    CompiledRegex regex(PatternFor(text, switches), settings);
    if (regex.valid())
        return regex;
    std::string reason = regex.errorText();
    std::size_t offset = regex.errorOffset();
    if (switches.wholeWord) {
        const CompiledRegex plain(switches.regularExpression ? std::string(text) : EscapedLiteral(text), settings);
        if (!plain.valid()) {
            reason = plain.errorText();
            offset = plain.errorOffset();
        } else {
            offset = text.size();
        }
    }
    Message message{MessageKind::PatternInvalid, {std::string(text), reason}};
    message.number = CharacterPosition(text, std::min(offset, text.size()));
    throw VantorError(message);
}

}  // namespace

std::size_t NextCharacter(std::string_view text, std::size_t at)
{
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80 && next - at < 4)
        ++next;
    return next;
}

TextPattern::TextPattern(std::string_view text, PatternSwitches switches, bool caseless, bool rawBytes)
    : empty_(text.empty()), regex_(Compile(text.empty() ? std::string_view("(*FAIL)") : text,
                                           text.empty() ? PatternSwitches{false, true} : switches, caseless, rawBytes))
{
    if (empty_)
        return;
    required_ = RequiredLiterals(text, switches);
    for (const std::string& literal : required_) {
        // Every part of a required literal is required too: the filter of the
        // part that reaches farthest (a filter stops at the first character
        // whose case variants differ in length, such as k and the Kelvin sign).
        std::optional<KeyFilter> best;
        for (std::size_t from = 0; from < literal.size(); from = NextCharacter(literal, from)) {
            KeyFilter filter(SearchKey(literal.substr(from)));
            if (filter.usable() && (!best || filter.span() > best->span()))
                best = filter;
        }
        if (!best) {
            filters_.clear();
            return;
        }
        filters_.push_back(*best);
    }
}

namespace {

// The bytes of the UTF-8 character that starts at 'at'.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    return NextCharacter(text, at) - at;
}

// Skips a character class that opens at 'at' ('['); the offset after its ']', or
// npos when it does not close.
std::size_t AfterClass(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '^')
        ++i;
    if (i < text.size() && text[i] == ']')
        ++i;   // a ']' first is a member
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[' && i + 1 < text.size() && text[i + 1] == ':') {
            const std::size_t close = text.find(":]", i + 2);
            if (close == std::string_view::npos)
                return std::string_view::npos;
            i = close + 2;
        } else if (c == ']') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

// Skips a group that opens at 'at' ('('); the offset after its ')', or npos.
std::size_t AfterGroup(std::string_view text, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[') {
            i = AfterClass(text, i);
            if (i == std::string_view::npos)
                return i;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            ++i;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::string> RequiredLiterals(std::string_view text, PatternSwitches switches)
{
    if (text.empty())
        return {};
    if (!switches.regularExpression)
        return {std::string(text)};
    constexpr std::size_t kMostBranches = 4;
    std::vector<std::string> literals;
    std::string best;   // the longest run of the branch so far
    std::string run;    // the run being read
    std::size_t lastLength = 0;   // bytes of the run's last character
    const auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
        lastLength = 0;
    };
    const auto endBranch = [&] {
        endRun();
        if (best.empty())
            return false;
        literals.push_back(best);
        best.clear();
        return literals.size() <= kMostBranches;
    };
    const auto literal = [&](std::string_view character) {
        run.append(character);
        lastLength = character.size();
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': {
            if (i + 1 >= text.size())
                return {};
            const auto next = static_cast<unsigned char>(text[i + 1]);
            const bool alphanumeric = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'z')
                || (next >= 'A' && next <= 'Z');
            if (next >= 0x80)
                return {};
            if (!alphanumeric) {
                literal(text.substr(i + 1, 1));   // an escaped sign is itself
            } else if (std::string_view("dDwWsShHvVbBAzZGRX").find(static_cast<char>(next))
                       != std::string_view::npos) {
                endRun();   // a class or an assertion of one letter
            } else {
                return {};  // an escape with arguments, a reference, \Q...
            }
            i += 2;
            continue;
        }
        case '[': {
            endRun();
            i = AfterClass(text, i);
            if (i == std::string_view::npos)
                return {};
            continue;
        }
        case '(': {
            // A group's content is not required (it may be optional or
            // repeated none); option settings and verbs change how the rest reads.
            if (i + 1 < text.size() && text[i + 1] == '*')
                return {};
            if (i + 2 < text.size() && text[i + 1] == '?') {
                const char kind = text[i + 2];
                if (kind != ':' && kind != '=' && kind != '!' && kind != '<' && kind != '>' && kind != '\'')
                    return {};
                if (kind == '<' && i + 3 < text.size() && text[i + 3] != '=' && text[i + 3] != '!') {
                    // (?<name>...) is a named group, as is (?'name'...).
                }
            }
            endRun();
            i = AfterGroup(text, i);
            if (i == std::string_view::npos)
                return {};
            continue;
        }
        case ')': return {};
        case '|':
            if (!endBranch())
                return {};
            ++i;
            continue;
        case '*':
        case '+':
        case '?':
        case '{': {
            // The character before a quantifier may be missing or repeated.
            run.resize(run.size() - lastLength);
            endRun();
            if (c == '{') {
                const std::size_t close = text.find('}', i);
                if (close == std::string_view::npos)
                    return {};
                i = close + 1;
            } else {
                ++i;
            }
            continue;
        }
        case '.':
        case '^':
        case '$':
            endRun();
            ++i;
            continue;
        default:
            if (byte < 0x20 || byte == 0x7F)
                return {};
            literal(text.substr(i, CharacterLength(text, i)));
            i += CharacterLength(text, i);
            continue;
        }
    }
    if (!endBranch())
        return {};
    return literals;
}

bool TextPattern::find(std::string_view line, std::size_t from, bool notEmptyAtStart,
                       std::vector<std::size_t>& spans) const
{
    if (empty_)
        return false;
    switch (regex_.match(line, from, notEmptyAtStart, spans)) {
    case RegexOutcome::Match: return true;
    case RegexOutcome::NoMatch: return false;
    case RegexOutcome::TooComplex: break;
    }
    throw PatternTooComplex{};
}

namespace {

// The match spans of the calls below, kept per thread between calls (no
// allocation for each line). Per-thread objects with a destructor come from
// platform/PerThread.h: a thread_local one is not safe on Windows.
struct MatchSpans {
    std::vector<std::size_t> spans;
};
struct ReplaceSpans {
    std::vector<std::size_t> spans;
};

}  // namespace

bool TextPattern::matches(std::string_view line) const
{
    return find(line, 0, false, detail::PerThread<MatchSpans>().spans);
}

Replacement::Replacement(std::string_view text, const TextPattern& pattern, bool expandsGroups)
{
    const auto addText = [this](std::string_view piece) {
        if (piece.empty())
            return;
        if (pieces_.empty() || pieces_.back().group >= 0)
            pieces_.push_back(Piece{});
        pieces_.back().text.append(piece);
    };
    if (!expandsGroups) {
        addText(text);
        return;
    }
    const int groups = pattern.regex().groups();
    const auto unknown = [&](std::size_t at, std::string_view reference) {
        Message message{MessageKind::ReplacementGroupUnknown, {std::string(text), std::string(reference)}};
        message.number = CharacterPosition(text, at);
        throw VantorError(message);
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t dollar = text.find('$', i);
        if (dollar == std::string_view::npos || dollar + 1 >= text.size()) {
            addText(text.substr(i));
            break;
        }
        addText(text.substr(i, dollar - i));
        const char next = text[dollar + 1];
        if (next == '$') {
            addText("$");
            i = dollar + 2;
        } else if (isDigit(next)) {
            // The longest run of digits that names a group (so $10 is group 1 and a
            // "0" where the pattern has fewer than ten groups).
            std::size_t end = dollar + 1;
            int number = 0;
            std::size_t taken = dollar + 1;
            int takenNumber = -1;
            while (end < text.size() && isDigit(text[end]) && end - dollar <= 2) {
                number = number * 10 + (text[end] - '0');
                ++end;
                if (number <= groups) {
                    taken = end;
                    takenNumber = number;
                }
            }
            if (takenNumber < 0)
                unknown(dollar, text.substr(dollar, 2));
            pieces_.push_back(Piece{{}, takenNumber});
            i = taken;
        } else if (next == '{') {
            const std::size_t close = text.find('}', dollar + 2);
            if (close == std::string_view::npos) {
                addText(text.substr(dollar, 2));
                i = dollar + 2;
                continue;
            }
            const std::string_view name = text.substr(dollar + 2, close - dollar - 2);
            int number = -1;
            if (!name.empty() && name.size() <= 3 && std::all_of(name.begin(), name.end(), isDigit)) {
                number = std::stoi(std::string(name));
                if (number > groups)
                    number = -1;
            } else if (!name.empty()) {
                number = pattern.regex().groupNamed(name);
            }
            if (number < 0)
                unknown(dollar, text.substr(dollar, close + 1 - dollar));
            pieces_.push_back(Piece{{}, number});
            i = close + 1;
        } else {
            addText("$");   // a dollar sign before anything else is itself
            i = dollar + 1;
        }
    }
}

void Replacement::appendTo(std::string& out, std::string_view subject, const std::vector<std::size_t>& spans) const
{
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out.append(piece.text);
            continue;
        }
        const auto at = 2 * static_cast<std::size_t>(piece.group);
        if (at + 1 < spans.size() && spans[at] != std::string_view::npos)
            out.append(subject.substr(spans[at], spans[at + 1] - spans[at]));
    }
}

std::size_t ReplaceMatches(std::string_view line, const TextPattern& pattern, const Replacement& replacement,
                           std::string& out)
{
    std::vector<std::size_t>& spans = detail::PerThread<ReplaceSpans>().spans;
    std::size_t count = 0;
    std::size_t done = 0;     // bytes of the line copied or replaced
    std::size_t from = 0;     // where the next match is looked for
    bool afterMatch = false;  // a match ended at 'from': no empty one may follow it there
    while (from <= line.size() && pattern.find(line, from, afterMatch, spans)) {
        const std::size_t begin = spans[0];
        const std::size_t end = spans[1];
        out.append(line.substr(done, begin - done));
        replacement.appendTo(out, line, spans);
        done = end;
        ++count;
        if (end == begin) {
            // An empty match: the character after it is copied as it is.
            if (end >= line.size())
                break;
            const std::size_t next = NextCharacter(line, end);
            out.append(line.substr(end, next - end));
            done = from = next;
            afterMatch = false;
        } else {
            from = end;
            afterMatch = true;
        }
    }
    out.append(line.substr(done));
    return count;
}

}  // namespace vantor
