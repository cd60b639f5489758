#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <random>
#include <string>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <tuple>
#include <vector>

#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/DecodingReader.h"
#include "operations/SearchBuffers.h"
#include "operations/TextSearch.h"
#include "platform/CaseRules.h"
#include "platform/Folder.h"
#include "platform/SystemErrors.h"
#include "util/Errors.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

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
        return FindInFile(dir, name, SearchKey(searchText), observer);
    }
};

// Find in Files written the plain way, over the whole file decoded at once, as a
// check on the block-wise search: CR and LF end a line, control characters are
// dropped, lines are compared by their case folding, a found line longer than the
// shown length is cut.
Lines ReferenceFind(const std::string& content, const std::string& key, const std::string& name)
{
    const TextEncoding encoding = DetectEncoding(std::string_view(content).substr(0, kEncodingSampleSize),
                                                 content.size() <= kEncodingSampleSize);
    const std::size_t bom = ByteOrderMarkLength(content, encoding);
    TextDecoder decoder(encoding);
    std::string text(TextDecoder::MaxOutput(content.size()), '\0');
    std::size_t length = decoder.decode(content.data() + bom, content.size() - bom, text.data());
    length += decoder.finish(text.data() + length);
    text.resize(length);

    Lines found;
    std::string line;
    auto compare = [&] {
        if (!key.empty() && FoldCaseUtf8(line).find(key) != std::string::npos) {
            std::size_t cut = kFindShownLineLength;
            while (line.size() > cut && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                --cut;
            found.push_back(line.size() > kFindShownLineLength ? line.substr(0, cut) + kFindCutMark : line);
            found.push_back(name);
        }
        line.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(text.data() + i),
                                             text.size() - i, c);
        if (c == '\r' || c == '\n')
            compare();
        else if (c >= 32 && c != 127 && !(c >= 0x80 && c <= 0x9F))
            line.append(text, i, static_cast<std::size_t>(used));
        i += static_cast<std::size_t>(used);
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
        {"tilde kept", "a~b\n", "ab", {}},
        {"control byte inside the key", "to\x01tal\n", "total", {"total", "a.txt"}},
        {"control byte after plain text", std::string(300, 'x') + "\nto\x01tal\n", "total", {"total", "a.txt"}},
        {"DEL dropped, letters kept", "caf\xC3\xA9 total\x7F\n", "TOTAL", {"caf\xC3\xA9 total", "a.txt"}},
        {"C1 control dropped", "x\xC2\x85y total\n", "xy", {"xy total", "a.txt"}},
        {"spaces kept", "  total  \n", "total", {"  total  ", "a.txt"}},
        {"only A to Z lowered", "01234567@[`{AZaz}0123456\n", "@[`{azaz}", {"01234567@[`{AZaz}0123456", "a.txt"}},
        {"'[' is not '{'", "01234567[[[[[[[[01234567\n", "{", {}},
        {"'@' is not '`'", "01234567@@@@@@@@01234567\n", "`", {}},
        {"'}' and '~' kept", "01234567}}}}~~~~01234567\n", "}}}}~", {"01234567}}}}~~~~01234567", "a.txt"}},
        {"key never across lines", "to\ntal\n", "total", {}},
        {"tilde in the key", "a~b\n", "a~b", {"a~b", "a.txt"}},
        {"capital A umlaut finds the small one", "\xC3\xA4\n", "\xC3\x84", {"\xC3\xA4", "a.txt"}},
        {"a control character in the key", "a\tb\n", "a\tb", {}},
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
    // Random text of few letters, with line ends, dropped characters and a few
    // lines far longer than a read block or the shown length. Rounds 0 to 7 are
    // UTF-8 with two-byte letters (and, from 4 on, a three-byte one that folds to
    // one byte), rounds 8 to 11 hold a lone 0xC3 and so are Windows-1252.
    const std::vector<std::string> alphabet = {"a", "b", "A", "B", "\xC3\x84", "\xC3\xA4", "x", "\t", "~",
                                               "\r", "\n", " ", "\xC2\x85", "\xE2\x84\xAA", "\xC3"};
    std::mt19937 random(20240611);
    for (int round = 0; round < 12; ++round) {
        const std::size_t letters = round < 4 ? 4 : 6;              // long lines pick among these
        const std::size_t choices = round < 4 ? 13 : round < 8 ? 14 : 15;
        std::string content;
        const std::size_t size = 200000 + random() % 400000;
        while (content.size() < size) {
            const bool longLine = random() % 40 == 0;
            const std::size_t length = longLine ? 60000 + random() % 200000 : random() % 120;
            for (std::size_t i = 0; i < length; ++i) {
                // Long lines use letters only, so that matches are rare but possible.
                const std::size_t pick = random() % (longLine ? letters : choices);
                content += alphabet[pick];
            }
            content += round % 3 == 0 ? "\r\n" : round % 3 == 1 ? "\n" : "\r";
        }
        if (round % 2 == 1)
            content.resize(content.size() - 1);   // no final line end
        // "abb" also matches "a\tbB", whose tab vanishes; "k" matches the Kelvin sign.
        const std::string search = round % 4 < 2 ? "AB\xC3\x84" "a" : round < 8 ? "aBb" : "K\xC3\xA4";
        const std::string lowered = FoldCaseUtf8(search);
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
    // The long line first in the file, or starting late in the first read block,
    // so that its start is carried into blocks that have no line end.
    std::string shortLines;
    while (shortLines.size() < block - 20000)
        shortLines += "short line\n";
    for (const std::string& before : {std::string(), shortLines}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (before.empty() ? "" : ", after short lines");
            folder.write("long.txt", before + c.line + "\nshort needle\nneedle");
            observer.lines.clear();
            EXPECT_EQ(find("long.txt", "NEEDLE"), 3) << what;
            EXPECT_EQ(observer.lines,
                      (Lines{cut(c.line), "long.txt", "short needle", "long.txt", "needle", "long.txt"}))
                << what;

            folder.write("long.txt", before + c.line + "\nneedle");
            observer.lines.clear();
            EXPECT_EQ(find("long.txt", "NEEDLE"), 2) << what;
            EXPECT_EQ(observer.lines, (Lines{cut(c.line), "long.txt", "needle", "long.txt"})) << what;
        }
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
#ifdef _WIN32
    GTEST_SKIP() << "named pipes in a folder are a Linux entry kind";
#else
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    folder.makeFolder("sub");
    for (const char* name : {"missing.txt", "pipe", "sub"})
        EXPECT_EQ(find(name, "a"), 0) << name;
    EXPECT_TRUE(observer.events.empty());
#endif
}

TEST_F(TextSearchTest, FindInFileOnAnUnreadableFileThrowsAnErrorNamingIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file without read permission bits is a POSIX fixture; Windows keeps access in ACLs";
#else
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
#endif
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
        {"line kept as read, Windows-1252", "a\tAB\xFF\n", "ab", {"1: a\tAB\xC3\xBF"}, "Search Finished", "ab"},
        {"CR LF across blocks", block + "\r\nab\n", "ab", {"2: ab"}, "Search Finished", "ab"},
        {"accented letters folded", "\xC3\x84" "b\n" "\xC3\xA4" "b\n", "\xC3\x84" "B",
         {"1: \xC3\x84" "b", "2: \xC3\xA4" "b"}, "Search Finished", "\xC3\xA4" "b"},
        {"a fold that changes length", "\xE2\x84\xAA" "x\nKX\nkx", "kX",
         {"1: \xE2\x84\xAA" "x", "2: KX", "3: kx"}, "Search Finished", "kx"},
        {"not found", "cd\n", "ab", {}, "String Not Found", "ab"},
        {"empty search text", "ab\n", "", {}, "String Not Found", ""},
        {"empty file", "", "ab", {}, "String Not Found", "ab"},
    };
    for (const Case& c : cases) {
        folder.write("n.txt", c.content);
        observer.lines.clear();
        observer.notices.clear();
        const std::string key = SearchKey(c.search);
        EXPECT_EQ(key, c.key) << c.what;
        NumberOfLine(dir, "n.txt", key, observer);
        EXPECT_EQ(observer.lines, c.expected) << c.what;
        EXPECT_EQ(observer.notices, Lines{c.message}) << c.what;
    }
}

TEST_F(TextSearchTest, NumberOfLineAgreesWithAPlainSearchAcrossBlocks)
{
    // Random lines of few letters, some of them beyond ASCII, with every kind of
    // line end, searched for keys whose variants all have one length ("ab\xC3\xA4",
    // Greek sigma in its three forms) and one whose do not (k, and the Kelvin sign).
    const std::vector<std::string> alphabet = {"a", "b", "A", "B", "\xC3\x84", "\xC3\xA4", "x", "\t", " ",
                                               "\xCE\xA3", "\xCF\x83", "\xCF\x82", "k", "\xE2\x84\xAA",
                                               "\r", "\n", "\r\n"};
    const std::string keys[] = {"AB\xC3\x84", "\xCE\xA3" "a", "k\xC3\xA4"};
    std::mt19937 random(20261216);
    for (int round = 0; round < 9; ++round) {
        std::string content;
        const std::size_t size = 100000 + random() % 300000;
        while (content.size() < size) {
            const bool longLine = random() % 50 == 0;
            const std::size_t length = longLine ? 70000 + random() % 100000 : random() % 60;
            for (std::size_t i = 0; i < length; ++i)
                content += alphabet[random() % (alphabet.size() - 3)];
            content += alphabet[alphabet.size() - 1 - random() % 3];
        }
        const std::string key = SearchKey(keys[round % 3]);

        // The plain way: split the whole text at CR, LF and CR LF, fold each line.
        Lines expected;
        long long number = 0;
        std::string line;
        const auto endLine = [&] {
            ++number;
            if (FoldCaseUtf8(line).find(key) != std::string::npos) {
                std::string shown = std::to_string(number) + ": ";
                if (line.size() > kFindShownLineLength) {
                    std::size_t cut = kFindShownLineLength;
                    while ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
                        --cut;
                    shown += line.substr(0, cut) + kFindCutMark;
                } else {
                    shown += line;
                }
                expected.push_back(shown);
            }
            line.clear();
        };
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\r' || content[i] == '\n') {
                endLine();
                if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                    ++i;
            } else {
                line += content[i];
            }
        }
        if (!line.empty())
            endLine();

        folder.write("n.txt", content);
        observer.lines.clear();
        observer.notices.clear();
        NumberOfLine(dir, "n.txt", key, observer);
        ASSERT_EQ(observer.lines, expected) << "round " << round;
        EXPECT_FALSE(expected.empty()) << "round " << round;   // else the round proves little

        // Find in Files over the same text agrees with its own plain search.
        observer.lines.clear();
        find("n.txt", keys[round % 3]);
        ASSERT_EQ(observer.lines, ReferenceFind(content, SearchKey(keys[round % 3]), "n.txt"))
            << "round " << round;
    }
}

TEST_F(TextSearchTest, NumberOfLineOnAMissingFileGivesTheOpenError)
{
    const std::string path = dir.pathOf("missing.txt");
    ASSERT_EQ(path, folder.file("missing.txt"));
    try {
        NumberOfLine(dir, "missing.txt", SearchKey("ab"), observer);
        FAIL() << "no error for a missing file";
    } catch (const FileOpenError& error) {
#ifdef _WIN32
        // The system's own wording of "not found".
        const std::string reason = vantor::SystemReason(vantor::SystemErrorOf(vantor::SystemErrorKind::NotFound));
#else
        const std::string reason = std::strerror(ENOENT);
#endif
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". " + reason);
    }
    EXPECT_TRUE(observer.events.empty());
}

namespace {

// The file bytes of UTF-8 text in each encoding a file can come in; Windows-1252
// only where every character has a byte there.
struct EncodedFile {
    std::string what;
    std::string bytes;
};
std::vector<EncodedFile> InEveryEncoding(const std::string& utf8)
{
    std::vector<EncodedFile> files = {{"UTF-8", utf8}, {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8}};
    for (const auto& [what, encoding, bom] :
         {std::tuple{"UTF-16 LE", TextEncoding::Utf16LE, "\xFF\xFE"}, {"UTF-16 BE", TextEncoding::Utf16BE, "\xFE\xFF"}}) {
        std::string bytes;
        EXPECT_TRUE(EncodeText(utf8, encoding, bytes));
        files.push_back({std::string(what) + " with BOM", bom + bytes});
        files.push_back({std::string(what) + " without BOM", bytes});
    }
    std::string legacy;
    if (EncodeText(utf8, TextEncoding::Windows1252, legacy))
        files.push_back({"Windows-1252", legacy});
    return files;
}

}  // namespace

// The same search over the same text in every encoding finds the same lines and
// shows them in UTF-8.
TEST_F(TextSearchTest, EverySearchWorksOnTheDecodedTextOfEveryEncoding)
{
    struct Case {
        std::string line, search;
        bool cp1252;   // the line fits Windows-1252
    };
    const Case cases[] = {
        {"Visit \xC3\x85" "bo today", "\xC3\xA5" "BO", true},                  // Åbo / åBO
        {"Herr M\xC3\x9C" "LLER ~ 2", "m\xC3\xBC" "ller ~", true},            // MÜLLER / müller ~
        {"Die stra\xC3\x9F" "e", "STRA\xE1\xBA\x9E" "E", true},               // straße / STRAẞE
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 \xCF\x83", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", false},  // ΣΟΦΙΑ
        {"Karel \xC4\x8C" "apek", "\xC4\x8D" "APEK", false},                   // Čapek / čAPEK
    };
    for (const Case& c : cases) {
        const std::string text = "first line\r\n" + c.line + "\r\nlast line\r\n";
        const std::vector<EncodedFile> files = InEveryEncoding(text);
        ASSERT_EQ(files.size(), c.cp1252 ? 7u : 6u) << c.line;
        for (const EncodedFile& file : files) {
            const std::string what = c.line + " in " + file.what;
            folder.write("e.txt", file.bytes);
            observer.lines.clear();
            EXPECT_EQ(find("e.txt", c.search), 1) << what;
            EXPECT_EQ(observer.lines, (Lines{c.line, "e.txt"})) << what;

            observer.lines.clear();
            observer.notices.clear();
            NumberOfLine(dir, "e.txt", SearchKey(c.search), observer);
            EXPECT_EQ(observer.lines, Lines{"2: " + c.line}) << what;
            EXPECT_EQ(observer.notices, Lines{"Search Finished"}) << what;

            observer.lines.clear();
            LineByNumber(dir, "e.txt", 2, observer);
            EXPECT_EQ(observer.lines, Lines{"2: " + c.line}) << what;
        }
    }
}

// A UTF-8 file (so decided by its first bytes) with invalid sequences further on:
// each is shown as U+FFFD and never matches a letter.
TEST_F(TextSearchTest, InvalidSequencesAreShownAsReplacementCharacters)
{
    const std::string start(kEncodingSampleSize + 10, 'x');
    folder.write("i.txt", start + "\nGr\xF6\xDF" "e total\n\xC3" "a total\nend \xE2\x82");
    EXPECT_EQ(find("i.txt", "TOTAL"), 2);
    EXPECT_EQ(observer.lines, (Lines{"Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e total", "i.txt", "\xEF\xBF\xBD" "a total", "i.txt"}));
    observer.lines.clear();
    EXPECT_EQ(find("i.txt", "\xC3\xA3"), 0);   // ã is not the broken "\xC3" "a"
    EXPECT_EQ(find("i.txt", "end \xEF\xBF\xBD"), 1);
    EXPECT_EQ(observer.lines, (Lines{"end \xEF\xBF\xBD", "i.txt"}));
}

// A binary file (NUL bytes, not UTF-16): only its ASCII bytes are text, as in a
// search that knows no encodings. Its other bytes would otherwise read as
// Windows-1252 letters and "find" words in pictures and programs.
TEST_F(TextSearchTest, ABinaryFileIsSearchedForItsAsciiTextOnly)
{
    struct Case {
        const char* what;
        std::string search;
        Lines expected;
    };
    // 0xF6 is 'ö' in Windows-1252; 0xC3 0xB6 is 'ö' in UTF-8.
    const std::string content = std::string("PNG\0\x01\xF6\xF6 header\n", 16) + "total \xC3\xB6 x\n";
    const Case cases[] = {
        {"a legacy letter byte", "\xC3\xB6", {}},
        {"ASCII text still found", "HEADER", {"PNG header", "b.png"}},
        {"ASCII beside a UTF-8 letter", "total", {"total  x", "b.png"}},
    };
    folder.write("b.png", content);
    for (const Case& c : cases) {
        observer.lines.clear();
        EXPECT_EQ(find("b.png", c.search), static_cast<std::int64_t>(c.expected.size() / 2)) << c.what;
        EXPECT_EQ(observer.lines, c.expected) << c.what;
    }
}

// A key whose letters straddle a read block, with the block edge inside a
// multi-byte character (UTF-8) or a surrogate pair (UTF-16). U+10400 (4 bytes in
// UTF-8, two code units in UTF-16) folds to U+10428.
TEST_F(TextSearchTest, AKeyAcrossAReadBlockInsideACharacterIsFound)
{
    const std::size_t block = 128 * 1024;   // Find in Files and Number of Line
    const std::string line = "k\xF0\x90\x90\xA8\xC3\xA4p\xC3\xA4";   // k, U+10428, äpä
    for (std::size_t before = 1; before <= 6; ++before) {
        for (bool utf16 : {false, true}) {
            // "åbo line\n" is 10 bytes in UTF-8 and 18 in UTF-16.
            std::string filler;
            for (std::size_t size = 0; size < block - 200; size += utf16 ? 18 : 10)
                filler += "\xC3\xA5" "bo line\n";
            std::string text;
            std::string bytes;
            if (!utf16) {
                filler += std::string(block - before - filler.size() - 1, 'z') + "\n";
                text = filler + line + "\n";
                bytes = text;
            } else {
                // The line starts 2 (before - 1) bytes before the edge.
                std::string encoded;
                ASSERT_TRUE(EncodeText(filler, TextEncoding::Utf16LE, encoded));
                const std::size_t padding = (block - encoded.size() - 2 * before) / 2 - 1;
                text = filler + std::string(padding, 'z') + "\n" + line + "\n";
                ASSERT_TRUE(EncodeText(text, TextEncoding::Utf16LE, bytes));
                bytes = "\xFF\xFE" + bytes;
            }
            const std::string what = (utf16 ? "UTF-16, " : "UTF-8, ") + std::to_string(before);
            folder.write("k.txt", bytes);
            observer.lines.clear();
            EXPECT_EQ(find("k.txt", "K\xF0\x90\x90\x80\xC3\x84P\xC3\x84"), 1) << what;
            EXPECT_EQ(observer.lines, (Lines{line, "k.txt"})) << what;

            observer.lines.clear();
            NumberOfLine(dir, "k.txt", SearchKey("K\xF0\x90\x90\x80\xC3\x84P"), observer);
            const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            EXPECT_EQ(observer.lines, Lines{std::to_string(lines) + ": " + line}) << what;
        }
    }
}

// The reader hands on, block by block, what the decoder makes of the whole file
// at once: valid UTF-8 as read, invalid bytes and a character cut at a block's
// end (completed by the next block, or at the file's end replaced) as the
// decoder gives them, other encodings decoded, a byte order mark left out. Its
// plain prefix of each block is printable ASCII and line ends only.
TEST_F(TextSearchTest, TheDecodingReaderGivesWhatTheDecoderGivesForTheWholeFile)
{
    const std::string plain = "plain text line\r\n";
    std::string longPlain;
    while (longPlain.size() < 1000)
        longPlain += plain;
    std::string utf16;
    ASSERT_TRUE(EncodeText(longPlain + "\xC3\xA4\xF0\x90\x90\xA8 end", TextEncoding::Utf16LE, utf16));
    const struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"plain ASCII", longPlain},
        {"empty", ""},
        {"letters beyond ASCII", longPlain + "\xC3\xA4\xE2\x82\xAC\xF0\x90\x90\xA8" + longPlain},
        {"tabs and controls", longPlain + "a\tb\x01\x7F" + longPlain},
        {"invalid bytes after the first block", longPlain + "\xFF\xC3(\xE2\x82" + longPlain + "\x80"},
        {"a character cut at the end", longPlain + "\xE2\x82"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + longPlain},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16},
        {"binary", std::string("\x89PNG\0\0\xF6", 7) + longPlain},
        {"Windows-1252", "caf\xE9 " + longPlain},
    };
    for (const Case& c : cases) {
        for (const std::size_t blockSize : {std::size_t{64}, std::size_t{100}, std::size_t{333}, kReadBlockSize}) {
            // What the reader decides from its first block, and the decoder over all of it.
            const std::string_view first = std::string_view(c.content).substr(0, blockSize);
            const std::string_view sample = first.substr(0, kEncodingSampleSize);
            TextEncoding encoding =
                DetectEncoding(sample, first.size() < blockSize && first.size() <= kEncodingSampleSize);
            const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
            std::string bytes = c.content;
            std::size_t bom = 0;
            if (!utf16 && sample.find('\0') != std::string_view::npos) {
                encoding = TextEncoding::Windows1252;
                for (char& byte : bytes)
                    if (static_cast<unsigned char>(byte) >= 0x80)
                        byte = '\x01';
            } else {
                bom = ByteOrderMarkLength(bytes, encoding);
            }
            TextDecoder decoder(encoding);
            std::string expected(TextDecoder::MaxOutput(bytes.size()), '\0');
            std::size_t length = decoder.decode(bytes.data() + bom, bytes.size() - bom, expected.data());
            length += decoder.finish(expected.data() + length);
            expected.resize(length);

            const std::string what = std::string(c.what) + ", blocks of " + std::to_string(blockSize);
            folder.write("d.txt", c.content);
            File file = dir.openForReading("d.txt");
            ASSERT_TRUE(file.valid()) << what;
            Scratch raw;
            DecodingReader reader(file, blockSize, raw, static_cast<std::int64_t>(c.content.size()));
            reader.findPlainPrefix();
            std::string out(reader.room(), '\0');
            std::string got;
            for (;;) {
                const std::int64_t written = reader.next(out.data());
                ASSERT_GE(written, 0) << what;
                if (written == 0)
                    break;
                ASSERT_LE(reader.plainPrefix(), static_cast<std::size_t>(written)) << what;
                // Plain text is known so in whole steps of 64.
                if (c.content == longPlain)
                    EXPECT_EQ(reader.plainPrefix(), static_cast<std::size_t>(written) / 64 * 64) << what;
                for (std::size_t i = 0; i < reader.plainPrefix(); ++i) {
                    const auto byte = static_cast<unsigned char>(out[i]);
                    ASSERT_TRUE((byte >= 32 && byte < 127) || byte == '\r' || byte == '\n') << what << ", at " << i;
                }
                got.append(out.data(), static_cast<std::size_t>(written));
            }
            EXPECT_EQ(got, expected) << what;
        }
    }
}
