// The three line readers of the text searches on a fuzzed file and key, each
// against a plain reference of its documented line rule:
// - FindInFile: lines end at CR, LF or CR LF, text after the last line end is a
//   line, only printable characters (32..126) enter a line; a line holding the lowered key is
//   reported (cut after kFindShownLineLength bytes with kFindCutMark), then the
//   file name, and counted; asked to, it tells each found line's number first,
//   a CR, an LF and the pair CR LF each ending one line.
// - LineByNumber: lines end at LF, every CR is dropped; the first non-empty line
//   numbered at least the line number is reported as "i: line".
// - NumberOfLine: lines end at CR, LF or CR LF; every line holding the key
//   (A..Z lowered on both sides) is reported as "i: line", then one notice.
// The numbered readers cut a shown line as FindInFile does; all search it whole.
//
// The key and the content are mapped to ASCII without NUL (a byte above 127 loses
// its top bit, NUL becomes 1), so that every file is plain text in one encoding
// and the references stay simple; the decoders and the case folding of other
// scripts have their own target (text_decoder_fuzzer) and tests.
//
// With a pattern (flags 0x10, 0x20, 0x40), the pattern searches of the same file:
// - the key escaped as a regular expression finds exactly what FindInFile and
//   NumberOfLine find with the key as literal text;
// - the key as a whole word finds the lines where the lowered key occurs with no
//   letter, digit or underscore on either side (a plain scan of each line);
// - the key as a regular expression either does not compile (PatternInvalid) or
//   reports exactly the lines (CR, LF or CR LF ending each) that it matches, and
//   ends no other way than with PatternTooComplexInFile.
//
// Input: a flags byte (how often the content is repeated, to reach files larger
// than one read block and lines longer than the shown length; which patterns), a line-number byte,
// the key up to the first LF, then the content. The content goes to one file of
// one scratch folder, opened once for the whole run, and is read through it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "operations/PatternMatching.h"
#include "operations/PatternSearch.h"
#include "operations/TextSearch.h"
#include "util/Errors.h"
#include "util/TextCodec.h"
#include "platform/RegexEngine.h"
#include "platform/Folder.h"

using namespace vantor;
using namespace vantor::fuzz;

SearchBuffers& Buffers();

namespace {

// What a search tells: its result and summary lines go to add(), its notices
// and item failures are kept in English; questions are never asked by a search
// and answered No.
class Recorder : public RunObserver {
public:
    void resultLine(std::string_view line) override { add(line); }
    void summaryLine(const Message& message) override { add(EnglishText(message)); }
    void notice(const Message& message) override { notices.push_back(EnglishText(message)); }
    void itemFailed(const Message& message) override { failures.push_back(EnglishText(message)); }
    bool confirm(const Message&, const RunPreview&) override { return false; }
    virtual void add(std::string_view line) = 0;

    std::vector<std::string> notices;
    std::vector<std::string> failures;
};

class Lines : public Recorder {
public:
    void add(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Large files give many lines: compared by a digest of the sequence first, and
// only on a difference collected in full for the report.
class Digest : public Recorder {
public:
    void add(std::string_view line) override
    {
        mix(line.size());
        for (const char c : line)
            mix(static_cast<unsigned char>(c));
        ++count;
    }
    bool operator==(const Digest& other) const { return hash == other.hash && count == other.count; }
    std::uint64_t hash = 14695981039346656037ULL;
    std::size_t count = 0;

private:
    void mix(std::uint64_t value)
    {
        hash = (hash ^ value) * 1099511628211ULL;
    }
};

// The numbers FindInFile tells, when asked, before each found line.
class Numbers : public Lines {
public:
    void resultLineNumber(std::int64_t number) override { numbers.push_back(number); }
    std::vector<std::int64_t> numbers;
};

// The scratch folder, opened once for the whole run.
const Folder& ScratchHandle()
{
    static const Folder folder = [] {
        Folder opened = Folder::Open(ScratchFolder());
        if (!opened.valid())
            Fail("cannot open the scratch folder", ScratchFolder());
        return opened;
    }();
    return folder;
}

char LowerAsciiByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string LowerAsciiText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerAsciiByte(c);
    return out;
}

// Bytes above 127 lose their top bit and NUL becomes 1: plain ASCII text.
std::string AsAsciiText(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) {
        c = static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
        if (c == '\0')
            c = '\1';
    }
    return out;
}

// A line as the results show it: over kFindShownLineLength bytes it is cut and marked.
std::string Shown(const std::string& line)
{
    if (line.size() > kFindShownLineLength)
        return line.substr(0, kFindShownLineLength) + kFindCutMark;
    return line;
}

// Returns the number of lines found.
std::size_t ReferenceFind(std::string_view content, const std::string& searchText, const std::string& fileName,
                          Recorder& results)
{
    const std::string key = LowerAsciiText(searchText);
    std::size_t found = 0;
    std::string line, lowered;
    const auto endLine = [&] {
        lowered.assign(line);
        for (char& c : lowered)
            c = LowerAsciiByte(c);
        if (!key.empty() && lowered.find(key) != std::string::npos) {
            results.add(Shown(line));
            results.add(fileName);
            ++found;
        }
        line.clear();
    };
    for (const char c : content) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n')
            endLine();
        else if (byte >= 32 && byte <= 126)
            line += c;
    }
    endLine();
    return found;
}

void ReferenceLineByNumber(std::string_view content, std::int32_t wanted, Recorder& results)
{
    long long number = 1;
    for (;;) {
        const std::size_t newline = content.find('\n');
        const std::string_view piece = content.substr(0, newline);
        if (number >= wanted) {
            std::string line;
            for (const char c : piece)
                if (c != '\r')
                    line += c;
            if (!line.empty()) {
                results.add(std::to_string(number) + ": " + Shown(line));
                return;
            }
        }
        if (newline == std::string_view::npos)
            return;
        content.remove_prefix(newline + 1);
        ++number;
    }
}

// Returns the number of lines reported.
// The numbers of the lines ReferenceFind finds, a CR, an LF and the pair CR LF
// each ending one line (the empty line FindInFile sees between CR and LF never
// holds the key).
std::vector<std::int64_t> ReferenceFoundNumbers(std::string_view content, const std::string& searchText)
{
    const std::string key = LowerAsciiText(searchText);
    std::vector<std::int64_t> numbers;
    std::int64_t number = 1;
    std::string line;
    const auto endLine = [&] {
        if (!key.empty() && LowerAsciiText(line).find(key) != std::string::npos)
            numbers.push_back(number);
        line.clear();
        ++number;
    };
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            endLine();
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else if (byte >= 32 && byte <= 126) {
            line += c;
        }
    }
    endLine();
    return numbers;
}

std::size_t ReferenceNumberOfLine(std::string_view content, const std::string& key, Recorder& results)
{
    std::size_t number = 0, found = 0;
    std::string current, lowered;
    const auto endLine = [&] {
        ++number;
        lowered.assign(current);
        for (char& c : lowered)
            c = LowerAsciiByte(c);
        if (!key.empty() && lowered.find(key) != std::string::npos) {
            results.add(std::to_string(number) + ": " + Shown(current));
            ++found;
        }
        current.clear();
    };
    bool open = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            endLine();
            open = false;
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        endLine();
    return found;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "[" + Escape(line.size() > 200 ? line.substr(0, 200) + "..." : line) + "] ";
    return out;
}

void Compare(const char* what, const std::vector<std::string>& got, const std::vector<std::string>& expected,
             const std::string& key)
{
    if (got != expected)
        Fail(what, "key '" + Escape(key) + "'\n*** got:      " + Joined(got) + "\n*** expected: " + Joined(expected));
}

// The lines of content as the pattern searches take them: CR, LF or CR LF end a
// line, text after the last line end is one. Find in Files' collected lines keep
// only the bytes `kept` allows.
template <typename KeptByte>
std::vector<std::string> SplitLines(std::string_view content, bool collected, KeptByte kept)
{
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
        } else {
            if (!collected || kept(static_cast<unsigned char>(c)))
                current += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(current);
    return lines;
}

// ASCII content: Find in Files keeps the printable characters only.
std::vector<std::string> PatternLines(std::string_view content, bool collected)
{
    return SplitLines(content, collected, [](unsigned char byte) { return byte >= 32 && byte <= 126; });
}

bool WordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the lowered key occurs in the line as a whole word.
bool HoldsWholeWord(const std::string& line, const std::string& key)
{
    if (key.empty())
        return false;
    const std::string lowered = LowerAsciiText(line);
    for (std::size_t at = lowered.find(key); at != std::string::npos; at = lowered.find(key, at + 1)) {
        const bool before = at > 0 && WordByte(lowered[at - 1]);
        const bool after = at + key.size() < lowered.size() && WordByte(lowered[at + key.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

std::string EscapedPattern(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Both pattern searches of the file against the lines 'wanted' picks.
void ComparePatternSearches(const char* what, const Folder& folder, const std::string& fileName,
                            std::string_view content, const TextPattern& pattern, const std::string& key,
                            const auto& wanted)
{
    Lines found, numbered;
    bool tooComplex = false;
    try {
        FindPatternInFile(folder, fileName, pattern, found, Buffers());
        NumberPatternLines(folder, fileName, pattern, numbered, Buffers());
    } catch (const VantorError& error) {
        Check(error.message().kind == MessageKind::PatternTooComplexInFile, "a pattern search failed",
              error.what());
        tooComplex = true;
    }
    if (tooComplex)
        return;
    std::vector<std::string> expectFound, expectNumbered;
    for (const std::string& line : PatternLines(content, true)) {
        if (wanted(line))
            expectFound.insert(expectFound.end(), {Shown(line), fileName});
    }
    std::size_t number = 0;
    for (const std::string& line : PatternLines(content, false)) {
        ++number;
        if (wanted(line))
            expectNumbered.push_back(std::to_string(number) + ": " + Shown(line));
    }
    Compare(what, found.lines, expectFound, key);
    Compare(what, numbered.lines, expectNumbered, key);
    Check(numbered.notices.size() == 1, "NumberPatternLines gave no closing notice");
}


// The Unicode part (flag 0x80): control bytes of the ASCII text stand for these
// characters, so that patterns and lines hold letters whose case folding is not
// ASCII's (a and A with diaeresis, sharp s and capital sharp s, the three sigmas,
// the Kelvin sign, the long s, the dotted capital I), a combining mark (a word
// character for the whole-word switch), a CJK character and a character of four
// bytes.
std::string WithUnicode(std::string_view ascii)
{
    static const char* const kCharacters[] = {
        "\xC3\xA4",     "\xC3\x84",     "\xC3\x9F",     "\xE1\xBA\x9E", "\xCE\xA3",
        "\xCF\x83",     "\xCF\x82",     "\xE2\x84\xAA", nullptr,        nullptr,
        "\xC5\xBF",     "\xC4\xB0",     nullptr,        "\xCC\x81",     "\xE6\x97\xA5",
        "\xF0\x9F\x98\x80"};
    std::string out;
    for (const char c : ascii) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 1 && byte <= 16 && kCharacters[byte - 1] != nullptr)
            out += kCharacters[byte - 1];
        else
            out += c;
    }
    return out;
}

// Decoded UTF-8 content: Find in Files' collected lines drop the controls below 32
// and DEL (the content holds no U+0080..U+009F).
std::vector<std::string> DecodedLines(std::string_view content, bool collected)
{
    return SplitLines(content, collected, [](unsigned char byte) { return byte >= 32 && byte != 127; });
}

// A line as the results show it, cut at a character's start.
std::string ShownUtf8(const std::string& line)
{
    if (line.size() <= kFindShownLineLength)
        return line;
    std::size_t cut = kFindShownLineLength;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + kFindCutMark;
}

// The reference of the pattern searches: the text made into a regular expression
// here (a literal text escaped, a whole word between a look-behind and a
// look-ahead for a letter, mark, digit or underscore of any script), compiled
// with the engine's own settings and matched against each line on its own,
// under the same match limit. No prefilter, no block reading, no decoding.
class PerLineReference {
public:
    PerLineReference(const std::string& text, PatternSwitches switches, bool caseless)
        : regex_(Wrapped(text, switches), RegexSettings{.caseless = caseless}), empty_(text.empty())
    {
    }
    bool valid() const { return regex_.valid(); }
    // Whether the line holds a match; a line the engine gives up on sets tooComplex.
    bool matches(const std::string& line, bool& tooComplex) const
    {
        if (empty_)
            return false;
        std::vector<std::size_t> spans;
        const RegexOutcome outcome = regex_.match(line, 0, false, spans);
        if (outcome == RegexOutcome::TooComplex)
            tooComplex = true;
        return outcome == RegexOutcome::Match;
    }

private:
    static std::string Wrapped(const std::string& text, PatternSwitches switches)
    {
        std::string pattern;
        if (switches.regularExpression) {
            pattern = text;
        } else {
            // Each ASCII byte that is no letter or digit escaped; the bytes of
            // other characters stand for themselves.
            for (const char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                const bool plain = byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                                || (c >= '0' && c <= '9');
                if (!plain)
                    pattern += '\\';
                pattern += c;
            }
        }
        if (switches.wholeWord)
            pattern = "(?<![\\p{L}\\p{M}\\p{N}_])(?:" + pattern + ")(?![\\p{L}\\p{M}\\p{N}_])";
        return pattern;
    }
    CompiledRegex regex_;
    bool empty_;
};

// Both pattern searches of a file holding 'content' (as decoded) against the
// per-line reference, with the switches drawn from 'draw'. A pattern that does
// not compile for the reference must not compile for the search either (and the
// other way round). Where the reference gives up on a line, the search may find
// any lines or give up on the file; where it does not, the search gives up only
// where the same pattern of the search gives up on one of the lines too.
void CompareWithPerLineReference(const Folder& folder, const std::string& fileName, const std::string& content,
                                 const std::string& text, std::uint8_t draw)
{
    const bool wholeWord = (draw & 0x02) != 0;
    const PatternSwitches switches{.wholeWord = wholeWord, .regularExpression = (draw & 0x01) != 0 || !wholeWord};
    const bool caseless = (draw & 0x04) == 0;
    const PerLineReference reference(text, switches, caseless);
    std::optional<TextPattern> pattern;
    try {
        pattern.emplace(text, switches, caseless);
    } catch (const VantorError& error) {
        Check(error.message().kind == MessageKind::PatternInvalid, "a pattern failed to compile oddly", error.what());
        Check(!reference.valid() || text.empty(), "a pattern the engine compiles was refused", Escape(text));
        return;
    }
    Check(reference.valid() || text.empty(), "a pattern the engine refuses was compiled", Escape(text));

    bool referenceGaveUp = false;
    std::vector<std::string> expectFound, expectNumbered;
    for (const std::string& line : DecodedLines(content, true))
        if (reference.matches(line, referenceGaveUp))
            expectFound.insert(expectFound.end(), {ShownUtf8(line), fileName});
    std::size_t number = 0;
    for (const std::string& line : DecodedLines(content, false)) {
        ++number;
        if (reference.matches(line, referenceGaveUp))
            expectNumbered.push_back(std::to_string(number) + ": " + ShownUtf8(line));
    }

    Lines found, numbered;
    bool gaveUp = false;
    std::int64_t counted = 0;
    try {
        counted = FindPatternInFile(folder, fileName, *pattern, found, Buffers());
        NumberPatternLines(folder, fileName, *pattern, numbered, Buffers());
    } catch (const VantorError& error) {
        Check(error.message().kind == MessageKind::PatternTooComplexInFile, "a pattern search failed", error.what());
        gaveUp = true;
    }
    const std::string shownKey = Escape(text) + (switches.regularExpression ? " (expression" : " (literal")
                               + (wholeWord ? ", whole word" : "") + (caseless ? ", caseless)" : ", cased)");
    if (referenceGaveUp)
        return;
    if (gaveUp) {
        // The search's own pattern takes other steps than the reference's only
        // where their texts differ; it must give up on one of the lines itself.
        bool patternGaveUp = false;
        for (const bool collected : {true, false})
            for (const std::string& line : DecodedLines(content, collected)) {
                try {
                    (void)pattern->matches(line);
                } catch (const PatternTooComplex&) {
                    patternGaveUp = true;
                }
            }
        Check(patternGaveUp, "a pattern search gave up on a file none of whose lines is too complex", shownKey);
        return;
    }
    Compare("a pattern search differs from the per-line reference (Find in Files)", found.lines, expectFound,
            shownKey);
    Compare("a pattern search differs from the per-line reference (Number of Line)", numbered.lines, expectNumbered,
            shownKey);
    Check(counted == static_cast<std::int64_t>(expectFound.size() / 2), "FindPatternInFile miscounted", shownKey);
    Check(numbered.notices.size() == 1
              && numbered.notices[0] == (expectNumbered.empty() ? "String Not Found" : "Search Finished"),
          "NumberPatternLines gave the wrong closing notice", shownKey);
}
}  // namespace

// The searches' room, kept from input to input as a run keeps it from file to
// file (fresh room per input would make each run allocate and clear it anew).
SearchBuffers& Buffers()
{
    static SearchBuffers buffers;
    return buffers;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ScratchHandle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const auto lineNumber = static_cast<std::int32_t>(static_cast<std::int8_t>(data[1]));
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t newline = rest.find('\n');
    const std::string key = AsAsciiText(rest.substr(0, newline));
    const std::string piece = AsAsciiText(newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1));

    // Usually the content once; sometimes repeated, past the shown line length
    // (64 KiB) or past one read block of Find in Files (128 KiB).
    std::string content(piece);
    const unsigned repeat = flags & 0x0F;
    if (!piece.empty() && repeat >= 12) {
        const std::size_t target = repeat == 12 ? 2 * piece.size() : repeat == 13 ? 8 * piece.size()
                                 : repeat == 14 ? 70 * 1024 : 132 * 1024;
        while (content.size() < target)
            content += piece;
    }
    const Folder& folder = ScratchHandle();
    const std::string fileName = "search.txt";
    WriteWholeFile(folder.pathOf(fileName), content);

    {
        const std::string findKey = SearchKey(key);
        Check(findKey == LowerAsciiText(key), "SearchKey differs from the A..Z lowering", Escape(key));
        Digest got, expected;
        const std::int64_t counted = FindInFile(folder, fileName, findKey, got, Buffers());
        const std::size_t found = ReferenceFind(content, key, fileName, expected);
        if (got != expected) {
            Lines gotLines, expectedLines;
            FindInFile(folder, fileName, findKey, gotLines);
            ReferenceFind(content, key, fileName, expectedLines);
            Compare("FindInFile differs from the reference", gotLines.lines, expectedLines.lines, key);
        }
        Check(counted == static_cast<std::int64_t>(found), "FindInFile miscounted");
        Check(got.notices.empty() && got.failures.empty(), "FindInFile told more than its lines");
        // Asked for them, the found lines' numbers.
        Numbers numbered;
        FindInFile(folder, fileName, findKey, numbered, Buffers(), true);
        Check(numbered.numbers == ReferenceFoundNumbers(content, key), "FindInFile numbered its lines wrongly",
              Escape(key));
    }
    {
        Lines results, expected;
        LineByNumber(folder, fileName, lineNumber, results);
        ReferenceLineByNumber(content, lineNumber, expected);
        Compare("LineByNumber differs from the reference", results.lines, expected.lines,
                "line " + std::to_string(lineNumber));
        Check(results.failures.empty(), "LineByNumber reported a failure for an existing file");
        Check(results.notices.empty(), "LineByNumber gave a notice");
    }
    {
        const std::string lowered = LowerAsciiText(key);
        const std::string numberKey = SearchKey(key);
        Check(numberKey == lowered, "SearchKey differs from the A..Z lowering", Escape(key));
        Digest got, expected;
        NumberOfLine(folder, fileName, numberKey, got, Buffers());
        const std::size_t found = ReferenceNumberOfLine(content, lowered, expected);
        if (got != expected) {
            Lines gotLines, expectedLines;
            NumberOfLine(folder, fileName, numberKey, gotLines);
            ReferenceNumberOfLine(content, lowered, expectedLines);
            Compare("NumberOfLine differs from the reference", gotLines.lines, expectedLines.lines, key);
        }
        Check(got.notices.size() == 1 && got.notices[0] == (found == 0 ? "String Not Found" : "Search Finished"),
              "NumberOfLine gave the wrong closing notice");
        Check(got.failures.empty(), "NumberOfLine reported a failure for an existing file");
    }
    if ((flags & 0x10) != 0 && !key.empty()) {
        // The escaped key: the literal searches are the reference.
        const TextPattern pattern(EscapedPattern(key), PatternSwitches{.regularExpression = true}, true);
        Lines literal, literalNumbered, found, numbered;
        FindInFile(folder, fileName, SearchKey(key), literal);
        NumberOfLine(folder, fileName, SearchKey(key), literalNumbered);
        FindPatternInFile(folder, fileName, pattern, found, Buffers());
        NumberPatternLines(folder, fileName, pattern, numbered, Buffers());
        Compare("an escaped key found other lines than the literal search", found.lines, literal.lines, key);
        Compare("an escaped key numbered other lines than the literal search", numbered.lines, literalNumbered.lines,
                key);
    }
    if ((flags & 0x20) != 0) {
        const std::string lowered = LowerAsciiText(key);
        const TextPattern pattern(key, PatternSwitches{.wholeWord = true}, true);
        ComparePatternSearches("a whole word differs from the reference", folder, fileName, content, pattern, key,
                               [&](const std::string& line) { return HoldsWholeWord(line, lowered); });
    }
    if ((flags & 0x40) != 0) {
        try {
            const TextPattern pattern(key, PatternSwitches{.regularExpression = true}, true);
            bool tooComplex = false;
            const auto matches = [&](const std::string& line) {
                try {
                    return pattern.matches(line);
                } catch (const PatternTooComplex&) {
                    tooComplex = true;
                    return false;
                }
            };
            // A line the reference cannot match in time is one the search gives up on.
            for (const std::string& line : PatternLines(content, false))
                (void)matches(line);
            for (const std::string& line : PatternLines(content, true))
                (void)matches(line);
            if (!tooComplex)
                ComparePatternSearches("a regular expression differs from the reference", folder, fileName, content,
                                       pattern, key, matches);
        } catch (const VantorError& error) {
            Check(error.message().kind == MessageKind::PatternInvalid, "a pattern failed to compile oddly",
                  error.what());
        }
    }
    if ((flags & 0x80) != 0) {
        // The same key and content with characters of other scripts, searched
        // with the switches the line-number byte draws (bit 0 regular
        // expression, bit 1 whole word, bit 2 letter case kept, bit 3 the file
        // in UTF-16 LE with a byte order mark), against the per-line reference.
        const auto draw = static_cast<std::uint8_t>(data[1]);
        const std::string unicodeKey = WithUnicode(key);
        const std::string unicodeContent = WithUnicode(content);
        std::string bytes = unicodeContent;
        if ((draw & 0x08) != 0) {
            std::string utf16;
            Check(EncodeText(unicodeContent, TextEncoding::Utf16LE, utf16), "UTF-16 cannot hold the content");
            bytes = "\xFF\xFE" + utf16;
        }
        const std::string unicodeName = "unicode.txt";
        WriteWholeFile(folder.pathOf(unicodeName), bytes);
        CompareWithPerLineReference(folder, unicodeName, unicodeContent, unicodeKey, draw);
    }
    return 0;
}
