// Find in Files, asked to, tells each found line's number. Number of Line
// numbers the lines of the same file, and is the check: both must name the
// same lines with the same numbers, whatever the line ends, the encoding and
// where the read blocks are cut.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/DecodingReader.h"
#include "operations/PatternMatching.h"
#include "operations/PatternSearch.h"
#include "operations/SearchBuffers.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "util/TextCodec.h"

using namespace vantor;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
using Numbers = std::vector<std::int64_t>;

namespace {

// Records each number and checks that a found line and its file follow it.
class NumberRecorder : public RecordingObserver {
public:
    void resultLineNumber(std::int64_t number) override
    {
        EXPECT_EQ(lines.size(), 2 * numbers.size()) << "a number comes before its line";
        numbers.push_back(number);
    }
    Numbers numbers;
};

// The numbers of Number of Line's lines ("n: line").
Numbers NumbersShown(const std::vector<std::string>& lines)
{
    Numbers numbers;
    for (const std::string& line : lines)
        numbers.push_back(std::stoll(line.substr(0, line.find(':'))));
    return numbers;
}

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

struct Case {
    std::string what;
    std::string content;   // UTF-8
};

std::vector<Case> Cases()
{
    const std::size_t block = kReadBlockSize;
    std::vector<Case> cases = {
        {"LF", "alpha\nthe key\nbeta\n\nkey again\nomega"},
        {"CR LF", "alpha\r\nthe key\r\nbeta\r\n\r\nkey again\r\nomega"},
        {"CR only", "alpha\rthe key\rbeta\r\rkey again\romega"},
        {"mixed ends", "a\r\n\r\n\n\rkey\n\r\r\nb\r\rkey\r\n\nkey"},
        {"first and last line, no final end", "key first\r\nmiddle\r\nkey last"},
        {"last line with its end", "middle\nkey last\n"},
        {"only the key", "KEY"},
        {"empty lines first", "\n\n\r\n\r\r\nkey"},
        {"a control between CR and LF", "a\r\x01\nkey\r\x02\r\nkey"},
        {"beyond ASCII", "\xC3\x85" "bo\r\n\xCE\xA3 key \xC3\xA4\r\n\xE2\x84\xAA" "ey\r\nk\xC3\xA4y"},
        {"many short CR LF lines", Repeated("a\r\nb key\r\n\r\nc\r\n", 30000)},
        {"many short CR lines", Repeated("a\rb key\r\rc\r", 30000)},
        {"a long found line that is cut, then more",
         "a\r\n" + std::string(kFindShownLineLength + 10, 'x') + " key\r\nb\r\nkey\r\n"},
        {"a line across blocks holding the key at its end",
         "a\r\n" + std::string(block + 5000, 'x') + "key\r\n\r\nkey\r\n" + std::string(3 * block, 'y') + "\nkey"},
    };
    // A line end at every place around the end of the first decoded block: a CR
    // LF whose CR ends the block and whose LF starts the next, among others. The
    // first block of UTF-16 after its byte order mark decodes to block / 2 - 1
    // characters.
    for (const std::size_t edge : {block, block / 2 - 1}) {
        for (const std::string end : {"\r\n", "\r", "\n"}) {
            for (std::size_t shift = 0; shift < 6; ++shift) {
                const std::size_t filler = edge - 4 + shift;
                cases.push_back({"'" + std::string(end == "\r\n" ? "CR LF" : end == "\r" ? "CR" : "LF") + "' at "
                                     + std::to_string(filler) + ", near " + std::to_string(edge),
                                 "key\r\n" + std::string(filler - 5, 'x') + end + "key" + end + end + "a key" + end});
            }
        }
    }
    return cases;
}

class FoundLineNumbersTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    SearchBuffers buffers;

    // Find in Files' numbers and Number of Line's for the same file and text.
    void expectSameNumbers(const std::string& bytes, const std::string& searchText, const std::string& what)
    {
        folder.write("f.txt", bytes);
        const std::string key = SearchKey(searchText);

        RecordingObserver numbered;
        NumberOfLine(dir, "f.txt", key, numbered);
        const Numbers expected = NumbersShown(numbered.lines);
        ASSERT_FALSE(expected.empty()) << what;   // else the case proves little

        NumberRecorder found;
        EXPECT_EQ(FindInFile(dir, "f.txt", key, found, buffers, true), static_cast<std::int64_t>(expected.size()))
            << what;
        EXPECT_EQ(found.numbers, expected) << what << ", key " << searchText;

        // The pattern search, against Number of Line's.
        const TextPattern pattern(searchText, PatternSwitches{.wholeWord = false, .regularExpression = true}, true);
        RecordingObserver patternNumbered;
        NumberPatternLines(dir, "f.txt", pattern, patternNumbered, buffers);
        NumberRecorder patternFound;
        FindPatternInFile(dir, "f.txt", pattern, patternFound, buffers, true);
        EXPECT_EQ(patternFound.numbers, NumbersShown(patternNumbered.lines)) << what << ", pattern " << searchText;
    }
};

// "KEY" folds to a key whose first letter has variants of other lengths (the
// Kelvin sign), so the whole block is folded and searched; "EY" is searched
// for through the key filter.
TEST_F(FoundLineNumbersTest, FindInFilesNumbersLinesAsNumberOfLineDoes)
{
    for (const Case& c : Cases()) {
        for (const std::string searchText : {"KEY", "EY"})
            expectSameNumbers(c.content, searchText, c.what);
    }
}

TEST_F(FoundLineNumbersTest, NumbersAreTheSameInUtf16)
{
    for (const Case& c : Cases()) {
        for (const auto& [what, encoding, bom] : {std::tuple{"UTF-16 LE", TextEncoding::Utf16LE, "\xFF\xFE"},
                                                  {"UTF-16 BE", TextEncoding::Utf16BE, "\xFE\xFF"}}) {
            std::string bytes;
            ASSERT_TRUE(EncodeText(c.content, encoding, bytes)) << c.what;
            expectSameNumbers(bom + bytes, "KEY", c.what + " in " + what);
            expectSameNumbers(bom + bytes, "EY", c.what + " in " + what);
        }
    }
}

// A file of several read blocks, some holding a byte that lines drop (so that
// the block is compacted before it is searched) and some not (searched as
// decoded), with random line ends, the key in many lines and a CR LF or a lone
// CR at the blocks' edges: the numbering goes from one way to the other there.
TEST_F(FoundLineNumbersTest, BlocksSearchedAsDecodedAndCompactedInOneFile)
{
    const std::size_t block = kReadBlockSize;
    std::mt19937 random(20261219);
    for (unsigned variant = 0; variant < 8; ++variant) {
        std::string text;
        while (text.size() < 4 * block + 100) {
            const std::size_t length = random() % 60;
            for (std::size_t i = 0; i < length; ++i)
                text += "abcky "[random() % 6];
            if (random() % 5 == 0)
                text += "Key";
            text += std::array<const char*, 3>{"\r\n", "\r", "\n"}[random() % 3];
        }
        for (std::size_t b = 0; b < 4; ++b) {
            const std::size_t edge = (b + 1) * block;
            if (variant % 2 == 0) {   // a CR LF split by the edge
                text[edge - 1] = '\r';
                text[edge] = '\n';
            } else if (variant % 4 == 1) {   // a lone CR ending the block, a found line after it
                text.replace(edge - 1, 5, "\rkey ");
            }
            // The blocks with a dropped byte: a different choice in each variant.
            if (((variant + 1) >> (b % 3)) & 1)
                text[b * block + 1000 + random() % (block - 2000)] = '\x01';
        }
        const std::string what = "variant " + std::to_string(variant);
        expectSameNumbers(text, "EY", what);
        expectSameNumbers(text, "KEY", what);
    }
}

// Without the request the search counts nothing and says no number.
TEST_F(FoundLineNumbersTest, NoNumbersUnlessAsked)
{
    folder.write("f.txt", "a\r\nkey\r\nkey");
    NumberRecorder found;
    EXPECT_EQ(FindInFile(dir, "f.txt", SearchKey("key"), found, buffers), 2);
    const TextPattern pattern("key", PatternSwitches{.wholeWord = true, .regularExpression = false}, true);
    EXPECT_EQ(FindPatternInFile(dir, "f.txt", pattern, found, buffers), 2);
    EXPECT_TRUE(found.numbers.empty());
    EXPECT_EQ(found.lines.size(), 8u);
}

}  // namespace
