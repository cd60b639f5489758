// The name and date operations applied to one item of the file list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "MakeDateTime.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/NameOperations.h"
#include "platform/Folder.h"
#include "platform/LocalTime.h"
#include "platform/TextCase.h"

namespace fs = std::filesystem;
using vantor::DateTime;
using vantor::Deleted;
using vantor::Folder;
using vantor::Renamed;
using vantor::testing::MakeDateTime;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::SetLocalModificationTime;
using vantor::testing::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// Collects the names directly inside the folder, subfolders included but not what lies within
// them. The system does not fix the order in which a directory is read, so the set lets tests
// compare without depending on it.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Each test works on its own folder through a handle, as the batch run does.
class NameOperationsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of this fixture. The plain TEST cases do not use the
    // fixture, so they cannot count on the locale set here.
    static void SetUpTestSuite() { vantor::UseSystemLocale(); }
    void SetUp() override { ASSERT_TRUE(dir.valid()); }
    // GoogleTest calls this even after a failed assertion in the body, so formats set by one date
    // test do not stay in force for the next.
    void TearDown() override { vantor::SetDateTimeFormatsForTesting("", ""); }

    // Must stay above dir: members are built in the order of declaration, and dir opens the path
    // of this folder. They are destroyed in reverse, so the handle goes before the folder it
    // refers to.
    TempFolder folder;
    Folder dir = Folder::Open(folder.path());
    RecordingObserver observer;
};

// 3 + 110 + 4 = 117 bytes, all ASCII, so changing the case keeps the length and a cut tail would
// show.
const std::string kLongName = std::string("aBC") + std::string(110, 'X') + ".TXT";

}  // namespace

TEST(NameRules, LowerCaseFollowsUnicodeAndLeavesInvalidNames)
{
    // Some literals are split because a hex escape takes every hex digit that follows: in \x89COLE
    // the C would join the escape. One bad byte keeps the entire name as it was: in the row with a
    // lone \xC3 even the valid Ä before it stays upper case.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"READ ME.TXT", "read me.txt"},
        {"\xC3\x84IDIN.TXT", "\xC3\xA4idin.txt"},                   // ÄIDIN.TXT -> äidin.txt
        {"\xC3\x89" "COLE.TXT", "\xC3\xA9" "cole.txt"},              // ÉCOLE -> école
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ -> σοφια
        {"\xC4\x8C" "APEK", "\xC4\x8D" "apek"},                      // ČAPEK -> čapek
        {"BAD\xFF\xFE.TXT", "BAD\xFF\xFE.TXT"},                       // not UTF-8: left as it is
        {"\xC3\x84" "\xC3.TXT", "\xC3\x84" "\xC3.TXT"},
        {"already.lower", "already.lower"},
        {"Mixed-123_[Z].A", "mixed-123_[z].a"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(vantor::LowerCaseName(name), expected) << name;
}

TEST(NameRules, CapitalizeFirst)
{
    // The rest of the name is lowered too, extension included. A first character without case does
    // not pass the capital on to the next one: 1ST.TXT gives 1st.txt, not 1St.txt.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mY NOTES.Txt", "My notes.txt"},
        {"READ ME.TXT", "Read me.txt"},
        {"My notes.txt", "My notes.txt"},
        {"1ST.TXT", "1st.txt"},
        {"\xC3\xA4IDIN.TXT", "\xC3\x84idin.txt"},  // äIDIN -> Äidin
        {"\xC3\x89" "COLE", "\xC3\x89" "cole"},
        {"BAD\xFF\xFE.TXT", "BAD\xFF\xFE.TXT"},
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
    struct Case { std::string name, oldText, newText, expected; };
    // The exact text works as a gate: once it occurs somewhere, matches in other case are replaced
    // too, even earlier ones. In Foo-foo-FOO the middle match opens the gate and all three become
    // x. ß takes two bytes and ẞ three, so a match can be longer than the old text, and its end
    // cannot be found by adding the old text's byte length.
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
        {"stra\xC3\x9F" "e-STRA\xE1\xBA\x9E" "E", "stra\xC3\x9F" "e", "x", "x-x"},   // straße, STRAẞE
        {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1 \xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86", "s",
         "s\xCE\xB9\xCE\xB1 s\xCE\x99\xCE\x91"},                     // σοφ in σοφια and ΣΟΦΙΑ
        {"BAD\xFF" "bad", "bad", "x", "BAD\xFF" "bad"},                  // not UTF-8: left as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::ReplaceInFileName(c.name, c.oldText, c.newText), c.expected)
            << c.name << " / " << c.oldText;
}

TEST(NameRules, GroupBaseName)
{
    struct Case { std::string name, group; int counter; std::string expected; };
    // The group replaces as many leading characters as it has itself, if the name is at least two
    // characters longer: DSC00017.JPG loses DSC0 and gives Rome + 0017.JPG. Shorter names become
    // group plus counter and lose their extension: a.jpg has 5 characters, Holiday 7, so the
    // result is Holiday0. Ääkk is four characters but six bytes; cutting four bytes would leave kk
    // in the name.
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
    // The parentheses around the expected value are needed: braces do not group for the
    // preprocessor, so the comma inside would split the macro's arguments.
    EXPECT_EQ(vantor::RenameToLowerCase(dir, "READ ME.TXT", observer), (Renamed{"READ ME.TXT", "read me.txt"}));
    EXPECT_EQ(vantor::RenameToLowerCase(dir, "\xC3\x84IDIN.TXT", observer),
              (Renamed{"\xC3\x84IDIN.TXT", "\xC3\xA4idin.txt"}));
    // nullopt stands for no change as well as for failure. The observer tells the two apart, since
    // a failure leaves an event.
    EXPECT_EQ(vantor::RenameToLowerCase(dir, "done.txt", observer), std::nullopt);   // already lower: no change
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"read me.txt", "\xC3\xA4idin.txt", "done.txt"}));
    EXPECT_EQ(ReadAll(folder.file("read me.txt")), "1");
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(NameOperationsTest, RenameOntoATakenNameLeavesBothAndReports)
{
#ifdef _WIN32
    GTEST_SKIP() << "README.TXT and readme.txt are two files only on a case-sensitive file system";
#else
    folder.write("README.TXT", "upper");
    folder.write("readme.txt", "lower");
    // The lower case name is taken. POSIX rename replaces an existing target without asking, so
    // the refusal has to come from the operation, and the contents read below show that neither
    // file was overwritten. The report gives the old name, not the wanted one.
    EXPECT_EQ(vantor::RenameToLowerCase(dir, "README.TXT", observer), std::nullopt);
    EXPECT_EQ(observer.events, Strings{"failed: No success: README.TXT"});
    EXPECT_EQ(ReadAll(folder.file("README.TXT")), "upper");
    EXPECT_EQ(ReadAll(folder.file("readme.txt")), "lower");
#endif
}

TEST_F(NameOperationsTest, VanishedFileIsReported)
{
    EXPECT_EQ(vantor::RenameFirstUpper(dir, "gone.TXT", observer), std::nullopt);
    EXPECT_EQ(vantor::DeleteItem(dir, "gone.txt", nullptr, observer), std::nullopt);
    EXPECT_EQ(observer.failures, (Strings{"No success: gone.TXT", "No success: gone.txt"}));
}

TEST_F(NameOperationsTest, FirstUpperKeepsLongNames)
{
    folder.write("mY NOTES.Txt", "notes");
    folder.write(kLongName, "long");
    EXPECT_EQ(vantor::RenameFirstUpper(dir, "mY NOTES.Txt", observer), (Renamed{"mY NOTES.Txt", "My notes.txt"}));
    EXPECT_EQ(vantor::RenameFirstUpper(dir, kLongName, observer),
              (Renamed{kLongName, "Abc" + std::string(110, 'x') + ".txt"}));
    EXPECT_EQ(Names(folder.path()),
              (std::set<std::string>{"My notes.txt", "Abc" + std::string(110, 'x') + ".txt"}));
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(NameOperationsTest, ReplacingRenamesOnlyWhenTheExactTextOccurs)
{
    folder.write("foo-FOO.txt", "1");
    folder.write("FOO.txt", "2");
    EXPECT_EQ(vantor::RenameReplacing(dir, "foo-FOO.txt", "foo", "bar", observer),
              (Renamed{"foo-FOO.txt", "bar-bar.txt"}));
    EXPECT_EQ(vantor::RenameReplacing(dir, "FOO.txt", "foo", "bar", observer), std::nullopt);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"bar-bar.txt", "FOO.txt"}));
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(NameOperationsTest, ReplacingToAnEmptyNameDoesNothing)
{
    folder.write("foo", "1");
    // Taking foo out of foo leaves no name at all. That counts as nothing to do, with no report,
    // unlike the refused names in the next test.
    EXPECT_EQ(vantor::RenameReplacing(dir, "foo", "foo", "", observer), std::nullopt);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"foo"}));
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(NameOperationsTest, ReplacingCannotMoveAFileIntoAFolder)
{
    folder.write("a-b.txt", "1");
    // The folder has to exist: the first call makes the name a/b.txt, which a plain rename would
    // accept, moving the file into a. Without the folder that rename would fail anyway and the
    // test would prove nothing about the refusal.
    folder.makeFolder("a");
    EXPECT_EQ(vantor::RenameReplacing(dir, "a-b.txt", "-", "/", observer), std::nullopt);
    EXPECT_EQ(vantor::RenameReplacing(dir, "a-b.txt", "a-b.txt", "..", observer), std::nullopt);
    EXPECT_EQ(observer.failures, (Strings{"No success: a-b.txt", "No success: a-b.txt"}));
    EXPECT_EQ(ReadAll(folder.file("a-b.txt")), "1");
    EXPECT_TRUE(fs::is_empty(folder.file("a")));
}

TEST_F(NameOperationsTest, GroupTakesTheNameBeginning)
{
    folder.write("DSC00017.JPG", "17");
    folder.write("DSC00018.JPG", "18");
    // Both names are long enough to keep their own tail, so the counters 0 and 1 do not appear in
    // the results.
    EXPECT_EQ(vantor::GroupRename(dir, "DSC00017.JPG", "Rome", 0, observer), (Renamed{"DSC00017.JPG", "Rome0017.JPG"}));
    EXPECT_EQ(vantor::GroupRename(dir, "DSC00018.JPG", "Rome", 1, observer), (Renamed{"DSC00018.JPG", "Rome0018.JPG"}));
    EXPECT_EQ(observer.events, (Strings{"line: Rome0017.JPG", "line: Rome0018.JPG"}));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"Rome0017.JPG", "Rome0018.JPG"}));
    EXPECT_EQ(ReadAll(folder.file("Rome0018.JPG")), "18");
}

TEST_F(NameOperationsTest, GroupNumbersShortNames)
{
    folder.write("a.jpg", "a");
    folder.write("b.jpg", "b");
    // With 5 characters against 7 the name cannot keep a tail, so the counter alone keeps a.jpg
    // and b.jpg from getting the same new name.
    EXPECT_EQ(vantor::GroupRename(dir, "a.jpg", "Holiday", 0, observer), (Renamed{"a.jpg", "Holiday0"}));
    EXPECT_EQ(vantor::GroupRename(dir, "b.jpg", "Holiday", 1, observer), (Renamed{"b.jpg", "Holiday1"}));
    EXPECT_EQ(observer.lines, (Strings{"Holiday0", "Holiday1"}));
    EXPECT_EQ(ReadAll(folder.file("Holiday0")), "a");
    EXPECT_EQ(ReadAll(folder.file("Holiday1")), "b");
}

TEST_F(NameOperationsTest, GroupAppendsTheCounterWhenTheNameIsTaken)
{
    struct Case { std::vector<std::string> taken; std::string expected; };
    // The counter goes after the extension, once for each name found taken. With 7 the tries are
    // Rome0017.JPG, Rome0017.JPG7 and Rome0017.JPG77.
    const std::vector<Case> cases = {
        {{"Rome0017.JPG"}, "Rome0017.JPG7"},
        {{"Rome0017.JPG", "Rome0017.JPG7"}, "Rome0017.JPG77"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the taken names come only from the case's own list.
        TempFolder work;
        const Folder there = Folder::Open(work.path());
        RecordingObserver recorder;
        work.write("DSC00017.JPG", "new");
        for (const std::string& name : c.taken)
            work.write(name, "old");
        EXPECT_EQ(vantor::GroupRename(there, "DSC00017.JPG", "Rome", 7, recorder), (Renamed{"DSC00017.JPG", c.expected}));
        EXPECT_EQ(recorder.events, Strings{"line: " + c.expected});
        EXPECT_EQ(ReadAll(work.file(c.expected)), "new");
        for (const std::string& name : c.taken)
            EXPECT_EQ(ReadAll(work.file(name)), "old") << name;
    }
}

TEST_F(NameOperationsTest, GroupGivesUpAfterTwoAppends)
{
    for (const char* name : {"Rome0017.JPG", "Rome0017.JPG7", "Rome0017.JPG77"})
        folder.write(name, "old");
    folder.write("DSC00017.JPG", "new");
    EXPECT_EQ(vantor::GroupRename(dir, "DSC00017.JPG", "Rome", 7, observer), std::nullopt);
    EXPECT_EQ(observer.events, Strings{"failed: No success: DSC00017.JPG"});
    EXPECT_EQ(ReadAll(folder.file("Rome0017.JPG77")), "old");
    EXPECT_EQ(ReadAll(folder.file("DSC00017.JPG")), "new");
}

TEST_F(NameOperationsTest, GroupWithEmptyNameAppendsTheCounter)
{
    folder.write("x.txt", "x");
    folder.write("y.txt", "y");
    // Without a group the base name is the file's own name, which the file itself holds. It thus
    // counts as taken and gets the counter once: x.txt, then x.txt0.
    EXPECT_EQ(vantor::GroupRename(dir, "x.txt", "", 0, observer), (Renamed{"x.txt", "x.txt0"}));
    EXPECT_EQ(vantor::GroupRename(dir, "y.txt", "", 1, observer), (Renamed{"y.txt", "y.txt1"}));
    EXPECT_EQ(observer.lines, (Strings{"x.txt0", "y.txt1"}));
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"x.txt0", "y.txt1"}));
}

TEST_F(NameOperationsTest, GroupNameHeldByAFolderFails)
{
    folder.makeFolder("Rome0017.JPG");
    folder.write("DSC00017.JPG", "new");
    // A folder is not a file: no counter appended, and the rename fails.
    EXPECT_EQ(vantor::GroupRename(dir, "DSC00017.JPG", "Rome", 0, observer), std::nullopt);
    EXPECT_EQ(observer.events, Strings{"failed: No success: DSC00017.JPG"});
    EXPECT_TRUE(fs::is_empty(folder.file("Rome0017.JPG")));
    EXPECT_EQ(ReadAll(folder.file("DSC00017.JPG")), "new");
}

TEST_F(NameOperationsTest, DeleteHonoursReadOnly)
{
    folder.write("old.log", "x");
    const std::string keep = folder.write("keep.txt", "precious");
    // On POSIX, deleting needs write permission on the folder, not on the file, so the system
    // itself would let keep.txt go. The refusal has to come from DeleteItem.
    ASSERT_EQ(chmod(keep.c_str(), 0444), 0);
    EXPECT_EQ(vantor::DeleteItem(dir, "old.log", nullptr, observer), (Deleted{"old.log", {}, {}}));
    EXPECT_EQ(vantor::DeleteItem(dir, "keep.txt", nullptr, observer), std::nullopt);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"keep.txt"}));
    EXPECT_EQ(observer.events, Strings{"failed: No success: keep.txt"});
}

// The operations reach the item through the folder handle only: a file of the
// same name in the process's current folder is never renamed or deleted.
TEST_F(NameOperationsTest, NeverTouchesTheCurrentFolder)
{
    TempFolder decoys;
    // Declared after decoys and so destroyed before it, while that folder still exists.
    vantor::testing::CurrentFolderGuard inDecoys(decoys.path());
    struct Case {
        const char* what;
        std::function<bool()> run;   // true when the operation reported a change
        std::string name;
        std::set<std::string> after;
    };
    const std::vector<Case> cases = {
        {"lower case", [&] { return vantor::RenameToLowerCase(dir, "ONE.TXT", observer).has_value(); },
         "ONE.TXT", {"one.txt"}},
        {"first upper", [&] { return vantor::RenameFirstUpper(dir, "ONE.TXT", observer).has_value(); },
         "ONE.TXT", {"One.txt"}},
        {"replacing", [&] { return vantor::RenameReplacing(dir, "ONE.TXT", "ONE", "two", observer).has_value(); },
         "ONE.TXT", {"two.TXT"}},
        {"group", [&] { return vantor::GroupRename(dir, "ONE.TXT", "G", 0, observer).has_value(); },
         "ONE.TXT", {"GNE.TXT"}},
        {"delete", [&] { return vantor::DeleteItem(dir, "ONE.TXT", nullptr, observer).has_value(); }, "ONE.TXT", {}},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, such as one.txt. Names returns a finished set, so
        // removing files does not disturb a directory walk in progress.
        for (const std::string& name : Names(folder.path()))
            fs::remove(folder.file(name));
        // Both folders get the same name with different content. An operation that went by the
        // bare name would change the decoy, and the checks below would see it.
        folder.write(c.name, "listed");
        decoys.write(c.name, "decoy");
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(Names(folder.path()), c.after) << c.what;
        EXPECT_EQ(Names(decoys.path()), std::set<std::string>{c.name}) << c.what;
        EXPECT_EQ(ReadAll(decoys.file(c.name)), "decoy") << c.what;
    }
    // Looks at failures rather than events, because the group rename also writes a line when it
    // succeeds.
    EXPECT_TRUE(observer.failures.empty());
}

TEST(FindInFileNameTest, MatchesWithoutRegardToCase)
{
    const std::string key = vantor::FileNameKey("Rep");
    EXPECT_EQ(key, "rep");
    RecordingObserver observer;
    int found = 0;
    // The key may occur anywhere in the name, so prep.md counts too. The line shows the name in
    // its own case, not the folded one.
    for (const char* name : {"REPORT.DOC", "notes.txt", "report.txt", "prep.md"})
        found += vantor::FindInFileName(name, key, observer) ? 1 : 0;
    EXPECT_EQ(observer.lines, (Strings{"REPORT.DOC", "report.txt", "prep.md"}));
    EXPECT_EQ(found, 3);
    // The key and the names are case folded by Unicode rules.
    EXPECT_EQ(vantor::FileNameKey("\xC3\x84Rp"), "\xC3\xA4rp");
    RecordingObserver nordic;
    // arp.txt must not match: folding changes the case but does not turn ä into a.
    for (const char* name : {"\xC3\xA4rpi.txt", "\xC3\x84RP.TXT", "arp.txt"})
        vantor::FindInFileName(name, vantor::FileNameKey("\xC3\x84Rp"), nordic);
    EXPECT_EQ(nordic.lines, (Strings{"\xC3\xA4rpi.txt", "\xC3\x84RP.TXT"}));

    RecordingObserver none;
    // A plain substring search would find an empty key in every name, so this needs a rule of its
    // own: no match and no line.
    EXPECT_FALSE(vantor::FindInFileName("anything", vantor::FileNameKey(""), none));
    EXPECT_TRUE(none.events.empty());
}

TEST(DateListingLineTest, Columns)
{
    struct Case { std::string name, text, line; };
    // The name is filled to 17 places, counted in characters: Äidin.txt has nine and gets eight
    // blanks, though it takes ten bytes. Longer names get one blank and shift the rest; a.b gets
    // fewer blanks than that column would need. The date is set right in ten places, so 5.3.2004
    // has two blanks before it. Two more blanks follow, even when there is no time. The clock is
    // set right in eight places, with a trailing AM or PM outside that width.
    const std::vector<Case> cases = {
        {"report.txt", "5.3.2004 9:07:02", "report.txt       " "  5.3.2004" "  " " 9:07:02"},
        {"report.txt", "15.3.2004 16:07:02", "report.txt       " " 15.3.2004" "  " "16:07:02"},
        {"report.txt", "15.12.2004 16:07:02", "report.txt       " "15.12.2004" "  " "16:07:02"},
        {"a.b", "5.3.2004 9:07:02", "a.b          " "  5.3.2004" "  " " 9:07:02"},
        {"sixteen_chars.ab", "5.3.2004", "sixteen_chars.ab " "  5.3.2004" "  "},   // midnight
        {"seventeen_chars.a", "5.3.2004 9:07:02", "seventeen_chars.a " "  5.3.2004" "  " " 9:07:02"},
        {"a-much-longer-name.txt", "2004-03-05 9:07:02", "a-much-longer-name.txt 2004-03-05  " " 9:07:02"},
        {"\xC3\x84idin.txt", "5.3.2004 9:07:02", "\xC3\x84idin.txt        " "  5.3.2004" "  " " 9:07:02"},
        // A 12-hour time keeps its AM/PM; the clock part lines up as above.
        {"report.txt", "03/05/2004 2:07:02 PM", "report.txt       03/05/2004" "  " " 2:07:02 PM"},
        {"report.txt", "03/05/2004 12:07:02 AM", "report.txt       03/05/2004" "  " "12:07:02 AM"},
        {"report.txt", "2004/03/05 PM 2:07:02", "report.txt       2004/03/05" "  " "PM 2:07:02"},
        {"report.txt", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::DateListingLine(c.name, c.text), c.line) << c.name << " / " << c.text;
}

TEST_F(NameOperationsTest, ModifiedAfterTheThresholdStrictly)
{
    vantor::SetDateTimeFormatsForTesting("%d.%m.%Y", "%H:%M:%S");
    DateTime threshold = MakeDateTime(1999, 12, 2, 16, 36, 32, 930);  // the picker's start value
    struct Case { int year, month, day, hour, minute, second; std::string text; };
    // File times are cut to even seconds before the comparison: 16:36:33 becomes :32, which is
    // earlier than :32.930, so it drops out, while :34 and :35 both give :34. The text loses the
    // leading zeros of day, month and hour but not of minutes: 05.03.2004 09:07:02 becomes
    // 5.3.2004 9:07:02.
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
        // Has to follow the write, which sets the modification time to now.
        SetLocalModificationTime(path, c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(vantor::ModifiedDateText(dir, "f.txt", threshold), c.text)
            << c.year << "-" << c.hour << ":" << c.second;
    }

    // With an earlier threshold the 1975 file is listed, so the empty text above came from the
    // comparison and not from a year before 1980, where DOS dates begin. The odd second is cut
    // here too, from :01 to :00.
    threshold = MakeDateTime(1970, 1, 2);
    SetLocalModificationTime(folder.file("f.txt"), 1975, 6, 1, 12, 0, 1);
    EXPECT_EQ(vantor::ModifiedDateText(dir, "f.txt", threshold), "1.6.1975 12:00:00");
}

TEST_F(NameOperationsTest, FoldersAndMissingFilesHaveNoDate)
{
    // Lies long before the folder below is made, so the empty text for sub is due to its being a
    // folder and not to its date.
    const DateTime threshold = MakeDateTime(1980, 1, 1);
    folder.makeFolder("sub");
    EXPECT_EQ(vantor::ModifiedDateText(dir, "sub", threshold), "");
    EXPECT_EQ(vantor::ModifiedDateText(dir, "missing.txt", threshold), "");
    vantor::ListIfModifiedAfter(dir, "missing.txt", threshold, observer);
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(NameOperationsTest, TwelveHourListingKeepsAmAndPm)
{
    // en_US: D_FMT "%m/%d/%y", T_FMT "%r" (the locale's "%I:%M:%S %p").
    vantor::SetDateTimeFormatsForTesting("%m/%d/%y", "%I:%M:%S %p");
    const DateTime threshold = MakeDateTime(1999, 12, 2, 16, 36, 32, 930);
    // The three times cover the turns of the 12-hour clock: hour 14 is 2 PM, hour 0 is 12 AM and
    // hour 12 is 12 PM.
    SetLocalModificationTime(folder.write("afternoon.txt", "a"), 2004, 3, 5, 14, 7, 2);
    SetLocalModificationTime(folder.write("morning.txt", "m"), 2004, 3, 5, 0, 7, 2);
    SetLocalModificationTime(folder.write("noon.txt", "n"), 2004, 3, 5, 12, 30, 0);
    for (const char* name : {"afternoon.txt", "morning.txt", "noon.txt"})
        vantor::ListIfModifiedAfter(dir, name, threshold, observer);
    // The year has four digits although the format says %y, and month and day keep their zeros,
    // unlike in the dotted format. The hour does lose its zero: 02 becomes a blank and 2.
    EXPECT_EQ(observer.lines, (Strings{
                                 "afternoon.txt    03/05/2004   2:07:02 PM",
                                 "morning.txt      03/05/2004  12:07:02 AM",
                                 "noon.txt         03/05/2004  12:30:00 PM",
                             }));
}

TEST_F(NameOperationsTest, ListsTheReportExample)
{
    vantor::SetDateTimeFormatsForTesting("%d.%m.%Y", "%H:%M:%S");
    const DateTime threshold = MakeDateTime(1999, 12, 2, 16, 36, 32, 930);
    SetLocalModificationTime(folder.write("report.txt", "r"), 2004, 3, 5, 9, 7, 2);
    SetLocalModificationTime(folder.write("midnight.txt", "m"), 2004, 3, 5, 0, 0, 0);
    // The threshold's second without its fraction, so the file is not later and gets no line.
    SetLocalModificationTime(folder.write("old.txt", "o"), 1999, 12, 2, 16, 36, 32);
    for (const char* name : {"midnight.txt", "old.txt", "report.txt"})
        vantor::ListIfModifiedAfter(dir, name, threshold, observer);
    EXPECT_EQ(observer.lines, (Strings{
                                 "midnight.txt       5.3.2004  ",
                                 "report.txt         5.3.2004   9:07:02",
                             }));
}
