/*
 * Decides whether a path is ignored. IgnoreFile's constructor turns each line of text into a
 * Pattern, with its markers stripped into flags; verdict() then cuts the path down to the part
 * below the file's folder and tries the patterns from last to first. IgnoreStack asks its files in
 * the same backward order, so the latest push has the highest precedence. The matching itself is
 * done by Wild, a recursive matcher over bytes that reports, besides success or failure, how far
 * an enclosing star should give up.
 */
#include "util/IgnoreRules.h"

#include <cstring>

namespace vantor {

namespace {

// The two Abort values cut down backtracking. AbortAll means the text ran out or the pattern is
// malformed, so a star further out gains nothing by trying a later start. AbortToStarStar means a
// star that may not cross "/" has reached one, so only an enclosing "**" can still succeed.
enum WildResult { Match, NoMatch, AbortAll, AbortToStarStar };

bool InClass(std::string_view name, unsigned char c)
{
    // The ranges are spelled out in ASCII, so the locale has no influence and bytes from 128 up
    // belong to no class.
    const auto is = [&name](const char* word) { return name == word; };
    if (is("alnum")) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (is("alpha")) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (is("blank")) return c == ' ' || c == '\t';
    if (is("cntrl")) return c < 32 || c == 127;
    if (is("digit")) return c >= '0' && c <= '9';
    if (is("graph")) return c > 32 && c < 127;
    if (is("lower")) return c >= 'a' && c <= 'z';
    if (is("print")) return c >= 32 && c < 127;
    if (is("punct")) return c > 32 && c < 127 && !InClass("alnum", c);
    if (is("space")) return c == ' ' || (c >= '\t' && c <= '\r');
    if (is("upper")) return c >= 'A' && c <= 'Z';
    if (is("xdigit")) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return false;
}

bool KnownClass(std::string_view name)
{
    // Must list the same names as InClass, whose false cannot tell an unknown name from a byte
    // outside a known class.
    static const char* const kClasses[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                           "lower", "print", "punct", "space", "upper", "xdigit"};
    for (const char* known : kClasses)
        if (name == known)
            return true;
    return false;
}

// Both strings end in NUL. 'pathname': "*" and "?" do not match "/".
WildResult Wild(const unsigned char* p, const unsigned char* text, bool pathname)
{
    const unsigned char* const pattern = p;
    for (unsigned char pc; (pc = *p) != '\0'; ++text, ++p) {
        unsigned char tc = *text;
        // A star may still match nothing at the end of the text; anything else needs one more
        // byte.
        if (tc == '\0' && pc != '*')
            return AbortAll;
        switch (pc) {
        case '\\':
            // The escaped byte falls through to the plain comparison. If the pattern ends at the
            // backslash, pc is NUL while tc is not, so NoMatch returns before p can step past the
            // end.
            pc = *++p;
            [[fallthrough]];
        default:
            if (tc != pc)
                return NoMatch;
            continue;
        case '?':
            if (pathname && tc == '/')
                return NoMatch;
            continue;
        case '*': {
            bool matchSlash;
            if (*++p == '*') {
                // p is on the second star here, so p - 2 is the byte before the first one.
                const unsigned char* before = p - 2;
                while (*++p == '*') {
                }
                // Only a "**" that fills a whole path part may cross "/". In "a**b" it acts as a
                // single star.
                if ((before < pattern || *before == '/')
                    && (*p == '\0' || *p == '/' || (p[0] == '\\' && p[1] == '/'))) {
                    if (p[0] == '/' && Wild(p + 1, text, pathname) == Match)
                        return Match;
                    matchSlash = true;
                } else {
                    matchSlash = !pathname;
                }
            } else {
                matchSlash = !pathname;
            }
            if (*p == '\0') {
                if (!matchSlash && std::strchr(reinterpret_cast<const char*>(text), '/') != nullptr)
                    return NoMatch;
                return Match;
            }
            if (!matchSlash && *p == '/') {
                // A single star before "/" can only end at the next slash, so the text jumps there
                // without trying each position.
                const char* slash = std::strchr(reinterpret_cast<const char*>(text), '/');
                if (slash == nullptr)
                    return NoMatch;
                text = reinterpret_cast<const unsigned char*>(slash);
                break;   // the loop's step matches the "/" of both
            }
            for (;;) {
                if (tc == '\0')
                    break;
                // Tries the rest of the pattern at each text position, with the star taking one
                // byte more each time.
                const WildResult matched = Wild(p, text, pathname);
                if (matched != NoMatch) {
                    if (!matchSlash || matched != AbortToStarStar)
                        return matched;
                } else if (!matchSlash && tc == '/') {
                    // The rest did not match at this "/", and the star may not step over it.
                    return AbortToStarStar;
                }
                tc = *++text;
            }
            // At least one pattern byte is left after the star, and no text remains for it.
            return AbortAll;
        }
        case '[': {
            pc = *++p;
            if (pc == '^')
                pc = '!';
            const bool negated = pc == '!';
            if (negated)
                pc = *++p;
            unsigned char previous = 0;
            bool matched = false;
            // The first member is handled before the test for "]", so in "[]a]" the first "]"
            // belongs to the set.
            do {
                if (pc == '\0')
                    return AbortAll;
                if (pc == '\\') {
                    pc = *++p;
                    if (pc == '\0')
                        return AbortAll;
                    if (tc == pc)
                        matched = true;
                } else if (pc == '-' && previous != 0 && p[1] != '\0' && p[1] != ']') {
                    // A "-" makes a range only between two members; at either end of the set it is
                    // an ordinary character.
                    pc = *++p;
                    if (pc == '\\') {
                        pc = *++p;
                        if (pc == '\0')
                            return AbortAll;
                    }
                    if (tc <= pc && tc >= previous)
                        matched = true;
                    // Clearing pc leaves no start for another range: in "[a-c-e]" the second "-"
                    // and the "e" are single members, and "d" does not match.
                    pc = 0;
                } else if (pc == '[' && p[1] == ':') {
                    const unsigned char* start = p += 2;
                    while ((pc = *p) != '\0' && pc != ']')
                        ++p;
                    if (pc == '\0')
                        return AbortAll;
                    // p is on the "]", so the length leaves out the closing ":": "alpha:" is 6
                    // bytes and gives 5.
                    const long length = p - start - 1;
                    if (length < 0 || p[-1] != ':') {
                        // No ":]": an ordinary "[" in the set.
                        p = start - 2;
                        pc = '[';
                        if (tc == pc)
                            matched = true;
                        // In a do-while, continue still runs the condition, which remembers "[" as
                        // previous and moves on to the ":".
                        continue;
                    }
                    const std::string_view name(reinterpret_cast<const char*>(start), static_cast<std::size_t>(length));
                    // An unknown name fails the whole pattern, even in a negated set, where a mere
                    // non-match would accept the byte.
                    if (!KnownClass(name))
                        return AbortAll;
                    if (InClass(name, tc))
                        matched = true;
                    pc = 0;
                } else if (tc == pc) {
                    matched = true;
                }
            } while (previous = pc, (pc = *++p) != ']');
            // With pathname set, "/" is refused even if the set names it or, as in "[!a]",
            // negation would admit it.
            if (matched == negated || (pathname && tc == '/'))
                return NoMatch;
            continue;
        }
        }
    }
    // Left-over text is NoMatch, not an abort, so an outer star may go on: "*a" on "aba" fails at
    // the first "a" and matches at the last.
    return *text != '\0' ? NoMatch : Match;
}

bool WildMatchFlags(std::string_view pattern, std::string_view text, bool pathname)
{
    // A string_view need not end in NUL, which Wild relies on, so both are copied.
    const std::string p(pattern), t(text);
    return Wild(reinterpret_cast<const unsigned char*>(p.c_str()), reinterpret_cast<const unsigned char*>(t.c_str()),
                pathname)
        == Match;
}

// Trailing spaces go, unless a backslash escapes them.
std::string_view TrimTrailingSpaces(std::string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == ' ') {
        // An odd number of backslashes before the space escapes it.
        std::size_t slashes = 0;
        // The bound keeps the index inside the line. One backslash keeps the space; two are an
        // escaped backslash, and the space goes.
        while (slashes < end - 1 && line[end - 2 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 1)
            break;
        --end;
    }
    return line.substr(0, end);
}

}  // namespace

bool WildMatch(std::string_view pattern, std::string_view text)
{
    return WildMatchFlags(pattern, text, true);
}

IgnoreFile::IgnoreFile(std::string_view text, std::string base) : base_(std::move(base))
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The carriage return goes first, or it would hide trailing spaces from the trimming.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = TrimTrailingSpaces(line);
        if (line.empty() || line.front() == '#')
            continue;
        Pattern pattern;
        if (line.front() == '!') {
            pattern.negated = true;
            line.remove_prefix(1);
        }
        if (!line.empty() && line.back() == '/') {
            pattern.foldersOnly = true;
            line.remove_suffix(1);
        }
        if (line.empty())
            continue;
        // Read after the trailing "/" is gone but before the leading one is: "build/" matches at
        // any depth, "/build" only directly in the base folder.
        pattern.anchored = line.find('/') != std::string_view::npos;
        if (line.front() == '/')
            line.remove_prefix(1);
        pattern.text = std::string(line);
        patterns_.push_back(std::move(pattern));
    }
}

IgnoreFile IgnoreFile::Above(std::string_view text, std::string lead)
{
    IgnoreFile file(text, std::string());
    file.lead_ = std::move(lead);
    return file;
}

IgnoreFile::Verdict IgnoreFile::verdict(std::string_view path, bool isFolder) const
{
    // Declared outside the block because path becomes a view of it. With lead "src/lib/", "a.txt"
    // is judged as "src/lib/a.txt".
    std::string led;
    if (!lead_.empty()) {
        led = lead_;
        led += path;
        path = led;
    }
    std::string_view below = path;
    if (!base_.empty()) {
        // The length test comes first so that path[base_.size()] exists. With base "a/b", "a/b/c"
        // goes on as "c", while "a/b" itself and "a/bc/d" are rejected.
        if (path.size() <= base_.size() + 1 || path.substr(0, base_.size()) != base_ || path[base_.size()] != '/')
            return Verdict::None;
        below = path.substr(base_.size() + 1);
    }
    const std::size_t slash = below.rfind('/');
    const std::string_view baseName = slash == std::string_view::npos ? below : below.substr(slash + 1);
    for (auto pattern = patterns_.rbegin(); pattern != patterns_.rend(); ++pattern) {
        if (pattern->foldersOnly && !isFolder)
            continue;
        // An unanchored pattern sees only the last name, which holds no "/", so the slash rule is
        // not needed.
        const bool matches = pattern->anchored ? WildMatchFlags(pattern->text, below, true)
                                               : WildMatchFlags(pattern->text, baseName, false);
        if (matches)
            return pattern->negated ? Verdict::Included : Verdict::Ignored;
    }
    return Verdict::None;
}

bool IgnoreStack::ignored(std::string_view path, bool isFolder) const
{
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        const IgnoreFile::Verdict verdict = file->verdict(path, isFolder);
        // An Included verdict also ends the search, so a re-include in a later file overrides an
        // ignore in an earlier one.
        if (verdict != IgnoreFile::Verdict::None)
            return verdict == IgnoreFile::Verdict::Ignored;
    }
    return false;
}

}  // namespace vantor
