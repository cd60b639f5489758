// The name and date operations applied to one item of the file list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MakeDateTime.h"
#include "TempFolder.h"
#include "operations/NameOperations.h"
#include "platform/LocalTime.h"
#include "platform/TextCase.h"

namespace fs = std::filesystem;
using vantor::DateTime;
using vantor::RunState;
using vantor::testing::ReadAll;
using vantor::testing::SetLocalModificationTime;
using vantor::testing::TempFolder;

using vantor::testing::MakeDateTime;

namespace {

class RecordingLines : public vantor::ResultLines {
public:
    std::vector<std::string> lines;
    void addLine(std::string_view line) override { lines.emplace_back(line); }
};

class RecordingBoxes : public vantor::MessageBoxes {
public:
    std::vector<std::string> messages;
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& question) override
    {
        messages.push_back("? " + question);
        return true;
    }
};

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

RunState Replacing(const std::string& oldText, const std::string& newText)
{
    RunState state;
    state.OldText = oldText;
    state.NewText = newText;
    return state;
}

// Each test works in its own folder, made the current one, as the batch run does.
class NameOperationsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vantor::UseSystemLocale(); }
    void TearDown() override { vantor::SetDateTimeFormatsForTesting("", ""); }

    TempFolder folder;
    vantor::testing::CurrentFolderGuard inFolder{folder.path()};
    RecordingLines results;
    RecordingBoxes boxes;
};

const std::string kLongName = std::string("aBC") + std::string(110, 'X') + ".TXT";

}  // namespace

TEST(NameRules, LowerCaseTouchesOnlyAsciiLetters)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"READ ME.TXT", "read me.txt"},
        {"\xC3\x84IDIN.TXT", "\xC3\x84idin.txt"},  // ÄIDIN.TXT: the Ä stays a capital
        {"already.lower", "already.lower"},
        {"Mixed-123_[Z].A", "mixed-123_[z].a"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(vantor::LowerCaseName(name), expected) << name;
}

TEST(NameRules, CapitalizeFirst)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mY NOTES.Txt", "My notes.txt"},
        {"READ ME.TXT", "Read me.txt"},
        {"My notes.txt", "My notes.txt"},
        {"1ST.TXT", "1st.txt"},
        {"\xC3\x84IDIN.TXT", "\xC3\x84idin.txt"},  // first byte is no a..z: stays
        {"x", "X"},
        {"", ""},
        {kLongName, "Abc" + std::string(110, 'x') + ".txt"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(vantor::CapitalizeFirst(name), expected) << name;
    EXPECT_EQ(vantor::CapitalizeFirst(kLongName).size(), kLongName.size());
}

TEST(NameRules, ReplaceInFileName)
{
    vantor::UseSystemLocale();  // the tests run under C.UTF-8, which folds Ä and ä
    struct Case { std::string name, oldText, newText, expected; };
    const std::vector<Case> cases = {
        {"foo-FOO.txt", "foo", "bar", "bar-bar.txt"},
        {"FOO.txt", "foo", "bar", "FOO.txt"},          // exact case must occur first
        {"Foo-foo-FOO", "foo", "x", "x-x-x"},
        {"aaaa.txt", "aa", "b", "bb.txt"},              // matches do not overlap
        {"aaa.txt", "aa", "b", "ba.txt"},
        {"o.txt", "o", "oo", "oo.txt"},                 // text put in is not scanned again
        {"abc", "", "x", "abc"},                        // empty old text never occurs
        {"foo", "foo", "", ""},                         // the caller leaves an empty result alone
        {"draft draft", "draft ", "", "draft"},
        {"\xC3\xA4iti-\xC3\x84ITI.txt", "\xC3\xA4iti", "mum", "mum-mum.txt"},  // äiti, ÄITI
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::ReplaceInFileName(c.name, Replacing(c.oldText, c.newText)), c.expected)
            << c.name << " / " << c.oldText;
}

TEST(NameRules, GroupBaseName)
{
    struct Case { std::string name, group; int counter; std::string expected; };
    const std::vector<Case> cases = {
        {"DSC00017.JPG", "Rome", 0, "Rome0017.JPG"},
        {"a.jpg", "Holiday", 0, "Holiday0"},
        {"b.jpg", "Holiday", 1, "Holiday1"},
        {"abcdef", "WXYZ", 3, "WXYZef"},                // exactly two longer: takes the rest
        {"abcde", "WXYZ", 3, "WXYZ3"},                  // one longer: G + n
        {"x.txt", "", 4, "x.txt"},                      // empty group: the name itself
        {"", "", 12, "12"},
        // Characters, not bytes: "Ää" are two letters of a UTF-8 name.
        {"\xC3\x84\xC3\xA4kk1234.jpg", "Rome", 0, "Rome1234.jpg"},
        {"DSC0001.JPG", "\xC3\x84ITI", 0, "\xC3\x84ITI001.JPG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::GroupBaseName(c.name, c.group, c.counter), c.expected) << c.name << " / " << c.group;
}

TEST_F(NameOperationsTest, LowerCaseRenamesFiles)
{
    folder.write("READ ME.TXT", "1");
    folder.write("\xC3\x84IDIN.TXT", "2");
    folder.write("done.txt", "3");
    for (const char* name : {"READ ME.TXT", "\xC3\x84IDIN.TXT", "done.txt"})
        vantor::RenameToLowerCase(name, boxes);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"read me.txt", "\xC3\x84idin.txt", "done.txt"}));
    EXPECT_EQ(ReadAll(folder.file("read me.txt")), "1");
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, RenameOntoATakenNameLeavesBothAndReports)
{
    folder.write("README.TXT", "upper");
    folder.write("readme.txt", "lower");
    vantor::RenameToLowerCase("README.TXT", boxes);
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: README.TXT"}));
    EXPECT_EQ(ReadAll(folder.file("README.TXT")), "upper");
    EXPECT_EQ(ReadAll(folder.file("readme.txt")), "lower");
}

TEST_F(NameOperationsTest, VanishedFileIsReported)
{
    vantor::RenameFirstUpper("gone.TXT", boxes);
    vantor::DeleteItem("gone.txt", boxes);
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: gone.TXT", "No success: gone.txt"}));
}

TEST_F(NameOperationsTest, FirstUpperKeepsLongNames)
{
    folder.write("mY NOTES.Txt", "notes");
    folder.write(kLongName, "long");
    vantor::RenameFirstUpper("mY NOTES.Txt", boxes);
    vantor::RenameFirstUpper(kLongName, boxes);
    EXPECT_EQ(Names(folder.path()),
              (std::set<std::string>{"My notes.txt", "Abc" + std::string(110, 'x') + ".txt"}));
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, ReplacingRenamesOnlyWhenTheExactTextOccurs)
{
    folder.write("foo-FOO.txt", "1");
    folder.write("FOO.txt", "2");
    const RunState state = Replacing("foo", "bar");
    vantor::RenameReplacing("foo-FOO.txt", state, boxes);
    vantor::RenameReplacing("FOO.txt", state, boxes);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"bar-bar.txt", "FOO.txt"}));
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, ReplacingToAnEmptyNameDoesNothing)
{
    folder.write("foo", "1");
    vantor::RenameReplacing("foo", Replacing("foo", ""), boxes);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"foo"}));
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, ReplacingCannotMoveAFileIntoAFolder)
{
    folder.write("a-b.txt", "1");
    folder.makeFolder("a");
    vantor::RenameReplacing("a-b.txt", Replacing("-", "/"), boxes);
    vantor::RenameReplacing("a-b.txt", Replacing("a-b.txt", ".."), boxes);
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: a-b.txt", "No success: a-b.txt"}));
    EXPECT_EQ(ReadAll(folder.file("a-b.txt")), "1");
    EXPECT_TRUE(fs::is_empty(folder.file("a")));
}

TEST_F(NameOperationsTest, GroupTakesTheNameBeginning)
{
    folder.write("DSC00017.JPG", "17");
    folder.write("DSC00018.JPG", "18");
    RunState state;
    state.SearchText = "Rome";
    vantor::GroupRename("DSC00017.JPG", state, results, boxes);
    vantor::GroupRename("DSC00018.JPG", state, results, boxes);
    EXPECT_EQ(results.lines, (std::vector<std::string>{"Rome0017.JPG", "Rome0018.JPG"}));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"Rome0017.JPG", "Rome0018.JPG"}));
    EXPECT_EQ(ReadAll(folder.file("Rome0018.JPG")), "18");
    EXPECT_EQ(state.RunCounter, 2);
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, GroupNumbersShortNames)
{
    folder.write("a.jpg", "a");
    folder.write("b.jpg", "b");
    RunState state;
    state.SearchText = "Holiday";
    vantor::GroupRename("a.jpg", state, results, boxes);
    vantor::GroupRename("b.jpg", state, results, boxes);
    EXPECT_EQ(results.lines, (std::vector<std::string>{"Holiday0", "Holiday1"}));
    EXPECT_EQ(ReadAll(folder.file("Holiday0")), "a");
    EXPECT_EQ(ReadAll(folder.file("Holiday1")), "b");
}

TEST_F(NameOperationsTest, GroupAppendsTheCounterWhenTheNameIsTaken)
{
    struct Case { std::vector<std::string> taken; std::string expected; };
    const std::vector<Case> cases = {
        {{"Rome0017.JPG"}, "Rome0017.JPG7"},
        {{"Rome0017.JPG", "Rome0017.JPG7"}, "Rome0017.JPG77"},
    };
    for (const Case& c : cases) {
        TempFolder work;
        vantor::testing::CurrentFolderGuard there(work.path());
        RecordingLines lines;
        work.write("DSC00017.JPG", "new");
        for (const std::string& name : c.taken)
            work.write(name, "old");
        RunState state;
        state.SearchText = "Rome";
        state.RunCounter = 7;
        vantor::GroupRename("DSC00017.JPG", state, lines, boxes);
        EXPECT_EQ(lines.lines, (std::vector<std::string>{c.expected}));
        EXPECT_EQ(ReadAll(work.file(c.expected)), "new");
        for (const std::string& name : c.taken)
            EXPECT_EQ(ReadAll(work.file(name)), "old") << name;
        EXPECT_EQ(state.RunCounter, 8);
    }
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(NameOperationsTest, GroupGivesUpAfterTwoAppends)
{
    for (const char* name : {"Rome0017.JPG", "Rome0017.JPG7", "Rome0017.JPG77"})
        folder.write(name, "old");
    folder.write("DSC00017.JPG", "new");
    RunState state;
    state.SearchText = "Rome";
    state.RunCounter = 7;
    vantor::GroupRename("DSC00017.JPG", state, results, boxes);
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: DSC00017.JPG"}));
    EXPECT_TRUE(results.lines.empty());
    EXPECT_EQ(ReadAll(folder.file("Rome0017.JPG77")), "old");
    EXPECT_EQ(ReadAll(folder.file("DSC00017.JPG")), "new");
    EXPECT_EQ(state.RunCounter, 8);  // raised whether the rename worked or not
}

TEST_F(NameOperationsTest, GroupWithEmptyNameAppendsTheCounter)
{
    folder.write("x.txt", "x");
    folder.write("y.txt", "y");
    RunState state;
    vantor::GroupRename("x.txt", state, results, boxes);
    vantor::GroupRename("y.txt", state, results, boxes);
    EXPECT_EQ(results.lines, (std::vector<std::string>{"x.txt0", "y.txt1"}));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"x.txt0", "y.txt1"}));
}

TEST_F(NameOperationsTest, GroupNameHeldByAFolderFails)
{
    folder.makeFolder("Rome0017.JPG");
    folder.write("DSC00017.JPG", "new");
    RunState state;
    state.SearchText = "Rome";
    vantor::GroupRename("DSC00017.JPG", state, results, boxes);
    // A folder is not a file: no counter appended, and the rename fails.
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: DSC00017.JPG"}));
    EXPECT_TRUE(fs::is_empty(folder.file("Rome0017.JPG")));
    EXPECT_EQ(state.RunCounter, 1);
}

TEST_F(NameOperationsTest, DeleteHonoursReadOnly)
{
    folder.write("old.log", "x");
    const std::string keep = folder.write("keep.txt", "precious");
    ASSERT_EQ(chmod(keep.c_str(), 0444), 0);
    vantor::DeleteItem("old.log", boxes);
    vantor::DeleteItem("keep.txt", boxes);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"keep.txt"}));
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"No success: keep.txt"}));
}

TEST(FindInFileNameTest, MatchesWithoutRegardToAsciiCase)
{
    RunState state;
    state.SearchText = "Rep";
    RecordingLines results;
    for (const char* name : {"REPORT.DOC", "notes.txt", "report.txt", "prep.md"})
        vantor::FindInFileName(name, state, results);
    EXPECT_EQ(results.lines, (std::vector<std::string>{"REPORT.DOC", "report.txt", "prep.md"}));
    EXPECT_EQ(state.RunCounter, 3);
    EXPECT_EQ(state.SearchText, "rep");

    RunState empty;
    RecordingLines none;
    vantor::FindInFileName("anything", empty, none);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(empty.RunCounter, 0);
}

TEST(DateListingLineTest, Columns)
{
    struct Case { std::string name, text, line; };
    const std::vector<Case> cases = {
        {"report.txt", "5.3.2004 9:07:02", "report.txt       " "  5.3.2004" "  " " 9:07:02"},
        {"report.txt", "15.3.2004 16:07:02", "report.txt       " " 15.3.2004" "  " "16:07:02"},
        {"report.txt", "15.12.2004 16:07:02", "report.txt       " "15.12.2004" "  " "16:07:02"},
        {"a.b", "5.3.2004 9:07:02", "a.b          " "  5.3.2004" "  " " 9:07:02"},
        {"sixteen_chars.ab", "5.3.2004", "sixteen_chars.ab " "  5.3.2004" "  "},   // midnight
        {"seventeen_chars.a", "5.3.2004 9:07:02", "seventeen_chars.a " "  5.3.2004" "  " " 9:07:02"},
        {"a-much-longer-name.txt", "2004-03-05 9:07:02", "a-much-longer-name.txt 2004-03-05  " " 9:07:02"},
        {"\xC3\x84idin.txt", "5.3.2004 9:07:02", "\xC3\x84idin.txt        " "  5.3.2004" "  " " 9:07:02"},
        {"report.txt", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::DateListingLine(c.name, c.text), c.line) << c.name << " / " << c.text;
}

TEST_F(NameOperationsTest, ModifiedAfterTheThresholdStrictly)
{
    vantor::SetDateTimeFormatsForTesting("%d.%m.%Y", "%H:%M:%S");
    RunState state;
    state.Threshold = MakeDateTime(1999, 12, 2, 16, 36, 32, 930);  // the picker's start value
    struct Case { int year, month, day, hour, minute, second; std::string text; };
    const std::vector<Case> cases = {
        {1999, 12, 2, 16, 36, 32, ""},
        {1999, 12, 2, 16, 36, 33, ""},                         // cut to :32
        {1999, 12, 2, 16, 36, 34, "2.12.1999 16:36:34"},
        {1999, 12, 2, 16, 36, 35, "2.12.1999 16:36:34"},
        {2004, 3, 5, 0, 0, 0, "5.3.2004"},                     // midnight: the date alone
        {2004, 3, 5, 9, 7, 2, "5.3.2004 9:07:02"},
        {1975, 6, 1, 12, 0, 0, ""},                            // no DOS form, earlier
        {2110, 6, 1, 12, 0, 3, "1.6.2110 12:00:02"},           // no DOS form, later: listed
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("f.txt", "x");
        SetLocalModificationTime(path, c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(vantor::ModifiedDateText("f.txt", state), c.text) << c.year << "-" << c.hour << ":" << c.second;
    }

    state.Threshold = MakeDateTime(1970, 1, 2);
    SetLocalModificationTime(folder.file("f.txt"), 1975, 6, 1, 12, 0, 1);
    EXPECT_EQ(vantor::ModifiedDateText("f.txt", state), "1.6.1975 12:00:00");
}

TEST_F(NameOperationsTest, FoldersAndMissingFilesHaveNoDate)
{
    RunState state;
    state.Threshold = MakeDateTime(1980, 1, 1);
    folder.makeFolder("sub");
    EXPECT_EQ(vantor::ModifiedDateText("sub", state), "");
    EXPECT_EQ(vantor::ModifiedDateText("missing.txt", state), "");
    vantor::ListIfModifiedAfter("missing.txt", state, results);
    EXPECT_TRUE(results.lines.empty());
}

TEST_F(NameOperationsTest, ListsTheReportExample)
{
    vantor::SetDateTimeFormatsForTesting("%d.%m.%Y", "%H:%M:%S");
    RunState state;
    state.Threshold = MakeDateTime(1999, 12, 2, 16, 36, 32, 930);
    SetLocalModificationTime(folder.write("report.txt", "r"), 2004, 3, 5, 9, 7, 2);
    SetLocalModificationTime(folder.write("midnight.txt", "m"), 2004, 3, 5, 0, 0, 0);
    SetLocalModificationTime(folder.write("old.txt", "o"), 1999, 12, 2, 16, 36, 32);
    for (const char* name : {"midnight.txt", "old.txt", "report.txt"})
        vantor::ListIfModifiedAfter(name, state, results);
    EXPECT_EQ(results.lines, (std::vector<std::string>{
                                 "midnight.txt       5.3.2004  ",
                                 "report.txt         5.3.2004   9:07:02",
                             }));
}
