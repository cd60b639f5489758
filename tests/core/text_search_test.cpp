#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "util/Errors.h"

using namespace vantor;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;
using Lines = std::vector<std::string>;

namespace {

// Each search reaches the file through the folder handle, never through the
// process's current folder, which stays where it was.
class TextSearchTest : public ::testing::Test {
protected:
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    RecordingObserver observer;

    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    std::int64_t find(const std::string& name, const std::string& searchText)
    {
        return FindInFile(dir, name, FindInFilesKey(searchText), observer);
    }
};

// Find in Files written the plain way, byte by byte, as a check on the block-wise
// search: CR and LF end a line, bytes 32..125 are collected, a found line longer
// than the shown length is cut.
Lines ReferenceFind(const std::string& content, const std::string& key, const std::string& name)
{
    Lines found;
    std::string line;
    auto compare = [&] {
        std::string lowered = line;
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        if (!key.empty() && lowered.find(key) != std::string::npos) {
            found.push_back(line.size() > kFindShownLineLength
                                ? line.substr(0, kFindShownLineLength) + kFindCutMark : line);
            found.push_back(name);
        }
        line.clear();
    };
    for (const char c : content) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n')
            compare();
        else if (byte >= 32 && byte <= 125)
            line += c;
    }
    compare();
    return found;
}

}  // namespace

TEST_F(TextSearchTest, FindInFileReportsEachFoundLineAndTheFileName)
{
    struct Case {
        const char* what;
        std::string content, search;
        Lines expected;
    };
    const Case cases[] = {
        {"CR LF", "x total\r\ny\r\nTOTAL z\r\n", "Total", {"x total", "a.txt", "TOTAL z", "a.txt"}},
        {"LF only", "x total\ny\nTOTAL z\n", "Total", {"x total", "a.txt", "TOTAL z", "a.txt"}},
        {"no final line end", "x total\ny\nTOTAL z", "Total", {"x total", "a.txt", "TOTAL z", "a.txt"}},
        {"CR only", "x total\ry\rTOTAL z", "Total", {"x total", "a.txt", "TOTAL z", "a.txt"}},
        {"one report per line", "total total\n", "total", {"total total", "a.txt"}},
        {"tab dropped", "a\tb total\n", "total", {"ab total", "a.txt"}},
        {"tilde dropped", "a~b\n", "ab", {"ab", "a.txt"}},
        {"control byte inside the key", "to\x01tal\n", "total", {"total", "a.txt"}},
        {"bytes from 126 up dropped", "caf\xC3\xA9 total\x7F\n", "TOTAL", {"caf total", "a.txt"}},
        {"spaces kept", "  total  \n", "total", {"  total  ", "a.txt"}},
        {"only A to Z lowered", "01234567@[`{AZaz}0123456\n", "@[`{azaz}", {"01234567@[`{AZaz}0123456", "a.txt"}},
        {"'[' is not '{'", "01234567[[[[[[[[01234567\n", "{", {}},
        {"'@' is not '`'", "01234567@@@@@@@@01234567\n", "`", {}},
        {"'}' kept, '~' dropped", "01234567}}}}~~~~01234567\n", "}}}}0", {"01234567}}}}01234567", "a.txt"}},
        {"key never across lines", "to\ntal\n", "total", {}},
        {"tilde in the key", "a~b\n", "a~b", {}},
        {"a umlaut in the key", "\xC3\xA4\n", "\xC3\xA4", {}},
        {"empty key", "abc\n", "", {}},
        {"empty file", "", "a", {}},
    };
    for (const Case& c : cases) {
        folder.write("a.txt", c.content);
        observer.lines.clear();
        const std::int64_t found = find("a.txt", c.search);
        EXPECT_EQ(observer.lines, c.expected) << c.what;
        EXPECT_EQ(found, static_cast<std::int64_t>(c.expected.size() / 2)) << c.what;
    }
}

TEST_F(TextSearchTest, FindInFileAgreesWithAPlainSearchAcrossBlocksAndLongLines)
{
    // Random text of few letters, with line ends, dropped bytes and a few lines far
    // longer than a read block or the shown length.
    const char alphabet[] = {'a', 'b', 'A', 'B', 'x', '\t', '~', '\xC3', '\r', '\n', ' '};
    std::mt19937 random(20240611);
    for (int round = 0; round < 12; ++round) {
        std::string content;
        const std::size_t size = 200000 + random() % 400000;
        while (content.size() < size) {
            const bool longLine = random() % 40 == 0;
            const std::size_t length = longLine ? 60000 + random() % 200000 : random() % 120;
            for (std::size_t i = 0; i < length; ++i) {
                // Long lines use letters only, so that matches are rare but possible.
                const std::size_t pick = random() % (longLine ? 5 : sizeof alphabet);
                content += alphabet[pick];
            }
            content += round % 3 == 0 ? "\r\n" : round % 3 == 1 ? "\n" : "\r";
        }
        if (round % 2 == 1)
            content.resize(content.size() - 1);   // no final line end
        // 'abb' also matches "ab~b" and "a\tbB", whose dropped bytes vanish.
        const std::string search = round % 4 < 2 ? "ABab" : "aBb";
        const std::string lowered = round % 4 < 2 ? "abab" : "abb";
        folder.write("r.txt", content);
        observer.lines.clear();
        const std::int64_t found = find("r.txt", search);
        const Lines expected = ReferenceFind(content, lowered, "r.txt");
        ASSERT_EQ(observer.lines, expected) << "round " << round;
        EXPECT_EQ(found, static_cast<std::int64_t>(expected.size() / 2));
    }
}

TEST_F(TextSearchTest, FindInFileFindsAKeyAnywhereInAVeryLongLineAndShowsItCut)
{
    const std::size_t shown = kFindShownLineLength;
    const std::size_t block = 128 * 1024;   // the read size for large files
    auto cut = [&](const std::string& line) {
        return line.size() > shown ? line.substr(0, shown) + kFindCutMark : line;
    };
    auto withNeedle = [](std::size_t length, std::size_t at) {
        std::string line(length, 'q');
        line.replace(at, 6, "needle");
        return line;
    };
    struct Case {
        const char* what;
        std::string line;
    };
    const Case cases[] = {
        {"at the start", withNeedle(300000, 0)},
        {"across the shown length", withNeedle(300000, shown - 2)},
        {"across a read block", withNeedle(300000, block - 3)},
        {"across the second read block", withNeedle(300000, 2 * block - 1)},
        {"at the end", withNeedle(300000, 300000 - 6)},
        {"exactly the shown length", withNeedle(shown, shown - 6)},
        {"one byte more", withNeedle(shown + 1, shown - 5)},
        {"ending just at a read block", withNeedle(block, 10)},
    };
    for (const Case& c : cases) {
        folder.write("long.txt", c.line + "\nshort needle\nneedle");
        observer.lines.clear();
        EXPECT_EQ(find("long.txt", "NEEDLE"), 3) << c.what;
        EXPECT_EQ(observer.lines, (Lines{cut(c.line), "long.txt", "short needle", "long.txt", "needle", "long.txt"}))
            << c.what;

        folder.write("long.txt", c.line + "\nneedle");
        observer.lines.clear();
        EXPECT_EQ(find("long.txt", "NEEDLE"), 2) << c.what;
        EXPECT_EQ(observer.lines, (Lines{cut(c.line), "long.txt", "needle", "long.txt"})) << c.what;
    }
}

TEST_F(TextSearchTest, FindInFileFindsShortLinesAcrossReadBlocks)
{
    const std::size_t block = 128 * 1024;
    // "xx needle yy" placed so that the block boundary falls before, inside and
    // after the key, and on the line end.
    for (std::size_t before = 2; before <= 14; ++before) {
        std::string filler;
        while (filler.size() + 4 < block - before)
            filler += "abc\n";
        filler += std::string(block - before - filler.size() - 1, 'z') + "\n";
        ASSERT_EQ(filler.size(), block - before);
        folder.write("b.txt", filler + "xx needle yy\r\nnone\n");
        observer.lines.clear();
        EXPECT_EQ(find("b.txt", "needle"), 1) << before << " bytes before the boundary";
        EXPECT_EQ(observer.lines, (Lines{"xx needle yy", "b.txt"})) << before << " bytes before the boundary";
    }
}

TEST_F(TextSearchTest, FindInFileSkipsMissingFilesAndPipesSilently)
{
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    folder.makeFolder("sub");
    for (const char* name : {"missing.txt", "pipe", "sub"})
        EXPECT_EQ(find(name, "a"), 0) << name;
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(TextSearchTest, FindInFileOnAnUnreadableFileThrowsAnErrorNamingIt)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from reading";
    const std::string path = folder.write("secret.txt", "abc\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    try {
        find("secret.txt", "abc");
        FAIL() << "no error for an unreadable file";
    } catch (const InOutError& error) {
        EXPECT_EQ(std::string(error.what()), "File access denied (secret.txt)");
    }
}

TEST_F(TextSearchTest, FindInFileReadsReadOnlyFiles)
{
    const std::string path = folder.write("ro.txt", "x total\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(find("ro.txt", "total"), 1);
    EXPECT_EQ(observer.lines, (Lines{"x total", "ro.txt"}));
}

TEST_F(TextSearchTest, LineByNumberReportsTheFirstNonEmptyLineAtOrAfterN)
{
    struct Case {
        const char* what;
        std::string content;
        int number;
        Lines expected;
    };
    const std::string longLine(100000, 'y');
    const Case cases[] = {
        {"empty line skipped", "a\nb\n\nd", 3, {"4: d"}},
        {"CR LF", "a\r\nb\r\n\r\nd\r\n", 3, {"4: d"}},
        {"first line", "a\nb\n", 1, {"1: a"}},
        {"zero", "\n\nx\ny\n", 0, {"3: x"}},
        {"negative", "\n\nx\n", -7, {"3: x"}},
        {"beyond the end", "a\nb\n", 3, {}},
        {"beyond the end after a final LF", "a\nb\n\n", 3, {}},
        {"lone CR dropped", "a\rb\nc", 1, {"1: ab"}},
        {"CR alone is an empty line", "a\n\r\n\rz", 2, {"3: z"}},
        {"tab and high bytes kept", "a\t\xC3\xA4", 1, {"1: a\t\xC3\xA4"}},
        // Read across blocks in full; shown cut like Find in Files.
        {"long line across blocks", "x\n" + longLine + "\r\nz", 2,
         {"2: " + longLine.substr(0, kFindShownLineLength) + kFindCutMark}},
        {"empty file", "", 1, {}},
    };
    for (const Case& c : cases) {
        folder.write("l.txt", c.content);
        observer.lines.clear();
        LineByNumber(dir, "l.txt", c.number, observer);
        EXPECT_EQ(observer.lines, c.expected) << c.what;
    }
    EXPECT_TRUE(observer.failures.empty());
    EXPECT_TRUE(observer.notices.empty());
}

TEST_F(TextSearchTest, LineByNumberOnAMissingFileSaysFileNotFound)
{
    LineByNumber(dir, "missing.txt", 1, observer);
    EXPECT_EQ(observer.events, Lines{"failed: File not found"});
}

TEST_F(TextSearchTest, NumberOfLineReportsNumberedLinesAndAMessage)
{
    struct Case {
        const char* what;
        std::string content, search;
        Lines expected;
        std::string message, key;
    };
    const std::string block(65535, 'x');
    const Case cases[] = {
        {"upper and lower case lines", "AB\ncd\nxaby", "ab", {"1: AB", "3: xaby"}, "Search Finished", "ab"},
        {"search text lowered", "AB\r\ncd\r\nxaby\r\n", "AB", {"1: AB", "3: xaby"}, "Search Finished", "ab"},
        {"CR, LF, CR LF and LF CR", "ab\r\r\nab\n\rab", "ab", {"1: ab", "3: ab", "5: ab"}, "Search Finished", "ab"},
        {"no empty line after the last", "x\n", "x", {"1: x"}, "Search Finished", "x"},
        {"line kept as read", "a\tAB\xFF\n", "ab", {"1: a\tAB\xFF"}, "Search Finished", "ab"},
        {"CR LF across blocks", block + "\r\nab\n", "ab", {"2: ab"}, "Search Finished", "ab"},
        {"accented letters not lowered", "\xC3\x84" "b\n" "\xC3\xA4" "b\n", "\xC3\x84" "B",
         {"1: \xC3\x84" "b"}, "Search Finished", "\xC3\x84" "b"},
        {"not found", "cd\n", "ab", {}, "String Not Found", "ab"},
        {"empty search text", "ab\n", "", {}, "String Not Found", ""},
        {"empty file", "", "ab", {}, "String Not Found", "ab"},
    };
    for (const Case& c : cases) {
        folder.write("n.txt", c.content);
        observer.lines.clear();
        observer.notices.clear();
        const std::string key = NumberOfLineKey(c.search);
        EXPECT_EQ(key, c.key) << c.what;
        NumberOfLine(dir, "n.txt", key, observer);
        EXPECT_EQ(observer.lines, c.expected) << c.what;
        EXPECT_EQ(observer.notices, Lines{c.message}) << c.what;
    }
}

TEST_F(TextSearchTest, NumberOfLineOnAMissingFileGivesTheOpenError)
{
    const std::string path = dir.pathOf("missing.txt");
    ASSERT_EQ(path, folder.file("missing.txt"));
    try {
        NumberOfLine(dir, "missing.txt", NumberOfLineKey("ab"), observer);
        FAIL() << "no error for a missing file";
    } catch (const FileOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
    }
    EXPECT_TRUE(observer.events.empty());
}
