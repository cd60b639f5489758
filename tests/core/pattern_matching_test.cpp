// Whole words and regular expressions: the searches, Replace String and the name
// options with a pattern switch on.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/CollectedLines.h"
#include "operations/PatternMatching.h"
#include "operations/PatternSearch.h"
#include "operations/ReplaceReview.h"
#include "operations/RunBatch.h"
#include "operations/Options.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "util/EncodingDetection.h"
#include "util/Errors.h"
#include "util/TextCodec.h"

using namespace vantor;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
using Lines = std::vector<std::string>;

namespace {

constexpr PatternSwitches kWord{.wholeWord = true};
constexpr PatternSwitches kRegex{.regularExpression = true};
constexpr PatternSwitches kBoth{.wholeWord = true, .regularExpression = true};

struct EncodedFile {
    std::string what;
    std::string bytes;
    TextEncoding encoding;
};

// UTF-8 text in each encoding a file can come in; Windows-1252 only where every
// character has a byte there.
std::vector<EncodedFile> InEveryEncoding(const std::string& utf8)
{
    std::vector<EncodedFile> files = {{"UTF-8", utf8, TextEncoding::Utf8}};
    for (const auto& [what, encoding, bom] : {std::tuple{"UTF-16 LE", TextEncoding::Utf16LE, "\xFF\xFE"},
                                              {"UTF-16 BE", TextEncoding::Utf16BE, "\xFE\xFF"}}) {
        std::string bytes;
        EXPECT_TRUE(EncodeText(utf8, encoding, bytes));
        files.push_back({std::string(what) + " with BOM", bom + bytes, encoding});
        // Without a mark, only where the text is clearly UTF-16 (mostly ASCII).
        if (DetectEncoding(bytes, true) == encoding)
            files.push_back({std::string(what) + " without BOM", bytes, encoding});
    }
    std::string legacy;
    if (EncodeText(utf8, TextEncoding::Windows1252, legacy))
        files.push_back({"Windows-1252", legacy, TextEncoding::Windows1252});
    return files;
}

// A regular expression that matches the text literally.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && !std::isalnum(byte))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

class PatternTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    RecordingObserver observer;

    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    Lines find(const std::string& name, const std::string& text, PatternSwitches switches)
    {
        observer.lines.clear();
        SearchBuffers buffers;
        FindPatternInFile(dir, name, TextPattern(text, switches, true), observer, buffers);
        return observer.lines;
    }
    Lines numbered(const std::string& name, const std::string& text, PatternSwitches switches)
    {
        observer.lines.clear();
        observer.notices.clear();
        SearchBuffers buffers;
        NumberPatternLines(dir, name, TextPattern(text, switches, true), observer, buffers);
        return observer.lines;
    }
    RunResult run(Option option, const std::vector<std::string>& names, const std::function<void(RunRequest&)>& fill)
    {
        RunRequest request;
        request.option = option;
        request.folder = folder.path();
        for (const std::string& name : names)
            request.items.push_back({name, true});
        request.label = "*.*";
        fill(request);
        observer = RecordingObserver{};
        return RunBatch(request, observer);
    }
};

// Text in Latin, with accents, and a date; lines ended in every way.
const std::string kLatin = "Zebras run\r\nthe zebra\nZEBRAFISH on 2024-01-15\rK\xC3\xA4se und Stra\xC3\x9F" "e\r\n"
                           "sub_zebra x\r\n12024-01-155 zebra2\r\n\tzebra end";
// Greek (no Windows-1252 form): final and plain sigma, and a word inside another.
const std::string kGreek = "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 \xCF\x83\n"   // ΣΟΦΙΑ σ
                           "\xCE\xB1\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1\n"      // ασοφια
                           "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82";               // λόγος

}  // namespace

// Patterns × switches × encodings: the same lines in every encoding, for Find in
// Files (collected lines: the tab dropped) and Number of Line (lines as read).
TEST_F(PatternTest, PatternsFindTheSameLinesInEveryEncoding)
{
    struct Case {
        const std::string* text;
        std::string pattern;
        PatternSwitches switches;
        std::vector<int> lines;   // numbers of the lines found
    };
    const Case cases[] = {
        {&kLatin, "zebra", kWord, {2, 7}},                          // not Zebras, ZEBRAFISH, sub_zebra, zebra2
        {&kLatin, "zebra", kBoth, {2, 7}},
        {&kLatin, "zebra\\w+", kRegex, {1, 3, 6}},                  // Zebras, ZEBRAFISH, zebra2
        {&kLatin, "zebra\\w+", kBoth, {1, 3, 6}},
        {&kLatin, "k\xC3\x84SE|fish", kRegex, {3, 4}},             // kÄSE: Käse; FISH inside a word
        {&kLatin, "k\xC3\x84SE|fish", kBoth, {4}},
        {&kLatin, "\\b\\d{4}-\\d{2}-\\d{2}\\b", kRegex, {3}},       // not inside 12024-01-155
        {&kLatin, "STRA\xE1\xBA\x9E" "E", kWord, {4}},              // STRAẞE folds as straße
        {&kLatin, "^the|end$", kRegex, {2, 7}},
        {&kLatin, "sub", kWord, {}},                                // sub_zebra: the underscore is a word's
        {&kLatin, "run", kRegex, {1}},
        {&kGreek, "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", kRegex, {1, 2}},  // σοφια
        {&kGreek, "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", kWord, {1}},      // not inside ασοφια
        {&kGreek, "\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3", kWord, {3}},      // ΛΌΓΟΣ: final sigma too
        {&kGreek, "^\\w+$", kRegex, {2, 3}},                        // Unicode letters are \w
    };
    for (const Case& c : cases) {
        std::vector<std::string> asRead;   // the text's lines, as Number of Line reads them
        {
            std::string line;
            const std::string& text = *c.text;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r' || text[i] == '\n') {
                    asRead.push_back(line);
                    line.clear();
                    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                        ++i;
                } else {
                    line += text[i];
                }
            }
            asRead.push_back(line);
        }
        Lines expectFound, expectNumbered;
        for (const int number : c.lines) {
            std::string collected = asRead[static_cast<std::size_t>(number - 1)];
            std::erase(collected, '\t');
            expectFound.insert(expectFound.end(), {collected, "p.txt"});
            expectNumbered.push_back(std::to_string(number) + ": " + asRead[static_cast<std::size_t>(number - 1)]);
        }
        const std::vector<EncodedFile> files = InEveryEncoding(*c.text);
        // The Latin text in all six forms; the Greek one has no Windows-1252 form and
        // is not clearly UTF-16 without a mark.
        ASSERT_EQ(files.size(), c.text == &kLatin ? 6u : 3u);
        for (const EncodedFile& file : files) {
            const std::string what = c.pattern + " in " + file.what + (c.switches.wholeWord ? ", whole word" : "")
                + (c.switches.regularExpression ? ", regular expression" : "");
            folder.write("p.txt", file.bytes);
            EXPECT_EQ(find("p.txt", c.pattern, c.switches), expectFound) << what;
            EXPECT_EQ(numbered("p.txt", c.pattern, c.switches), expectNumbered) << what;
            EXPECT_EQ(observer.notices, Lines{c.lines.empty() ? "String Not Found" : "Search Finished"}) << what;
        }
    }
}

// The literal search is the oracle: a text taken literally as a regular
// expression finds exactly the lines the literal search finds, with the same
// case folding, over text with letters whose folding is special.
TEST_F(PatternTest, AnEscapedTextFindsWhatTheLiteralSearchFinds)
{
    const std::vector<std::string> pieces = {"a", "B", "\xC3\xA4", "\xC3\x84", "\xC3\x9F", "\xE1\xBA\x9E", "\xCF\x83",
                                             "\xCF\x82", "\xCE\xA3", "\xE2\x84\xAA", "k", " ", "\t", ".", "*", "(",
                                             "\r", "\n", "\r\n", "\xC4\xB0", "i"};
    std::mt19937 random(28);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        std::string key;
        for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i) {
            const std::string& piece = pieces[random() % (pieces.size() - 3)];
            if (piece != "\t")
                key += piece;
        }
        folder.write("r.txt", text);
        observer.lines.clear();
        FindInFile(dir, "r.txt", SearchKey(key), observer);
        const Lines literal = observer.lines;
        EXPECT_EQ(find("r.txt", Escaped(key), kRegex), literal) << "key " << key << " round " << round;
        observer.lines.clear();
        NumberOfLine(dir, "r.txt", SearchKey(key), observer);
        const Lines literalNumbered = observer.lines;
        EXPECT_EQ(numbered("r.txt", Escaped(key), kRegex), literalNumbered) << "key " << key << " round " << round;
    }
}

// A pattern that does not compile names its place, and the run ends before any
// file is read or touched (the folder is not even opened).
TEST_F(PatternTest, AnInvalidPatternIsNamedWithItsPositionBeforeAnythingIsRead)
{
    struct Case {
        std::string pattern;
        PatternSwitches switches;
        std::int64_t position;
    };
    const Case cases[] = {
        {"(abc", kRegex, 5}, {"a{2,1}", kRegex, 6}, {"[z-a]", kRegex, 4}, {"\xC3\xA4\xC3\xA4(?<", kRegex, 6},
        {"ab)", kBoth, 3}, {"x\\", kRegex, 3},
    };
    for (const Case& c : cases) {
        try {
            TextPattern pattern(c.pattern, c.switches, true);
            ADD_FAILURE() << c.pattern << " compiled";
        } catch (const VantorError& error) {
            EXPECT_EQ(error.message().kind, MessageKind::PatternInvalid) << c.pattern;
            EXPECT_EQ(error.message().number, c.position) << c.pattern << ": " << error.what();
            EXPECT_EQ(error.message().args.at(0), c.pattern);
            EXPECT_FALSE(error.message().args.at(1).empty());
        }
    }
    // Literal text with the whole-word switch alone is never a pattern error.
    EXPECT_NO_THROW(TextPattern("(a+[", kWord, true));

    folder.write("a.txt", "(abc\n");
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine, Option::FindInFileNames,
                                Option::ReplaceString, Option::ReplaceInFileNames}) {
        const RunResult result = run(option, {"a.txt"}, [](RunRequest& r) {
            r.folder += "/not-there";   // opening it would say "Directory Error"
            r.searchText = r.oldText = "(abc";
            r.newText = "x";
            r.searchPattern = r.replacePattern = kRegex;
        });
        ASSERT_TRUE(result.error) << static_cast<int>(option);
        EXPECT_FALSE(result.wentAhead);
        EXPECT_TRUE(observer.events.empty());
        try {
            std::rethrow_exception(result.error);
        } catch (const VantorError& error) {
            EXPECT_EQ(EnglishText(error.message()),
                      "The pattern \"(abc\" is not valid at character 5: missing closing parenthesis");
        }
    }
    EXPECT_EQ(ReadAll(folder.file("a.txt")), "(abc\n");
}

// (a+)+$ on a line of a million a's and a b backtracks without end in a plain
// backtracking matcher: here the match limit ends the file with a named error,
// and Replace String leaves the file as it was.
TEST_F(PatternTest, ACatastrophicPatternEndsTheFileWithANamedErrorAndTouchesNothing)
{
    const std::string content = "first line aa\n" + std::string(1 << 20, 'a') + "b\nlast\n";
    folder.write("big.txt", content);
    const auto expectTooComplex = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const VantorError& error) {
            EXPECT_EQ(EnglishText(error.message()),
                      "The pattern takes too many steps on a line of file \"big.txt\"; the file was left as it was");
        }
    };
    expectTooComplex([&] { find("big.txt", "(a+)+$", kRegex); });
    EXPECT_EQ(observer.lines, (Lines{"first line aa", "big.txt"}));   // found before it
    expectTooComplex([&] { numbered("big.txt", "(a+)+$", kRegex); });
    EXPECT_TRUE(observer.notices.empty());

    const RunResult result = run(Option::ReplaceString, {"big.txt"}, [](RunRequest& r) {
        r.oldText = "(a+)+$";
        r.newText = "x";
        r.replacePattern = kRegex;
    });
    // In a run the file is skipped and named; the run itself goes on.
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.skipped, (std::vector<LeftOutEntry>{{"big.txt", SkipReason::PatternTooComplex}}));
    EXPECT_TRUE(result.changes.empty());
    EXPECT_EQ(ReadAll(folder.file("big.txt")), content);
}

// Replace String with captures in every encoding: the new text in the file's
// encoding, every byte outside a match as it was (line ends, the byte order mark).
TEST_F(PatternTest, ReplaceStringWithCapturesRoundTripsInEveryEncoding)
{
    struct Case {
        std::string before, old, replacement;
        PatternSwitches switches;
        bool caseInsignificant;
        std::string after;
    };
    const Case cases[] = {
        {"on 2024-01-15\r\nand 1999-12-31\n", "(\\d{4})-(\\d\\d)-(\\d\\d)", "$3.$2.$1", kRegex, false,
         "on 15.01.2024\r\nand 31.12.1999\n"},
        {"K\xC3\xA4se: 3\n", "(?<word>\\w+): (?<n>\\d)", "${n} \xC3\x97 ${word}", kRegex, false,
         "3 \xC3\x97 K\xC3\xA4se\n"},
        {"price 5\n", "(\\d)", "$$$1 ${1}0 $10", kRegex, false, "price $5 50 50\n"},
        {"abc\nxab", "x*", "-", kRegex, false, "-a-b-c-\n-a-b-"},
        {"ab\r\n\r\nc", "x*|$", "-", kRegex, false, "-a-b-\r\n-\r\n-c-"},
        {"cat catalog cat. Cat\n", "cat", "dog", kWord, false, "dog catalog dog. Cat\n"},
        {"cat catalog cat. Cat\n", "cat", "$1", kWord, true, "$1 catalog $1. $1\n"},
        {"C\xC3\x84T cat\n", "c\xC3\xA4t|x", "[$0]", kBoth, true, "[C\xC3\x84T] cat\n"},
        {"C\xC3\x84T c\xC3\xA4t\n", "c\xC3\xA4t", "d", kRegex, false, "C\xC3\x84T d\n"},
        {"a.b a-b\n", "a.b", "X", kWord, false, "X a-b\n"},
        {"line one\rline two\r", "^line (\\w+)$", "$1", kRegex, false, "one\rtwo\r"},
    };
    for (const Case& c : cases) {
        for (const EncodedFile& file : InEveryEncoding(c.before)) {
            const std::string what = c.old + " -> " + c.replacement + " in " + file.what;
            folder.write("r.txt", file.bytes);
            const RunResult result = run(Option::ReplaceString, {"r.txt"}, [&](RunRequest& r) {
                r.oldText = c.old;
                r.newText = c.replacement;
                r.replacePattern = c.switches;
                r.caseInsignificant = c.caseInsignificant;
            });
            ASSERT_FALSE(result.error) << what;
            std::string expected;
            if (file.encoding == TextEncoding::Utf8) {
                expected = c.after;
            } else {
                ASSERT_TRUE(EncodeText(c.after, file.encoding, expected)) << what;
                const bool bom = file.what.ends_with("with BOM");
                expected = file.bytes.substr(0, bom ? 2 : 0) + expected;
            }
            EXPECT_EQ(ReadAll(folder.file("r.txt")), expected) << what;
        }
    }
}

// A UTF-8 file (so decided by its first 64 KiB) with bytes further on that are no
// UTF-8: they match nothing, not even \W, and stay as they were.
TEST_F(PatternTest, ReplaceStringKeepsBytesThatAreNoCharacters)
{
    const std::string start(70000, 'x');
    folder.write("b.txt", start + "\nab\xFF" "cd \xC3 x\n");
    const RunResult result = run(Option::ReplaceString, {"b.txt"}, [](RunRequest& r) {
        r.oldText = "(\\w)(\\W)";
        r.newText = "$2$1";
        r.replacePattern = kRegex;
    });
    ASSERT_FALSE(result.error);
    EXPECT_EQ(ReadAll(folder.file("b.txt")), start + "\nab\xFF" "c d\xC3 x\n");
}

TEST_F(PatternTest, AReferenceToAGroupThePatternLacksIsNamed)
{
    folder.write("r.txt", "abc\n");
    for (const auto& [replacement, reference, position] :
         {std::tuple{"$2", "$2", 1}, {"x${name}", "${name}", 2}, {"${3}", "${3}", 1}}) {
        const RunResult result = run(Option::ReplaceString, {"r.txt"}, [&](RunRequest& r) {
            r.oldText = "(b)";
            r.newText = replacement;
            r.replacePattern = kRegex;
        });
        ASSERT_TRUE(result.error) << replacement;
        try {
            std::rethrow_exception(result.error);
        } catch (const VantorError& error) {
            EXPECT_EQ(error.message().kind, MessageKind::ReplacementGroupUnknown);
            EXPECT_EQ(error.message().args.at(1), reference);
            EXPECT_EQ(error.message().number, position);
        }
    }
    EXPECT_EQ(ReadAll(folder.file("r.txt")), "abc\n");
}

// The name options: Find in File Names matches names without regard to case;
// Replace Str in File Names needs a match with regard to case first, as with
// literal text, and then replaces every match, with captures.
TEST_F(PatternTest, NameOptionsTakePatterns)
{
    for (const std::string name : {"IMG_0012.jpg", "img_7.JPG", "IMG_x.jpg", "notes.txt", "my img_3.jpg"})
        folder.write(name, "");
    const std::vector<std::string> names = {"IMG_0012.jpg", "img_7.JPG", "IMG_x.jpg", "my img_3.jpg", "notes.txt"};
    RunResult result = run(Option::FindInFileNames, names, [](RunRequest& r) {
        r.searchText = "^img_\\d+\\.jpg$";
        r.searchPattern = kRegex;
    });
    EXPECT_EQ(observer.lines, (Lines{"IMG_0012.jpg", "img_7.JPG", "2 files found"}));
    result = run(Option::FindInFileNames, names, [](RunRequest& r) {
        r.searchText = "NOTES";
        r.searchPattern = kWord;
    });
    EXPECT_EQ(observer.lines, (Lines{"notes.txt", "1 files found"}));

    result = run(Option::ReplaceInFileNames, names, [](RunRequest& r) {
        r.oldText = "IMG_(\\d+)";
        r.newText = "photo-$1";
        r.replacePattern = kRegex;
    });
    ASSERT_FALSE(result.error);
    EXPECT_EQ(vantor::testing::EntryNames(folder.path()), (Lines{"IMG_x.jpg", "img_7.JPG", "my img_3.jpg", "notes.txt", "photo-0012.jpg"}));
}

// A run over many files searches ahead on several threads with one compiled
// pattern: the lines come in the list's order, and a file the pattern takes too
// many steps on is skipped and named, the files after it still searched.
TEST_F(PatternTest, ARunSearchesAheadWithOnePatternAndSkipsAFileTooComplex)
{
    std::vector<std::string> names;
    Lines expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(100 + i) + ".txt";
        names.push_back(name);
        std::string content;
        for (int line = 0; line < 200; ++line)
            content += (line == i ? "id-" + std::to_string(i) + "-" + std::to_string(line) : "filler text")
                + "\n";
        folder.write(name, content);
        expected.insert(expected.end(), {"id-" + std::to_string(i) + "-" + std::to_string(i), name});
    }
    RunResult result = run(Option::FindInFiles, names, [](RunRequest& r) {
        r.searchText = "^ID-\\d+-\\d+$";
        r.searchPattern = kRegex;
    });
    ASSERT_FALSE(result.error);
    expected.push_back("40 lines found");
    EXPECT_EQ(observer.lines, expected);

    folder.write(names[20], std::string(1 << 20, 'a') + "b\n");
    result = run(Option::FindInFiles, names, [](RunRequest& r) {
        r.searchText = "^ID-\\d+-\\d+$|(a+)+$";
        r.searchPattern = kRegex;
    });
    ASSERT_FALSE(result.error);
    expected.erase(expected.begin() + 40, expected.begin() + 42);   // f120's line and name
    expected.back() = "39 lines found (1 skipped)";
    expected.push_back(names[20] + " (pattern too complex)");
    EXPECT_EQ(observer.lines, expected);
    EXPECT_EQ(result.skipped, (std::vector<LeftOutEntry>{{names[20], SkipReason::PatternTooComplex}}));
}

// (a+)+$ against a 1 MB line among ordinary files, in every option with a
// pattern: the file (or name) it takes too many steps on is left as it was and
// named with the reason, and the run goes on with the next.
TEST_F(PatternTest, EveryOptionSkipsAndNamesTheFileThePatternIsTooComplexFor)
{
    const std::string big = "ok big\n" + std::string(1 << 20, 'a') + "b\nok after\n";
    const std::string longName = std::string(40, 'a') + "b";
    const std::vector<std::string> names = {"ok1.txt", "big.txt", "ok3.txt", longName};
    const auto reset = [&] {
        for (const std::string& name : names)
            (void)::unlink((folder.path() + "/" + name).c_str());
        (void)::unlink((folder.path() + "/OK1.txt").c_str());
        (void)::unlink((folder.path() + "/OK3.txt").c_str());
        folder.write("ok1.txt", "ok 1\n");
        folder.write("big.txt", big);
        folder.write("ok3.txt", "ok 3\n");
        folder.write(longName, "");
    };
    const std::string pattern = "^ok|(a+)+$";
    struct Case {
        Option option;
        bool review;
        Lines lines;           // result and summary lines
        std::string skipped;   // the name skipped
    };
    const Case cases[] = {
        {Option::FindInFiles, false,
         {"ok 1", "ok1.txt", "ok big", "big.txt", "ok 3", "ok3.txt", "3 lines found (1 skipped)",
          "big.txt (pattern too complex)"},
         "big.txt"},
        {Option::NumberOfLine, false,
         {"1: ok 1", "1: ok big", "1: ok 3", "big.txt (pattern too complex)"}, "big.txt"},
        {Option::FindInFileNames, false,
         {"ok1.txt", "ok3.txt", "2 files found (1 skipped)", longName + " (pattern too complex)"}, longName},
        {Option::ReplaceString, false, {}, "big.txt"},
        {Option::ReplaceString, true, {}, "big.txt"},
        {Option::ReplaceInFileNames, false, {}, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Describe(c.option).id) + (c.review ? " reviewed" : ""));
        reset();
        const auto fill = [&](RunRequest& r) {
            r.searchText = pattern;
            r.searchPattern = kRegex;
            r.oldText = pattern;
            r.newText = "OK";
            r.replacePattern = kRegex;
        };
        if (c.review) {
            RunRequest request;
            request.option = c.option;
            request.folder = folder.path();
            for (const std::string& name : names)
                request.items.push_back({name, true});
            request.label = "*.*";
            fill(request);
            const ReplaceReview review = ReviewReplacements(request);
            EXPECT_EQ(review.skipped,
                      (std::vector<LeftOutEntry>{{"big.txt", SkipReason::PatternTooComplex}}));
            ASSERT_EQ(review.files.size(), 2u);
            EXPECT_EQ(review.files[0].name, "ok1.txt");
            EXPECT_EQ(review.files[1].name, "ok3.txt");
        }
        const RunResult result = run(c.option, names, [&](RunRequest& r) {
            fill(r);
            if (c.review) {
                RunRequest again = r;
                r.reviewed = AllTicked(ReviewReplacements(again));
            }
        });
        ASSERT_FALSE(result.error);
        if (!c.lines.empty()) {
            Lines lines = observer.lines;
            EXPECT_EQ(lines, c.lines);
        }
        // After a review too: the file it left out is counted and named by the run.
        EXPECT_EQ(result.skipped, (std::vector<LeftOutEntry>{{c.skipped, SkipReason::PatternTooComplex}}));
        EXPECT_EQ(ReadAll(folder.file("big.txt")), big);
        if (c.option == Option::ReplaceString) {
            EXPECT_EQ(ReadAll(folder.file("ok1.txt")), "OK 1\n");
            EXPECT_EQ(ReadAll(folder.file("ok3.txt")), "OK 3\n");
            EXPECT_EQ(observer.notices, Lines({"Task performed (1 skipped)", "big.txt (pattern too complex)"}));
        }
        if (c.option == Option::ReplaceInFileNames) {
            EXPECT_TRUE(Folder::Open(folder.path()).status("OK1.txt", false).exists());
            EXPECT_TRUE(Folder::Open(folder.path()).status("OK3.txt", false).exists());
            EXPECT_TRUE(Folder::Open(folder.path()).status(longName, false).exists());
        }
    }
}

// The literals a pattern requires: a line without any of them is passed without
// the engine, so each must be in every match; where the form is not clear,
// none is claimed.
TEST_F(PatternTest, RequiredLiteralsAreInEveryMatchOrNoneIsClaimed)
{
    struct Case {
        std::string pattern;
        PatternSwitches switches;
        Lines literals;
    };
    const Case cases[] = {
        {"a.b", kWord, {"a.b"}},
        {"zebra\\w+", kRegex, {"zebra"}},
        {"zebras?", kRegex, {"zebra"}},
        {"ab{2}c", kRegex, {"a"}},
        {"quokka|k\xC3\xA4se", kRegex, {"quokka", "k\xC3\xA4se"}},
        {"\\b\\d{4}-\\d{2}-\\d{2}\\b", kRegex, {"-"}},
        {"x\\.y+", kRegex, {"x."}},
        {"(abc)?def", kBoth, {"def"}},
        {"[a-z]+ing", kRegex, {"ing"}},
        {"a[]b]c", kRegex, {"a"}},
        {"k\xC3\xA4se*", kRegex, {"k\xC3\xA4s"}},
        {"a|", kRegex, {}},
        {"(?i)abc", kRegex, {}},
        {"(?x) a b", kRegex, {}},
        {"\\Qa|b\\E", kRegex, {}},
        {"(a)\\1", kRegex, {}},
        {"\\x{41}bc", kRegex, {}},
        {"\\d+", kRegex, {}},
        {"a|b|c|d|e", kRegex, {}},
        {"(*UCP)abc", kRegex, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(RequiredLiterals(c.pattern, c.switches), c.literals);
    }
}

namespace {

// Records the numbers of the lines Find in Files found.
struct NumberRecorder : RecordingObserver {
    std::vector<std::int64_t> numbers;
    void resultLineNumber(std::int64_t number) override { numbers.push_back(number); }
};

// The lines of decoded text as the searches cut them: at CR, LF and CR LF; text
// after the last line end is a line.
Lines LinesOf(const std::string& text)
{
    Lines lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

// The searches pass lines in which no required literal can start without the
// engine: a differential test against every line matched on its own, over lines
// of the pattern's letters in both cases, their case variants of other lengths
// (the Kelvin sign, the long s), a dropped tab and control, CR, LF and CR LF, in
// files that span several read blocks (lines and CR LF pairs cut by their
// edges), in UTF-8 and UTF-16 LE.
TEST_F(PatternTest, SkippingLinesWithoutARequiredLiteralFindsWhatEveryLineMatchedFinds)
{
    const std::vector<std::string> pieces = {
        "z", "e", "b", "r", "a", "Z", "E", "B", "R", "A", "k", "K", "\xE2\x84\xAA" /* Kelvin */, "s", "S",
        "\xC5\xBF" /* long s */, "\xC3\xA4", "\xC3\x84", "se", "zebra", "ZEBRA", "k\xC3\xA4se", "\xE2\x84\xAA\xC3\x84SE",
        " ", " ", "-", "1", "2", "_", "\t", "\x01", "\r", "\n", "\r\n", "\n\n", "quokka", "QUOKKA"};
    std::mt19937 random(28);
    std::string content;
    while (content.size() < 300 * 1024) {
        content += pieces[random() % pieces.size()];
        if (random() % 12 == 0)
            content += "\n";
    }
    const std::vector<std::pair<std::string, PatternSwitches>> patterns = {
        {"zebra\\w*", kRegex},  {"k\xC3\xA4se|quokka", kRegex}, {"se", kRegex},    {"\\d-\\d", kRegex},
        {"zeb(ra)?", kRegex},   {"ra$", kRegex},                {"^ze", kRegex},   {"zebra", kWord},
        {"k\xC3\xA4se", kWord}, {"ab{2}", kRegex},              {"s_", kRegex},    {"a\\tb", kRegex}};
    std::string utf16;
    ASSERT_TRUE(EncodeText(content, TextEncoding::Utf16LE, utf16));
    folder.write("utf8.txt", content);
    folder.write("utf16.txt", "\xFF\xFE" + utf16);
    const Lines lines = LinesOf(content);
    for (const auto& [text, switches] : patterns) {
        SCOPED_TRACE(text);
        const TextPattern pattern(text, switches, true);
        Lines expectedNumbered;
        std::vector<std::int64_t> expectedFound;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (pattern.matches(lines[i]))
                expectedNumbered.push_back(std::to_string(i + 1) + ": " + lines[i]);
            std::string compacted(lines[i].size(), '\0');
            compacted.resize(Compact(lines[i].data(), lines[i].size(), compacted.data()));
            if (pattern.matches(compacted))
                expectedFound.push_back(static_cast<std::int64_t>(i + 1));
        }
        ASSERT_FALSE(expectedNumbered.empty());
        for (const std::string name : {"utf8.txt", "utf16.txt"}) {
            SCOPED_TRACE(name);
            observer = RecordingObserver{};
            SearchBuffers buffers;
            NumberPatternLines(dir, name, pattern, observer, buffers);
            EXPECT_EQ(observer.lines, expectedNumbered);
            NumberRecorder found;
            FindPatternInFile(dir, name, pattern, found, buffers, /*numbersLines=*/true);
            EXPECT_EQ(found.numbers, expectedFound);
        }
    }
}

// Alternations: all the branches' literals are looked for in one pass, and a byte
// that Find in Files' compacting drops is a place to look too. The same
// differential test as above, over branches whose literals overlap, where one is
// a prefix of another, beyond ASCII, up to four, and case-sensitive; in text with
// few dropped bytes (so that most lines are passed), and in files that put a
// literal, a CR LF pair and a dropped byte inside a literal at every offset around
// the read blocks' edges. Find in Files without line numbers (it counts no lines
// then) finds the same lines as with them.
TEST_F(PatternTest, AlternationsInOnePassFindWhatEveryLineMatchedFinds)
{
    std::mt19937 random(2804);
    const std::vector<std::string> pieces = {
        "zeb", "ra", "ZEBRA", "bra", "BRA", "quokka", "QUOKKA", "k\xC3\xA4se", "K\xC3\x84SE", "\xC3\xA4se",
        "\xC3\x84", "s", "\xC5\xBF" /* long s */, "\xE2\x84\xAA" /* Kelvin */, "1", "-", " ", " ", "x", "y",
        "\r", "\n", "\r\n"};
    std::string sparse;
    while (sparse.size() < 160 * 1024) {
        sparse += pieces[random() % pieces.size()];
        if (random() % 10 == 0)
            sparse += "\n";
        if (random() % 400 == 0)
            sparse += random() % 2 == 0 ? "\t" : "zeb\x01ra";
    }
    folder.write("sparse.txt", sparse);
    std::string utf16;
    ASSERT_TRUE(EncodeText(sparse, TextEncoding::Utf16LE, utf16));
    folder.write("sparse16.txt", "\xFF\xFE" + utf16);
    std::vector<std::pair<std::string, std::string>> files = {{"sparse.txt", sparse}, {"sparse16.txt", sparse}};
    // Plain lines, with the block edges at 128 KiB, 256 KiB and 384 KiB.
    constexpr std::size_t kBlock = 128 * 1024;
    const std::string filler = std::string(119, 'x') + "\n";
    for (int shift = -7; shift <= 7; ++shift) {
        std::string edges;
        while (edges.size() < 3 * kBlock + 4096)
            edges += filler;
        const auto at = [&](std::size_t block) {
            return static_cast<std::size_t>(static_cast<long>(block * kBlock) + shift);
        };
        edges.replace(at(1), 5, "zEbRa");
        edges.replace(at(2) - 1, 2, "\r\n");
        edges.replace(at(2) + 1, 10, "k\xC3\xA4se\r\nbra");
        edges.replace(at(3) - 3, 6, "zeb\x01ra");
        const std::string name = "edges" + std::to_string(shift + 7) + ".txt";
        folder.write(name, edges);
        files.emplace_back(name, edges);
    }
    struct Row {
        std::string pattern;
        bool caseless;
    };
    const std::vector<Row> rows = {
        {"zebra|bra", true},
        {"zeb|zebra\\w*", true},
        {"k\xC3\xA4se|\xC3\xA4se|quokka", true},
        {"quokka|k\xC3\xA4se|zebra|\\d-\\d", true},
        {"ZEBRA|K\xC3\x84SE", false},
        {"bra$|^k\xC3\xA4", true},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        const Lines lines = LinesOf(content);
        Lines compactedLines;
        for (const std::string& line : lines) {
            std::string compacted(line.size(), '\0');
            compacted.resize(Compact(line.data(), line.size(), compacted.data()));
            compactedLines.push_back(std::move(compacted));
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.pattern);
            const TextPattern pattern(row.pattern, kRegex, row.caseless);
            ASSERT_GE(pattern.literalFilters().size(), 2u);
            Lines expectedNumbered;
            Lines expectedFound;
            std::vector<std::int64_t> expectedNumbers;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (pattern.matches(lines[i]))
                    expectedNumbered.push_back(std::to_string(i + 1) + ": " + lines[i]);
                if (pattern.matches(compactedLines[i])) {
                    expectedFound.push_back(compactedLines[i]);
                    expectedNumbers.push_back(static_cast<std::int64_t>(i + 1));
                }
            }
            observer = RecordingObserver{};
            SearchBuffers buffers;
            NumberPatternLines(dir, name, pattern, observer, buffers);
            EXPECT_EQ(observer.lines, expectedNumbered);
            NumberRecorder numbered;
            FindPatternInFile(dir, name, pattern, numbered, buffers, /*numbersLines=*/true);
            EXPECT_EQ(numbered.numbers, expectedNumbers);
            RecordingObserver found;
            EXPECT_EQ(FindPatternInFile(dir, name, pattern, found, buffers),
                      static_cast<std::int64_t>(expectedFound.size()));
            EXPECT_EQ(found.lines, numbered.lines);
            Lines foundTexts;
            for (std::size_t i = 0; i < found.lines.size(); i += 2)
                foundTexts.push_back(found.lines[i]);
            EXPECT_EQ(foundTexts, expectedFound);
        }
    }
}

// Replace String with a pattern keeps the new content of its survey and writes
// it without reading the file again, up to a size; a larger file is read again.
// Both give the same file, its line ends and its last line as they were.
TEST_F(PatternTest, ReplaceWithAPatternWritesTheSameWithOrWithoutASecondRead)
{
    for (const std::size_t lines : {std::size_t(3), std::size_t(700'000)}) {
        SCOPED_TRACE(lines);
        std::string before;
        std::string after;
        for (std::size_t i = 0; i < lines; ++i) {
            const char* end = i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
            before += "on 2024-01-" + std::to_string(10 + i % 20) + " x" + end;
            after += "on " + std::to_string(10 + i % 20) + ".01.2024 x" + end;
        }
        before += "last 1999-12-31";
        after += "last 31.12.1999";
        ASSERT_EQ(lines < 10, before.size() < 8 * 1024 * 1024);
        folder.write("dates.txt", before);
        const RunResult result = run(Option::ReplaceString, {"dates.txt"}, [](RunRequest& r) {
            r.oldText = "(\\d{4})-(\\d\\d)-(\\d\\d)";
            r.newText = "$3.$2.$1";
            r.replacePattern = kRegex;
        });
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.changes.size(), 1u);
        EXPECT_TRUE(ReadAll(folder.file("dates.txt")) == after);
    }
}
