// A whole run of an option over the listed items: who takes part, the question
// before a change, the summary, the record of what changed, an error that ends
// the run, and above all that a run works only in the folder that was listed,
// through one handle, whatever happens to the folder's path meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ChangeTexts.h"
#include "MakeDateTime.h"
#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/NameOperations.h"
#include "operations/Options.h"
#include "operations/Preview.h"
#include "operations/RunBatch.h"
#include "util/Errors.h"

namespace fs = std::filesystem;
using vantor::Option;
using vantor::RunItem;
using vantor::RunRequest;
using vantor::RunResult;
using vantor::testing::CurrentFolderGuard;
using vantor::testing::MakeDateTime;
using vantor::testing::RecordingObserver;
using vantor::testing::StopAtAsking;
using vantor::testing::TempFolder;
using Strings = std::vector<std::string>;
using vantor::testing::ChangeText;
using vantor::testing::Described;
// A folder's entries: a file's name and content, a subfolder as "<folder>", a
// symbolic link as "-> " and its target.
using Contents = std::map<std::string, std::string>;

namespace {

// The two questions are compared word for word: the tests expect the event "ask: " followed by
// exactly this text, so a change of wording in the program has to be made here as well. QuestionOf
// maps the options onto them for the folder tests.
constexpr const char* kChangeNames = "Change Names of Selected Files?";
constexpr const char* kDeleteFiles = "Delete all Selected Files?";

// The result is a sorted map, so two snapshots compare equal whatever order the directory iterator
// returns. One comparison of whole maps shows a file added, removed, renamed or rewritten.
// Subfolders are not entered; they count by name alone.
Contents Snapshot(const std::string& folder)
{
    Contents contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The link test has to come first, because is_directory follows a link. A link to a folder
        // would otherwise be noted as "<folder>", and a link that points to itself, as one test
        // makes, could not be examined or read at all.
        if (entry.is_symlink())
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            contents[name] = "<folder>";
        else
            contents[name] = vantor::testing::ReadAll(entry.path().string());
    }
    return contents;
}

// An exception_ptr does not show its type, so the error is thrown again and caught by type;
// classes derived from Error match too. No error at all gives false. The error table stores
// instantiations such as Holds<vantor::FileOpenError> as its expected outcome.
template <typename Error>
bool Holds(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Serves the failure messages and also a real check: the test of failing operations searches this
// text for the name of the file that failed. An empty pointer gives "no error", since rethrowing a
// null exception_ptr is undefined.
std::string WhatOf(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "an error that is no std::exception";
    }
}

// The names label the failure messages of the table tests. The switch has no default, so a
// compiler that checks enum switches can point to an option added later; until it has a case here
// it shows as "?".
const char* NameOf(Option option)
{
    switch (option) {
    case Option::FindInFiles: return "Find in Files";
    case Option::FindInFileNames: return "Find in File Names";
    case Option::FileNameGroup: return "File Name Group";
    case Option::ReplaceString: return "Replace String";
    case Option::ReplaceInFileNames: return "Replace Str in File Names";
    case Option::LowerCaseNames: return "File Names LowerCase";
    case Option::FirstLetterUpper: return "First Letter UpperCase";
    case Option::ModifiedAfterDate: return "Modified after Date";
    case Option::CopyFiles: return "Copy Selected Files";
    case Option::DeleteFiles: return "Delete Selected Files";
    case Option::PrintNames: return "Print Names of Files";
    case Option::LineByNumber: return "Line by Number";
    case Option::NumberOfLine: return "Number of Line";
    }
    return "?";
}

// Every run happens with the process's current folder in "decoys", a folder of
// its own: a run that fell back on bare names relative to the current folder
// would work there.
class RunBatchTest : public ::testing::Test {
protected:
    // The order of the members matters. They are initialised from top to bottom, so base exists
    // before the three folders are made in it and decoys before the guard uses it; they are
    // destroyed in reverse, so the guard goes before base does.
    TempFolder base;
    const std::string listed = base.makeFolder("listed");
    const std::string target = base.makeFolder("target");
    const std::string decoys = base.makeFolder("decoys");
    CurrentFolderGuard inDecoys{decoys};
    // Serves the tests that make a single run. The table tests create a recorder per row instead,
    // because events add up in an observer and would carry over into the next comparison.
    RecordingObserver observer;

    void write(const std::string& name, const std::string& content) const
    {
        base.write("listed/" + name, content);
    }

    // A request for the listed folder; every item unselected unless named in 'selected'.
    RunRequest request(Option option, const Strings& names, const std::string& label = "*.*",
                       const std::set<std::string>& selected = {}) const
    {
        // The items keep the order of 'names', which the expectations on order rely on. The copy
        // target is set for every option, so a copy run needs no further text. With the default
        // label "*.*" every item takes part and the selection does not matter.
        RunRequest made;
        made.option = option;
        made.folder = listed;
        made.label = label;
        made.copyTarget = target;
        for (const std::string& name : names)
            made.items.push_back(RunItem{name, selected.count(name) != 0});
        return made;
    }
};

// ---------------------------------------------------------------------------
// Who takes part.

// Files whose content names them, so that every option shows which it handled.
const Strings kParticipants = {"cB.TXT", "aB.txt", "bB.tx", "dB.md"};
// Passed along with every label, so the rows with a label also show that the selection is then
// ignored: under "*.txt;*.doc" the selected dB.md stays out and the unselected bB.tx is taken.
const std::set<std::string> kSelected = {"aB.txt", "dB.md"};

// The request's texts for each option, chosen so that every taking item is
// changed or reported.
void FillTexts(RunRequest& request, const std::string& target)
{
    // The default branch covers the options that need no text: lower case, first letter upper,
    // delete and print.
    switch (request.option) {
    // The files hold "key" in small letters, so "KEY" here and "Key" for Number of Line are found
    // only if the search ignores case. In the same way "b" has to find the capital B in cB.TXT.
    case Option::FindInFiles: request.searchText = "KEY"; break;
    case Option::FindInFileNames: request.searchText = "b"; break;
    case Option::FileNameGroup: request.searchText = "G"; break;
    case Option::LineByNumber: request.searchText = "1"; break;
    case Option::NumberOfLine: request.searchText = "Key"; break;
    case Option::ReplaceString:
    case Option::ReplaceInFileNames:
        // Replacing in names and in files keeps case unless told otherwise, so the old text is the
        // capital B that every name holds, and every content through the name in it: cB.TXT
        // becomes cQ.TXT, and "key cB.TXT" becomes "key cQ.TXT".
        request.oldText = "B";
        request.newText = "Q";
        break;
    // The files are written just before the run, so a threshold in the year 2000 makes each taking
    // file count as modified later.
    case Option::ModifiedAfterDate: request.threshold = MakeDateTime(2000, 1, 1); break;
    case Option::CopyFiles: request.copyTarget = target; break;
    default: break;
    }
}

// The item names an option handled, read from what it reported and recorded.
Strings Handled(Option option, const RunResult& result, const RecordingObserver& observer)
{
    // Names are collected in the order they first appear, without duplicates. The caller compares
    // the result with a list, so handling the right items in the wrong order fails as well.
    Strings names;
    const auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // Find in Files also reports the matching line and a closing count as lines. Only a line that
    // equals a participant's name is an item; "key aB.txt" and "1 lines found" are passed over.
    const auto isItem = [](const std::string& name) {
        return std::find(kParticipants.begin(), kParticipants.end(), name) != kParticipants.end();
    };
    switch (option) {
    case Option::FindInFiles:
    case Option::FindInFileNames:
        for (const std::string& line : observer.lines)   // "key <name>", then "<name>"
            if (isItem(line))
                add(line);
        break;
    case Option::LineByNumber:
    case Option::NumberOfLine:
        for (const std::string& line : observer.lines)   // "1: key <name>"
            if (line.rfind("1: key ", 0) == 0)
                add(line.substr(7));
        break;
    case Option::ModifiedAfterDate:
        for (const std::string& line : observer.lines)   // "<name>   <date> <time>"
            add(line.substr(0, line.find(' ')));
        break;
    default:
        // The remaining options are read from the record of changes. A rename counts under its old
        // name, since that is the name that was listed. Print Names also comes this way and yields
        // nothing, as it records no change.
        for (const vantor::Change& change : result.changes) {
            if (const auto* renamed = std::get_if<vantor::Renamed>(&change))
                add(renamed->from);
            else if (const auto* rewritten = std::get_if<vantor::Rewritten>(&change))
                add(rewritten->name);
            else if (const auto* copied = std::get_if<vantor::Copied>(&change))
                add(copied->name);
            else
                add(std::get<vantor::Deleted>(change).name);
        }
    }
    return names;
}

// Every one of the 13 options is run with each of the three labels, 39 runs in all, each over
// freshly made folders. The table of rules says which items an option should handle, the table of
// labels which items take part.
TEST_F(RunBatchTest, EachOptionTakesTheItemsTheLabelOrTheSelectionGives)
{
    struct Label {
        const char* what;
        std::string text;
        // No row may leave this empty: the rule FirstTaking reads front() from it.
        Strings taking;   // in the list's order
    };
    // An item takes part when its extension occurs somewhere in the label's text, which is not
    // pattern matching: bB.tx is taken by "*.txt;*.doc", because ".tx" is the beginning of ".txt"
    // there, and dB.md is not.
    const Label labels[] = {
        {"every item", "*.*", kParticipants},
        // ".tx" occurs in the label, ".TXT" does not: the comparison keeps case.
        {"extensions", "*.txt;*.doc", {"aB.txt", "bB.tx"}},
        {"no label: the selection", "", {"aB.txt", "dB.md"}},
    };
    struct Rule {
        Option option;
        // Taking stands for all items the label or the selection gives, FirstTaking for the first
        // of them, Every for the whole list whatever the label says, and None for an option that
        // handles nothing.
        enum { Taking, FirstTaking, Every, None } who;
    };
    // Two options stand apart. Find in File Names looks at every listed name and heeds neither
    // label nor selection; Line by Number stops at the first taking item, so for "*.txt;*.doc" it
    // shows aB.txt alone.
    const Rule rules[] = {
        {Option::FindInFiles, Rule::Taking},         {Option::FindInFileNames, Rule::Every},
        {Option::FileNameGroup, Rule::Taking},       {Option::ReplaceString, Rule::Taking},
        {Option::ReplaceInFileNames, Rule::Taking},  {Option::LowerCaseNames, Rule::Taking},
        {Option::FirstLetterUpper, Rule::Taking},    {Option::ModifiedAfterDate, Rule::Taking},
        {Option::CopyFiles, Rule::Taking},           {Option::DeleteFiles, Rule::Taking},
        {Option::PrintNames, Rule::None},            {Option::LineByNumber, Rule::FirstTaking},
        {Option::NumberOfLine, Rule::Taking},
    };
    for (const Rule& rule : rules) {
        for (const Label& label : labels) {
            const std::string what = std::string(NameOf(rule.option)) + ", " + label.what;
            // The run before may have renamed, rewritten or deleted the files, or filled the copy
            // target. Both folders are made anew, since leftovers would cause clashes or files
            // that are not copied.
            vantor::testing::RemoveTree(listed);
            vantor::testing::RemoveTree(target);
            fs::create_directory(listed);
            fs::create_directory(target);
            for (const std::string& name : kParticipants)
                write(name, "key " + name + "\n");
            RecordingObserver recorder;
            RunRequest made = request(rule.option, kParticipants, label.text, kSelected);
            FillTexts(made, target);

            const RunResult result = vantor::RunBatch(made, recorder);

            // Stays empty for the rule None, so the comparison below then demands that no item was
            // handled.
            Strings expected;
            switch (rule.who) {
            case Rule::Taking: expected = label.taking; break;
            case Rule::FirstTaking: expected = {label.taking.front()}; break;
            case Rule::Every: expected = kParticipants; break;
            case Rule::None: break;
            }
            EXPECT_EQ(Handled(rule.option, result, recorder), expected) << what;
            EXPECT_TRUE(recorder.failures.empty()) << what;
            EXPECT_FALSE(result.error) << what << ": " << WhatOf(result.error);
            // For Print Names an empty list of handled items is not enough: the run has to be
            // silent altogether, with no summary, no notice and no recorded change.
            if (rule.who == Rule::None) {
                EXPECT_TRUE(recorder.events.empty()) << what;
                EXPECT_TRUE(result.changes.empty()) << what;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The question before a change.

TEST_F(RunBatchTest, ChangingNamesOrDeletingAsksFirstAndNoChangesNothing)
{
    // Four options ask and nine do not. The observer answers No throughout, so a row that should
    // ask proves that nothing happens after No, and a row that should not ask proves that the
    // answer is never wanted.
    struct Case {
        Option option;
        const char* question;   // nullptr: the option asks nothing
    };
    const Case cases[] = {
        {Option::DeleteFiles, kDeleteFiles},
        {Option::LowerCaseNames, kChangeNames},
        {Option::FirstLetterUpper, kChangeNames},
        {Option::ReplaceInFileNames, kChangeNames},
        {Option::FindInFiles, nullptr},
        {Option::FindInFileNames, nullptr},
        {Option::FileNameGroup, nullptr},
        {Option::ReplaceString, nullptr},
        {Option::ModifiedAfterDate, nullptr},
        {Option::CopyFiles, nullptr},
        {Option::LineByNumber, nullptr},
        {Option::NumberOfLine, nullptr},
        {Option::PrintNames, nullptr},
    };
    for (const Case& c : cases) {
        const char* what = NameOf(c.option);
        vantor::testing::RemoveTree(listed);
        vantor::testing::RemoveTree(target);
        fs::create_directory(listed);
        fs::create_directory(target);
        // The capital extensions give both case-changing options something to do. Without a
        // possible change, an untouched folder after No would prove nothing.
        write("Alpha.TXT", "key Alpha B\n");
        write("Beta.TXT", "key Beta B\n");
        const Contents before = Snapshot(listed);
        RecordingObserver recorder;
        recorder.answer = false;
        RunRequest made = request(c.option, {"Alpha.TXT", "Beta.TXT"});
        FillTexts(made, target);
        // Takes the place of the "B" and "Q" from FillTexts, as Alpha.TXT holds no capital B. For
        // Replace String this means no file changes, since "TXT" is not in the contents; that row
        // only checks that no question comes.
        made.oldText = "TXT";   // both names hold it, as they are
        made.newText = "doc";

        const RunResult result = vantor::RunBatch(made, recorder);

        // The list of events is compared as a whole, so after No there may be no "Task performed"
        // either. folderOpened being false shows that the question comes before the folder is
        // touched.
        if (c.question != nullptr) {
            // Asked even before any item is looked at; No ends the run at once.
            EXPECT_EQ(recorder.events, Strings{std::string("ask: ") + c.question}) << what;
            EXPECT_FALSE(result.wentAhead) << what;
            EXPECT_FALSE(result.folderOpened) << what;
            EXPECT_TRUE(result.changes.empty()) << what;
            EXPECT_EQ(Snapshot(listed), before) << what;
        } else {
            EXPECT_TRUE(recorder.questions.empty()) << what;
            // Without a question a run counts as having gone ahead, except for Print Names, which
            // has nothing to go ahead with.
            EXPECT_EQ(result.wentAhead, c.option != Option::PrintNames) << what;
        }
    }
}

// Asked even when no item takes part.
TEST_F(RunBatchTest, TheQuestionComesEvenWithoutATakingItem)
{
    write("a.txt", "a");
    // An empty label leaves the choice to the selection, and nothing is selected, so no item takes
    // part. The observer's answer is yes unless set otherwise, which is why the summary follows
    // the question and a.txt still remains.
    const RunResult result = vantor::RunBatch(request(Option::DeleteFiles, {"a.txt"}, ""), observer);
    EXPECT_EQ(observer.events, (Strings{std::string("ask: ") + kDeleteFiles, "notice: Task performed"}));
    EXPECT_TRUE(result.changes.empty());
    EXPECT_EQ(Snapshot(listed), (Contents{{"a.txt", "a"}}));
}

// ---------------------------------------------------------------------------
// Line by Number.

TEST_F(RunBatchTest, LineByNumberShowsTheFirstTakingItemOnly)
{
    // x.md heads the list but does not fit "*.txt", so a.txt is the first taking item. Its second
    // line is shown; b.txt has a second line too and must not appear.
    write("x.md", "first x\n");
    write("a.txt", "first a\nsecond a\n");
    write("b.txt", "first b\nsecond b\n");
    RunRequest made = request(Option::LineByNumber, {"x.md", "a.txt", "b.txt"}, "*.txt");
    made.searchText = "2";
    vantor::RunBatch(made, observer);
    EXPECT_EQ(observer.events, (Strings{"line: 2: second a", "notice: Task performed"}));

    // The first taking item is gone: "File not found", and still no other file.
    RecordingObserver second;
    // Inserted at position 1, gone.txt stands before a.txt and becomes the first taking item. For
    // this option a missing file is a reported failure and the run still ends with its summary,
    // whereas Number of Line ends with an error in the same situation.
    made.items.insert(made.items.begin() + 1, RunItem{"gone.txt", false});
    vantor::RunBatch(made, second);
    EXPECT_EQ(second.events, (Strings{"failed: File not found", "notice: Task performed"}));
}

TEST_F(RunBatchTest, LineByNumberWithoutAWholeNumberDoesNothing)
{
    write("a.txt", "first\nsecond\n");
    // These are refused: no text, letters, a fraction, trailing characters, and a number beyond
    // the range of a 32-bit integer. The run then ends before it opens the folder and says
    // nothing, not even its summary.
    for (const char* text : {"", "abc", "1.5", "2x", "99999999999"}) {
        RecordingObserver recorder;
        RunRequest made = request(Option::LineByNumber, {"a.txt"});
        made.searchText = text;
        const RunResult result = vantor::RunBatch(made, recorder);
        EXPECT_TRUE(recorder.events.empty()) << "'" << text << "'";
        EXPECT_FALSE(result.wentAhead) << "'" << text << "'";
        EXPECT_FALSE(result.folderOpened) << "'" << text << "'";
    }
    // Every form the integer parser takes is a whole number: blanks, a sign, hexadecimal.
    for (const char* text : {" 2", "+2", "$2", "0x2"}) {
        RecordingObserver recorder;
        RunRequest made = request(Option::LineByNumber, {"a.txt"});
        made.searchText = text;
        vantor::RunBatch(made, recorder);
        // Compares the lines alone; the closing notice is not among them. All four spellings stand
        // for the number 2 and have to show the same line of the file.
        EXPECT_EQ(recorder.lines, Strings{"2: second"}) << "'" << text << "'";
    }
}

// ---------------------------------------------------------------------------
// What a run tells, to its last word.

TEST_F(RunBatchTest, EachOptionEndsWithItsSummary)
{
    // Each row gives the complete sequence of events, so a missing, additional or misplaced
    // message fails it. The text function of a row fills in what the option needs after request()
    // has set the rest.
    struct Case {
        const char* what;
        Option option;
        std::function<void(RunRequest&)> texts;
        Strings events;
        // What the summary counts: matching lines for Find in Files, names for Find in File Names,
        // files for the copy. Options whose summary has no number leave it at 0, even Number of
        // Line, which finds three lines here.
        std::int64_t count;
    };
    // Find in Files gives the matching line and then its file's name, so a.txt with two hits is
    // named twice. Number of Line closes each file with "Search Finished" or "String Not Found"
    // before the summary. For the group, "Grp" takes the place of the first three characters of
    // a.txt, which leaves "Grpxt"; the other two files come to the same name and get numbers.
    const Case cases[] = {
        {"Find in Files", Option::FindInFiles, [](RunRequest& r) { r.searchText = "Key"; },
         {"line: x key", "line: a.txt", "line: key y", "line: a.txt", "line: KEY", "line: c.txt",
          "line: 3 lines found"}, 3},
        {"Find in Files, nothing found", Option::FindInFiles, [](RunRequest& r) { r.searchText = "absent"; },
         {"line: 0 lines found"}, 0},
        {"Find in File Names", Option::FindInFileNames, [](RunRequest& r) { r.searchText = "A.T"; },
         {"line: a.txt", "line: 1 files found"}, 1},
        {"Number of Line", Option::NumberOfLine, [](RunRequest& r) { r.searchText = "KEY"; },
         {"line: 1: x key", "line: 2: key y", "notice: Search Finished", "notice: String Not Found",
          "line: 1: KEY", "notice: Search Finished", "notice: Task performed"}, 0},
        {"Line by Number", Option::LineByNumber, [](RunRequest& r) { r.searchText = "2"; },
         {"line: 2: key y", "notice: Task performed"}, 0},
        {"Modified after Date", Option::ModifiedAfterDate,
         [](RunRequest& r) { r.threshold = MakeDateTime(2100, 1, 1); }, {"notice: Task performed"}, 0},
        {"Replace String", Option::ReplaceString,
         [](RunRequest& r) {
             r.oldText = "key";
             r.newText = "lock";
         },
         {"notice: Task performed"}, 0},
        // The running number goes up with each item: "Grpxt" is taken from the second on.
        {"File Name Group", Option::FileNameGroup, [](RunRequest& r) { r.searchText = "Grp"; },
         {"line: Grpxt", "line: Grpxt1", "line: Grpxt2", "notice: Task performed"}, 0},
        {"Delete", Option::DeleteFiles, [](RunRequest&) {},
         {std::string("ask: ") + kDeleteFiles, "notice: Task performed"}, 0},
        {"Lower case, nothing to lower", Option::LowerCaseNames, [](RunRequest&) {},
         {std::string("ask: ") + kChangeNames, "notice: Task performed"}, 0},
        {"Copy, one file present", Option::CopyFiles, [](RunRequest&) {},
         {"notice: * Fresh file found, no copy *", "notice: * 2 files copied *"}, 2},
        {"Print Names", Option::PrintNames, [](RunRequest&) {}, {}, 0},
    };
    for (const Case& c : cases) {
        vantor::testing::RemoveTree(listed);
        vantor::testing::RemoveTree(target);
        fs::create_directory(listed);
        fs::create_directory(target);
        write("a.txt", "x key\nkey y\n");
        write("b.txt", "none\n");
        write("c.txt", "KEY\n");
        // Matters to the copy row alone: b.txt already lies in the target, so it is announced as
        // not copied and the count is 2 of 3 files.
        base.write("target/b.txt", "present");
        RecordingObserver recorder;
        RunRequest made = request(c.option, {"a.txt", "b.txt", "c.txt"});
        c.texts(made);
        const RunResult result = vantor::RunBatch(made, recorder);
        EXPECT_EQ(recorder.events, c.events) << c.what;
        // The count returned must agree with the number in the summary text, which the comparison
        // of events has checked.
        EXPECT_EQ(result.count, c.count) << c.what;
        EXPECT_FALSE(result.error) << c.what << ": " << WhatOf(result.error);
    }
}

// ---------------------------------------------------------------------------
// What a run changed, in order.

TEST_F(RunBatchTest, ChangingOptionsRecordEachChangeInTheListsOrder)
{
    // The files and the items are kept apart on purpose of the checks: a row can hold a file that
    // is not listed, such as keep.txt, which must survive, or list a name that has no file, such
    // as GONE.JPG, which must fail.
    struct Case {
        const char* what;
        Option option;
        Contents files;    // the listed folder before
        Contents present;  // the copy target before
        Strings items;     // in the list's order
        std::function<void(RunRequest&)> texts;
        Strings changes;
        Strings failures;
        Contents filesAfter;
        Contents targetAfter;
    };
    // In the first row README.TXT cannot become readme.txt, as another file has that name; it is
    // reported and the run goes on to B.TXT. Files whose name would stay the same, a.txt there and
    // Alpha.txt in the next row, appear neither as a change nor as a failure.
    const Case cases[] = {
        {"lower case", Option::LowerCaseNames,
         {{"C.Txt", "c"}, {"README.TXT", "R"}, {"readme.txt", "r"}, {"a.txt", "a"}, {"B.TXT", "b"}}, {},
         {"C.Txt", "README.TXT", "a.txt", "B.TXT"}, [](RunRequest&) {},
         {"renamed C.Txt -> c.txt", "renamed B.TXT -> b.txt"}, {"No success: README.TXT"},
         {{"c.txt", "c"}, {"README.TXT", "R"}, {"readme.txt", "r"}, {"a.txt", "a"}, {"b.txt", "b"}}, {}},
        {"first upper", Option::FirstLetterUpper,
         {{"zeta.TXT", "z"}, {"Alpha.txt", "a"}, {"beta.TXT", "b"}}, {},
         {"zeta.TXT", "Alpha.txt", "beta.TXT"}, [](RunRequest&) {},
         {"renamed zeta.TXT -> Zeta.txt", "renamed beta.TXT -> Beta.txt"}, {},
         {{"Zeta.txt", "z"}, {"Alpha.txt", "a"}, {"Beta.txt", "b"}}, {}},
        {"replace in names", Option::ReplaceInFileNames,
         {{"foo-FOO.txt", "1"}, {"FOO.txt", "2"}, {"x-foo", "3"}}, {},
         {"foo-FOO.txt", "FOO.txt", "x-foo"},
         [](RunRequest& r) {
             // A name takes part only if it holds "foo" written just so, which is why FOO.txt
             // stays. Once it does, every spelling in it is replaced: foo-FOO.txt becomes
             // bar-bar.txt. In the group row that follows, GONE.JPG uses up number 1, so a.jpg
             // gets Holiday2.
             r.oldText = "foo";
             r.newText = "bar";
         },
         {"renamed foo-FOO.txt -> bar-bar.txt", "renamed x-foo -> x-bar"}, {},
         {{"bar-bar.txt", "1"}, {"FOO.txt", "2"}, {"x-bar", "3"}}, {}},
        // The running number goes up for the item that failed, too.
        {"group", Option::FileNameGroup, {{"b.jpg", "b"}, {"a.jpg", "a"}}, {},
         {"b.jpg", "GONE.JPG", "a.jpg"}, [](RunRequest& r) { r.searchText = "Holiday"; },
         {"renamed b.jpg -> Holiday0", "renamed a.jpg -> Holiday2"}, {"No success: GONE.JPG"},
         {{"Holiday0", "b"}, {"Holiday2", "a"}}, {}},
        {"replace string", Option::ReplaceString,
         {{"z.txt", "a cat\n"}, {"y.txt", "a dog\n"}, {"x.txt", "a CAT\n"}, {"w.txt", "cat\ncat"}}, {},
         {"z.txt", "y.txt", "x.txt", "w.txt"},
         [](RunRequest& r) {
             // A file counts as rewritten only if the text was found: y.txt already says "dog" and
             // x.txt has "CAT" in capitals, so neither is recorded. w.txt has no line end after
             // its last line and must not gain one.
             r.oldText = "cat";
             r.newText = "dog";
         },
         {"rewritten z.txt", "rewritten w.txt"}, {},
         {{"z.txt", "a dog\n"}, {"y.txt", "a dog\n"}, {"x.txt", "a CAT\n"}, {"w.txt", "dog\ndog"}}, {}},
        {"replace string, case insignificant", Option::ReplaceString,
         {{"z.txt", "a cat\n"}, {"x.txt", "a CAT\n"}}, {}, {"x.txt", "z.txt"},
         [](RunRequest& r) {
             r.oldText = "cat";
             r.newText = "dog";
             // With this set, "CAT" in x.txt is replaced too, and by "dog" as it was given, not in
             // capitals. The list names x.txt first, so its change is recorded first.
             r.caseInsignificant = true;
         },
         {"rewritten x.txt", "rewritten z.txt"}, {},
         {{"z.txt", "a dog\n"}, {"x.txt", "a dog\n"}}, {}},
        {"copy", Option::CopyFiles,
         {{"z.txt", "new z"}, {"y.txt", "new y"}, {"x.txt", "new x"}}, {{"y.txt", "kept y"}},
         {"z.txt", "y.txt", "x.txt"}, [](RunRequest&) {},
         {"copied z.txt", "copied x.txt"}, {},
         {{"z.txt", "new z"}, {"y.txt", "new y"}, {"x.txt", "new x"}},
         {{"z.txt", "new z"}, {"y.txt", "kept y"}, {"x.txt", "new x"}}},
        {"delete", Option::DeleteFiles,
         {{"z.txt", "z"}, {"ro.txt", "read-only"}, {"x.txt", "x"}, {"keep.txt", "k"}}, {},
         {"z.txt", "ro.txt", "x.txt"}, [](RunRequest&) {},
         {"deleted z.txt", "deleted x.txt"}, {"No success: ro.txt"},
         {{"ro.txt", "read-only"}, {"keep.txt", "k"}}, {}},
    };
    vantor::testing::SkippedRows skipped;
    for (const Case& c : cases) {
        // Where names that differ only in case are one file, README.TXT and readme.txt cannot lie
        // side by side, so the row with both cannot be set up. The other rows still run.
        if (!vantor::testing::NamesKeepCase() && c.files.count("README.TXT") != 0) {
            skipped.add(c.what, vantor::testing::kNoCaseDistinctNames);
            continue;
        }
        vantor::testing::RemoveTree(listed);
        vantor::testing::RemoveTree(target);
        fs::create_directory(listed);
        fs::create_directory(target);
        for (const auto& [name, content] : c.files)
            write(name, content);
        for (const auto& [name, content] : c.present)
            base.write("target/" + name, content);
        // Only the delete row holds this file. Its point is that a read-only file is refused with
        // "No success" and stays while the files around it go, so the test stops at once if the
        // file cannot be made read-only.
        if (c.files.count("ro.txt") != 0)
            ASSERT_TRUE(vantor::testing::MakeReadOnly(listed + "/ro.txt"));
        RecordingObserver recorder;
        RunRequest made = request(c.option, c.items);
        c.texts(made);

        const RunResult result = vantor::RunBatch(made, recorder);

        // Described turns each change into a text such as "renamed C.Txt -> c.txt", and the lists
        // are compared in order.
        EXPECT_EQ(Described(result.changes), c.changes) << c.what;
        EXPECT_EQ(recorder.failures, c.failures) << c.what;
        EXPECT_EQ(Snapshot(listed), c.filesAfter) << c.what;
        EXPECT_EQ(Snapshot(target), c.targetAfter) << c.what;
        // An item that fails does not make the run fail: the rows with "No success" also went
        // ahead, opened the folder and ended without an error.
        EXPECT_TRUE(result.wentAhead && result.folderOpened) << c.what;
        EXPECT_FALSE(result.error) << c.what << ": " << WhatOf(result.error);
    }
    // The current folder was empty at the start and has to be empty after all rows. A rename or
    // copy that used a bare name as its destination would have left a file here.
    EXPECT_TRUE(Snapshot(decoys).empty());
    // The skipped rows are handed over only now, after the others have been checked, so one row
    // that cannot be set up does not keep the rest from running.
    VANTOR_SKIP_ROWS(skipped);
}

// ---------------------------------------------------------------------------
// An error ends the run.

TEST_F(RunBatchTest, AnOperationErrorEndsTheRunWithoutASummary)
{
    // In every row b.txt is the item that fails, between a.txt, which is handled first, and c.txt,
    // which must not be reached. So each row shows both that earlier work stays recorded and that
    // nothing follows the error.
    struct Case {
        const char* what;
        Option option;
        std::function<bool()> prepare;   // false: the fixture cannot be made here
        std::function<void(RunRequest&)> texts;
        std::function<bool(const std::exception_ptr&)> expectedError;
        Strings events;
        Strings changes;
        Contents targetAfter;
    };
    const Case cases[] = {
        // No write permission is the root-proof way to make Replace String fail.
        {"Replace String, read-only file", Option::ReplaceString,
         [this] {
             // A failure here is reported and also skips the row, since the checks below would be
             // pointless with a writable file.
             const bool made = vantor::testing::MakeReadOnly(listed + "/b.txt");
             EXPECT_TRUE(made) << "b.txt made read-only";
             return made;
         },
         [](RunRequest& r) {
             r.oldText = "cat";
             r.newText = "dog";
         },
         Holds<vantor::FileCreateError>, {}, {"rewritten a.txt"}, {}},
        {"Copy, vanished source", Option::CopyFiles, [this] { return fs::remove(listed + "/b.txt"); },
         [](RunRequest&) {}, Holds<vantor::FileOpenError>, {}, {"copied a.txt"}, {{"a.txt", "cat a\n"}}},
        {"Number of Line, vanished file", Option::NumberOfLine, [this] { return fs::remove(listed + "/b.txt"); },
         [](RunRequest& r) { r.searchText = "CAT"; }, Holds<vantor::FileOpenError>,
         {"line: 1: cat a", "notice: Search Finished"}, {}, {}},
        {"Find in Files, looping link", Option::FindInFiles,
         [this] {
             // The name has to be free before a link can be made under it. The link's target is
             // its own name, taken relative to the folder it lies in, so opening it never arrives
             // at a file and the system gives up with an error.
             fs::remove(listed + "/b.txt");
             const bool made = vantor::testing::MakeLink("b.txt", listed + "/b.txt");
             // Counts as a failure only where links can be relied on; where the system may refuse
             // them the row is just skipped.
             EXPECT_TRUE(made || vantor::testing::kLinksMayBeRefused) << "link made";
             return made;
         },
         [](RunRequest& r) { r.searchText = "cat"; }, Holds<vantor::InOutError>,
         {"line: cat a", "line: a.txt"}, {}, {}},
    };
    vantor::testing::SkippedRows skipped;
    for (const Case& c : cases) {
        vantor::testing::RemoveTree(listed);
        vantor::testing::RemoveTree(target);
        fs::create_directory(listed);
        fs::create_directory(target);
        // The first letter of the name goes into the content, so a.txt holds "cat a". The expected
        // events and the copied content show by it which file they came from.
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            write(name, std::string("cat ") + name[0] + "\n");
        // Has to run after the files are written, because it spoils b.txt, and before the
        // snapshot, which is to show the folder as the run finds it.
        if (!c.prepare()) {
            skipped.add(c.what, "its fixture cannot be made here (a symbolic link: a privilege on Windows, none under Wine 8)");
            continue;
        }
        const Contents before = Snapshot(listed);
        RecordingObserver recorder;
        RunRequest made = request(c.option, {"a.txt", "b.txt", "c.txt"});
        c.texts(made);

        RunResult result;
        // RunBatch hands an operation's error back in result.error and does not let it escape. The
        // assertion keeps these apart: an exception that came through would leave the result at
        // its defaults.
        ASSERT_NO_THROW(result = vantor::RunBatch(made, recorder)) << c.what;

        EXPECT_TRUE(c.expectedError(result.error)) << c.what << ": " << WhatOf(result.error);
        // The error's type alone would not tell which item failed, so its text has to contain the
        // file's name.
        EXPECT_NE(WhatOf(result.error).find("b.txt"), std::string::npos) << c.what << ": " << WhatOf(result.error);
        // The events stop with what a.txt produced. No summary follows an error, so for Replace
        // String and the copy the list is empty.
        EXPECT_EQ(recorder.events, c.events) << c.what;
        EXPECT_EQ(Described(result.changes), c.changes) << c.what;
        EXPECT_EQ(Snapshot(target), c.targetAfter) << c.what;
        // c.txt, after the failing item, was not reached.
        const Contents after = Snapshot(listed);
        // at() throws if c.txt is no longer in the snapshot, so a deleted or renamed c.txt fails
        // the test as surely as a changed one.
        EXPECT_EQ(after.at("c.txt"), before.at("c.txt")) << c.what;
        // An error in the middle does not take these back: the run did start and did open its
        // folder.
        EXPECT_TRUE(result.wentAhead && result.folderOpened) << c.what;
    }
    VANTOR_SKIP_ROWS(skipped);
}

// ---------------------------------------------------------------------------
// The run keeps to the listed folder.

// The options that change files, the texts that make them change both files of
// the folder, and what the folder (and the copy target) hold when they did.
struct ChangingRun {
    // A row has to change both files of the folder, since the test that renames the folder during
    // a run counts two changes for each option.
    Option option;
    std::function<void(RunRequest&)> texts;
    Contents listedAfter;
    Contents targetAfter;
};

// Originals and decoys have the same names and different contents. A run that strays into another
// folder would find files to work on there, and the contents tell which folder a changed or copied
// file came from.
const Contents kOriginal = {{"Alpha.TXT", "cat alpha\n"}, {"Beta.TXT", "cat beta\n"}};
const Contents kDecoys = {{"Alpha.TXT", "decoy alpha\n"}, {"Beta.TXT", "decoy beta\n"}};

// The seven options that change something on the disk. Deleting leaves an empty folder; the group
// text "G" replaces the first letter, giving Glpha.TXT and Geta.TXT, which do not clash; copying
// leaves the originals in both folders. Only the copy puts anything into the target.
std::vector<ChangingRun> ChangingRuns()
{
    return {
        {Option::DeleteFiles, [](RunRequest&) {}, {}, {}},
        {Option::LowerCaseNames, [](RunRequest&) {},
         {{"alpha.txt", "cat alpha\n"}, {"beta.txt", "cat beta\n"}}, {}},
        {Option::FirstLetterUpper, [](RunRequest&) {},
         {{"Alpha.txt", "cat alpha\n"}, {"Beta.txt", "cat beta\n"}}, {}},
        {Option::ReplaceInFileNames,
         [](RunRequest& r) {
             r.oldText = "TXT";
             r.newText = "doc";
         },
         {{"Alpha.doc", "cat alpha\n"}, {"Beta.doc", "cat beta\n"}}, {}},
        {Option::FileNameGroup, [](RunRequest& r) { r.searchText = "G"; },
         {{"Glpha.TXT", "cat alpha\n"}, {"Geta.TXT", "cat beta\n"}}, {}},
        {Option::ReplaceString,
         [](RunRequest& r) {
             r.oldText = "cat";
             r.newText = "dog";
         },
         {{"Alpha.TXT", "dog alpha\n"}, {"Beta.TXT", "dog beta\n"}}, {}},
        {Option::CopyFiles, [](RunRequest&) {}, kOriginal, kOriginal},
    };
}

// Has to agree with the table in the test of the questions. nullptr means that the option asks
// nothing: the callers then expect no "ask: " event or pass the option over.
const char* QuestionOf(Option option)
{
    switch (option) {
    case Option::DeleteFiles: return kDeleteFiles;
    case Option::LowerCaseNames:
    case Option::FirstLetterUpper:
    case Option::ReplaceInFileNames: return kChangeNames;
    default: return nullptr;
    }
}

// The changing runs over a folder "A" that is renamed at some point.
class FolderRenameTest : public RunBatchTest {
protected:
    // The run of one changing option over the folder "A" of place, filled with
    // the original files, with an empty copy target "T" beside it.
    RunRequest listInFolderA(TempFolder& place, const ChangingRun& run) const
    {
        // Folder "A" is not made separately; writing the first file into it brings it about.
        for (const auto& [name, content] : kOriginal)
            place.write("A/" + name, content);
        // request() fills in the fixture's own folders, so folder and copy target are replaced
        // afterwards. The request holds the folder as a path and not as an open handle, which is
        // what lets the tests rename it between listing and run.
        RunRequest made = request(run.option, {"Alpha.TXT", "Beta.TXT"});
        made.folder = place.file("A");
        made.copyTarget = place.makeFolder("T");
        run.texts(made);
        return made;
    }
};

// The folder "A" is listed, then renamed to "A2" before OK is pressed. Files of
// the same names lie in the current folder. The run must not work there, nor
// anywhere else: "Directory Error", and no file anywhere changed.
TEST_F(FolderRenameTest, AFolderRenamedAfterListingIsNotWorkedOnAndNothingElseIs)
{
    // The decoys have the names of the listed items and lie in the process's current folder, so
    // opening a bare "Alpha.TXT" would succeed there and show in the last comparisons.
    for (const auto& [name, content] : kDecoys)
        base.write("decoys/" + name, content);
    for (const ChangingRun& run : ChangingRuns()) {
        const char* what = NameOf(run.option);
        // Each option gets a place of its own, so no "A2" from the option before stands in the way
        // of the rename.
        TempFolder place;
        RunRequest made = listInFolderA(place, run);
        fs::rename(place.file("A"), place.file("A2"));

        RecordingObserver recorder;
        const RunResult result = vantor::RunBatch(made, recorder);

        // An option that asks still asks first, because the missing folder is noticed only when it
        // is opened after the answer.
        Strings events;
        if (const char* question = QuestionOf(run.option))
            events.push_back(std::string("ask: ") + question);
        events.push_back("notice: Directory Error");
        EXPECT_EQ(recorder.events, events) << what;
        EXPECT_FALSE(result.folderOpened) << what;
        EXPECT_TRUE(result.changes.empty()) << what;
        // A folder that is gone is told by a notice and by folderOpened; it does not count as an
        // error of the run.
        EXPECT_FALSE(result.error) << what << ": " << WhatOf(result.error);
        EXPECT_EQ(Snapshot(place.file("A2")), kOriginal) << what;
        EXPECT_EQ(Snapshot(decoys), kDecoys) << what;
        EXPECT_TRUE(Snapshot(made.copyTarget).empty()) << what;
        // Looks at the place as a whole: the run must not have made a new folder "A" at the old
        // path, to work in or by accident.
        EXPECT_EQ(vantor::testing::EntryNames(place.path()), (Strings{"A2", "T"})) << what;
    }
}

// Renames the listed folder at the first progress report, which comes once the
// run has opened the folder and before it handles the first item; then puts a
// new folder of decoys at the old path.
class RenamingObserver : public RecordingObserver {
public:
    std::function<void()> rename;
    // Set only after the rename has come back without an exception, so the test can rely on it as
    // proof that the folder was moved in the middle of the run.
    bool renamed = false;

    void progress(std::size_t, std::size_t, const std::string&) override
    {
        // Progress is reported again for later items, but the rename may happen once only: by then
        // "A" is the folder of decoys and "A2" is taken and not empty, so a second rename would
        // fail.
        if (!renamed && rename) {
            rename();
            renamed = true;
        }
    }
};

// Renamed while the run goes on: the run keeps to the folder it opened, now
// called "A2", and neither the decoys in the current folder nor those in a new
// folder at the old path are touched.
TEST_F(FolderRenameTest, AFolderRenamedDuringTheRunIsStillTheOneWorkedOn)
{
    // The test needs a handle that follows the folder to its new name, so there is nothing to
    // check where handles stay with the path.
    if (vantor::testing::RunningUnderWine())
        GTEST_SKIP() << "under Wine a folder's handle keeps the path it was opened by";
    for (const auto& [name, content] : kDecoys)
        base.write("decoys/" + name, content);
    for (const ChangingRun& run : ChangingRuns()) {
        const char* what = NameOf(run.option);
        TempFolder place;
        RunRequest made = listInFolderA(place, run);

        RenamingObserver recorder;
        // The function refers to 'place' by reference, which is sound because both live until the
        // end of this turn of the loop and the run is over before that.
        recorder.rename = [&] {
            fs::rename(place.file("A"), place.file("A2"));
            for (const auto& [name, content] : kDecoys)
                place.write("A/" + name, content);
        };
        const RunResult result = vantor::RunBatch(made, recorder);

        // If no report came, the folder was never moved, and the checks below would say nothing
        // about a rename in the middle of a run. So the test stops here.
        ASSERT_TRUE(recorder.renamed) << what << ": the run gave no progress report";
        EXPECT_TRUE(result.folderOpened) << what;
        EXPECT_FALSE(result.error) << what << ": " << WhatOf(result.error);
        EXPECT_TRUE(recorder.failures.empty()) << what;
        // Both items must have been changed, after the rename as well as before. A run that merely
        // gave up when the path changed would leave the decoys alone too, and would be caught
        // here.
        EXPECT_EQ(result.changes.size(), 2u) << what;
        EXPECT_EQ(Snapshot(place.file("A2")), run.listedAfter) << what;
        EXPECT_EQ(Snapshot(made.copyTarget), run.targetAfter) << what;
        // The old path now leads to a folder with files of the same names. A run that went back to
        // the path for a single item would change a decoy here.
        EXPECT_EQ(Snapshot(place.file("A")), kDecoys) << what;
        EXPECT_EQ(Snapshot(decoys), kDecoys) << what;
    }
}

// The question comes before the folder is opened: renamed while the question is
// open, the folder is not found under its listed path, and nothing is touched.
TEST_F(FolderRenameTest, AFolderRenamedWhileTheQuestionIsOpenIsNotWorkedOn)
{
    class RenamingOnQuestion : public RecordingObserver {
    public:
        std::function<void()> rename;
        bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override
        {
            // The folder is moved before the answer is given. The base class then records the
            // question and answers yes, so the run goes on and has to find the listed path empty.
            rename();
            return RecordingObserver::confirm(question, preview);
        }
    };
    for (const auto& [name, content] : kDecoys)
        base.write("decoys/" + name, content);
    for (const ChangingRun& run : ChangingRuns()) {
        const char* question = QuestionOf(run.option);
        // An option that asks nothing gives no moment at which the folder could be renamed with
        // the question open.
        if (question == nullptr)
            continue;
        const char* what = NameOf(run.option);
        TempFolder place;
        RunRequest made = listInFolderA(place, run);

        RenamingOnQuestion recorder;
        recorder.rename = [&] { fs::rename(place.file("A"), place.file("A2")); };
        const RunResult result = vantor::RunBatch(made, recorder);

        EXPECT_EQ(recorder.events, (Strings{std::string("ask: ") + question, "notice: Directory Error"})) << what;
        EXPECT_FALSE(result.folderOpened) << what;
        EXPECT_TRUE(result.changes.empty()) << what;
        EXPECT_EQ(Snapshot(place.file("A2")), kOriginal) << what;
        EXPECT_EQ(Snapshot(decoys), kDecoys) << what;
    }
}

// The observer may end a run between two items; what was done stays recorded.
TEST_F(RunBatchTest, AStopBetweenItemsEndsTheRunThere)
{
    class StoppingObserver : public RecordingObserver {
    public:
        int asked = 0;
        // The run asks before each item. The first asking is answered with no, so a.txt is
        // deleted; the second with yes, so the run ends before b.txt.
        bool stopRequested() override { return ++asked > 1; }   // after the first item
    };
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write(name, name);
    StoppingObserver recorder;
    const RunResult result = vantor::RunBatch(request(Option::DeleteFiles, {"a.txt", "b.txt", "c.txt"}), recorder);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(Described(result.changes), Strings{"deleted a.txt"});
    EXPECT_EQ(Snapshot(listed), (Contents{{"b.txt", "b.txt"}, {"c.txt", "c.txt"}}));
}

// A stopped run sums up what it did before the stop, marked " (cancelled)"; the
// question still comes first. A stop wished for while the last item is at hand
// comes too late: the run is complete and says so unmarked.
TEST_F(RunBatchTest, AStoppedRunSumsUpWhatItDidMarkedCancelled)
{
    struct Case {
        const char* what;
        Option option;
        // With three files there are three askings, one before each. So 1 stops before any file, 2
        // after the first file, and 4 is never reached, which makes it the row of the run that
        // completes.
        int stopAt;        // the asking that answers yes
        Strings events;
        Strings remaining; // the listed folder after the run
    };
    const Strings all = {"a.txt", "b.txt", "c.txt"};
    const Case cases[] = {
        {"Find in Files after one file", Option::FindInFiles, 2,
         {"line: key a", "line: a.txt", "line: 1 lines found (cancelled)"}, all},
        {"Find in File Names after one name", Option::FindInFileNames, 2,
         {"line: a.txt", "line: 1 files found (cancelled)"}, all},
        {"Copy after one file", Option::CopyFiles, 2, {"notice: * 1 files copied * (cancelled)"}, all},
        {"Delete after one file", Option::DeleteFiles, 2,
         {std::string("ask: ") + kDeleteFiles, "notice: Task performed (cancelled)"}, {"b.txt", "c.txt"}},
        {"Delete before the first file", Option::DeleteFiles, 1,
         {std::string("ask: ") + kDeleteFiles, "notice: Task performed (cancelled)"}, all},
        {"Delete, stop wished for during the last file", Option::DeleteFiles, 4,
         {std::string("ask: ") + kDeleteFiles, "notice: Task performed"}, {}},
    };
    for (const Case& c : cases) {
        vantor::testing::RemoveTree(listed);
        vantor::testing::RemoveTree(target);
        fs::create_directory(listed);
        fs::create_directory(target);
        for (const std::string& name : all)
            write(name, "key " + name.substr(0, 1) + "\n");
        StopAtAsking recorder(c.stopAt);
        RunRequest made = request(c.option, all);
        // Both texts match a.txt alone, by its name or by its line "key a", so the count of 1
        // comes from the one file handled before the stop. Copying and deleting make no use of the
        // text.
        made.searchText = c.option == Option::FindInFileNames ? "a." : "key a";
        const RunResult result = vantor::RunBatch(made, recorder);
        EXPECT_EQ(recorder.events, c.events) << c.what;
        // A stop at asking 1, 2 or 3 cuts the run short. Asking 4 never comes with three files,
        // and then the result must not say that it was stopped.
        EXPECT_EQ(result.stopped, c.stopAt <= 3) << c.what;
        EXPECT_FALSE(result.error) << c.what << ": " << WhatOf(result.error);
        EXPECT_EQ(vantor::testing::EntryNames(listed), c.remaining) << c.what;
        if (c.option == Option::CopyFiles)
            EXPECT_EQ(vantor::testing::EntryNames(target), Strings{"a.txt"}) << c.what;
    }
}

}  // namespace

// A file reached by several listed names (a link and its target, two links to
// one file, hard links) is rewritten once per run; the later names are skipped.
TEST_F(RunBatchTest, ReplaceStringRewritesEachFileOnce)
{
    using vantor::testing::MakeHardLink;
    using vantor::testing::MakeLink;
    struct Case {
        const char* what;
        Strings names;              // in the list's order
        bool (*make)(const std::string& folder);   // false: not made
        bool symbolic;              // symbolic links, which the system may refuse
    };
    const Case cases[] = {
        {"link listed before its target", {"a-link.txt", "b.txt"},
         [](const std::string& folder) { return MakeLink("b.txt", folder + "/a-link.txt"); }, true},
        {"target listed before its link", {"b.txt", "c-link.txt"},
         [](const std::string& folder) { return MakeLink("b.txt", folder + "/c-link.txt"); }, true},
        {"two links to one file", {"a-link.txt", "c-link.txt"},
         [](const std::string& folder) {
             return MakeLink("b.txt", folder + "/a-link.txt") && MakeLink("b.txt", folder + "/c-link.txt");
         }, true},
        {"hard links", {"b.txt", "d-hard.txt"},
         [](const std::string& folder) { return MakeHardLink(folder + "/b.txt", folder + "/d-hard.txt"); }, false},
    };
    vantor::testing::SkippedRows skipped;
    for (const Case& c : cases) {
        // Links left from the row before have to go, since a new link cannot be made under a name
        // in use. fs::remove takes away a link itself and not the file it leads to. The error code
        // keeps a failed removal from throwing; it would show when the links are made.
        for (const std::string& name : {"a-link.txt", "b.txt", "c-link.txt", "d-hard.txt"}) {
            std::error_code ignored;
            fs::remove(listed + "/" + name, ignored);
        }
        write("b.txt", "banana\n");
        if (!c.make(listed)) {
            // Only a refused symbolic link is a reason to skip, and only where the system may
            // refuse it. A hard link that cannot be made is a failure everywhere.
            if (c.symbolic && vantor::testing::kLinksMayBeRefused) {
                skipped.add(c.what, "no symbolic link can be made here (a privilege on Windows, none under Wine 8)");
                continue;
            }
            ADD_FAILURE() << c.what << ": the links were not made";
            continue;
        }
        RunRequest replace = request(Option::ReplaceString, c.names);
        // The new text contains the old one, so a second rewrite would show: once gives
        // "baanaanaa" from "banana", twice would give "baaaanaaaanaaaa". Replacing "a" by "x"
        // would look the same after one pass or two.
        replace.oldText = "a";
        replace.newText = "aa";
        const RunResult result = RunBatch(replace, observer);
        EXPECT_FALSE(result.error) << c.what;
        EXPECT_EQ(vantor::testing::ReadAll(listed + "/b.txt"), "baanaanaa\n") << c.what;
        // Two names were listed but one file was rewritten, so one change is recorded; the skipped
        // name leaves no entry.
        EXPECT_EQ(result.changes.size(), 1u) << c.what;
    }
    VANTOR_SKIP_ROWS(skipped);
}

namespace {

// Keeps the preview a run's confirmation was given.
class PreviewRecorder : public RecordingObserver {
public:
    // One entry for each question, so a test can also check that a run asked exactly once.
    std::vector<vantor::RunPreview> previews;
    bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override
    {
        previews.push_back(preview);
        return RecordingObserver::confirm(question, preview);
    }
};

}  // namespace

// The preview is what the run then does: every rename it lists without a clash is
// done in that order, every clashing one fails ("No success: "), and names that
// stay are left out.
TEST_F(RunBatchTest, ThePreviewOfAConfirmedRunIsWhatTheRunDoes)
{
    using vantor::NameChange;
    // An expected entry holds the old name, the new name and whether the two clash. The entries
    // are in the order of the list, which is also the order in which the run makes its renames.
    struct Case {
        const char* what;
        Option option;
        Strings files;   // also the list's order
        std::string oldText, newText;
        std::vector<NameChange> expected;
    };
    // In the first row A.TXT clashes with the a.txt that is there. B1.TXT gets b1.txt, and b1.TXT
    // then clashes with that new name, so the preview has to take its own earlier renames into
    // account. a.txt and keep.txt stay as they are and are not listed. In the third row b.txt
    // holds no "a" and keeps its name, so a.txt cannot have it.
    const Case cases[] = {
        {"lower case: a name already taken, two files to one name", Option::LowerCaseNames,
         {"A.TXT", "a.txt", "B1.TXT", "b1.TXT", "keep.txt"}, "", "",
         {{"A.TXT", "a.txt", true}, {"B1.TXT", "b1.txt", false}, {"b1.TXT", "b1.txt", true}}},
        {"first letter upper", Option::FirstLetterUpper, {"abc.TXT", "Def.txt"}, "", "",
         {{"abc.TXT", "Abc.txt", false}}},
        {"replace in names: the new name is another listed file", Option::ReplaceInFileNames,
         {"b.txt", "a.txt"}, "a", "b",
         {{"a.txt", "b.txt", true}}},
        {"replace in names: a name freed by an earlier rename", Option::ReplaceInFileNames,
         {"x1.txt", "y1.txt"}, "1", "2",
         {{"x1.txt", "x2.txt", false}, {"y1.txt", "y2.txt", false}}},
    };
    vantor::testing::SkippedRows skipped;
    for (const Case& c : cases) {
        // The lower-case row needs A.TXT and a.txt as two files in one folder; without that the
        // clashes it expects cannot arise.
        if (!vantor::testing::NamesKeepCase() && c.option == Option::LowerCaseNames) {
            skipped.add(c.what, vantor::testing::kNoCaseDistinctNames);
            continue;
        }
        TempFolder place;
        const std::string folder = place.makeFolder("f");
        for (const std::string& name : c.files)
            place.write("f/" + name, name);
        RunRequest made = request(c.option, c.files);
        made.folder = folder;
        made.oldText = c.oldText;
        made.newText = c.newText;
        PreviewRecorder recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        // An assertion and not an expectation, because the next line reads the first preview and
        // would go beyond the end of an empty vector.
        ASSERT_EQ(recorder.previews.size(), 1u) << c.what;
        EXPECT_EQ(recorder.previews[0].renames, c.expected) << c.what;

        // The preview is translated into what the run should report: an entry without a clash
        // becomes a Renamed change, one with a clash a failure text. Both lists keep the preview's
        // order, so the run has to follow that order too.
        std::vector<vantor::Change> done;
        Strings failed;
        for (const NameChange& change : recorder.previews[0].renames) {
            if (change.clashes)
                failed.push_back("No success: " + change.from);
            else
                done.push_back(vantor::Renamed{change.from, change.to});
        }
        EXPECT_EQ(result.changes, done) << c.what;
        EXPECT_EQ(recorder.failures, failed) << c.what;
    }
    VANTOR_SKIP_ROWS(skipped);
}

// A wrapper that derives from ForwardingRunObserver and adds only to progress
// passes the whole run on: the question with its preview, the failures, the
// summary, the progress and the stop wish reach the wrapped observer as if it
// watched the run itself.
TEST_F(RunBatchTest, AWrapperThatAddsOnlyToProgressPassesTheWholeRunOn)
{
    // Records everything a run can tell an observer. One instance watches a run directly, another
    // sits behind the wrapper, and at the end the two records have to be the same.
    class Watching : public PreviewRecorder {
    public:
        explicit Watching(int stopAt) : stopAt_(stopAt) {}
        Strings progressed;
        void progress(std::size_t, std::size_t, const std::string& name) override { progressed.push_back(name); }
        // The count is raised before the comparison, so the first check is number 1 and a stopAt
        // of 0 never matches.
        bool stopRequested() override { return ++checks_ == stopAt_; }

    private:
        int stopAt_;   // the stop check that stops the run; 0: none
        int checks_ = 0;
    };
    // Overrides progress alone. Question, failures, summary and stop wish have to get through by
    // way of the base class, which is what the test is about.
    class CountingProgress : public vantor::ForwardingRunObserver {
    public:
        using ForwardingRunObserver::ForwardingRunObserver;
        void progress(std::size_t done, std::size_t total, const std::string& name) override
        {
            ++reports;
            // Without this call the report would end in the wrapper, and the inner observer's list
            // of progress would stay empty.
            ForwardingRunObserver::progress(done, total, name);
        }
        std::size_t reports = 0;
    };
    // A.TXT clashes with a.txt: a failure; B.TXT and C.TXT are renamed.
    VANTOR_NEEDS_CASE_DISTINCT_NAMES();
    const Strings files = {"A.TXT", "a.txt", "B.TXT", "C.TXT"};
    // With 0 the run goes through to the end. With 4 it stops at the check before the fourth item:
    // A.TXT has failed, a.txt needed nothing, B.TXT is renamed and C.TXT is left. So the failure
    // is there to compare in both turns.
    for (const int stopAt : {0, 4}) {
        const std::string what = "stop at check " + std::to_string(stopAt);
        TempFolder place;
        RunRequest made = request(Option::LowerCaseNames, files);
        // The first run renames files, so a second run over the same folder would find other
        // names. Each run gets a copy of its own with the same files.
        for (const char* copy : {"direct", "wrapped"}) {
            place.makeFolder(copy);
            for (const std::string& name : files)
                place.write(std::string(copy) + "/" + name, name);
        }
        Watching direct(stopAt);
        made.folder = place.file("direct");
        const RunResult directResult = vantor::RunBatch(made, direct);
        Watching inner(stopAt);
        CountingProgress wrapper(inner);
        made.folder = place.file("wrapped");
        const RunResult wrappedResult = vantor::RunBatch(made, wrapper);

        ASSERT_EQ(direct.previews.size(), 1u) << what;
        // Makes sure that the direct run has something to compare: if it reported no failure, two
        // equal empty records would not show that failures are passed on.
        EXPECT_EQ(direct.failures, Strings{"No success: A.TXT"}) << what;
        EXPECT_EQ(directResult.stopped, stopAt != 0) << what;
        EXPECT_EQ(inner.events, direct.events) << what;
        EXPECT_EQ(inner.messages, direct.messages) << what;
        ASSERT_EQ(inner.previews.size(), 1u) << what;
        EXPECT_EQ(inner.previews[0].renames, direct.previews[0].renames) << what;
        EXPECT_EQ(inner.progressed, direct.progressed) << what;
        // The wrapper has to see every report and pass each on exactly once; a lost or doubled
        // report makes the two counts differ.
        EXPECT_EQ(wrapper.reports, inner.progressed.size()) << what;
        EXPECT_EQ(wrappedResult.changes, directResult.changes) << what;
        EXPECT_EQ(wrappedResult.stopped, directResult.stopped) << what;
    }
}

// File Name Group asks nothing, but its preview (vantor-batch without --yes)
// names what the run then does: the running numbers where a name is taken, by a
// file of the folder or an earlier file of the group; a folder of that name does
// not count.
TEST_F(RunBatchTest, ThePreviewOfAGroupIsWhatTheRunDoes)
{
    // In the rows with the group "Pic" the text replaces the first three characters, so a.txt and
    // b.txt both come to "Picxt" and the second needs a number. A file already named Picxt keeps
    // its name, and so does Pic.md. An entry under folders puts a folder in the way of the first
    // file's new name.
    struct Case {
        const char* what;
        Strings files;
        std::string group;
        Strings folders;
    } cases[] = {
        {"every base name the same", {"a.txt", "b.txt", "c.txt"}, "Pic", {}},
        {"a name taken before the run", {"a.txt", "b.txt"}, "Pic", {"Pic"}},
        {"the first file already has the base name", {"Picxt", "b.txt"}, "Pic", {}},
        {"a file that keeps its name between others", {"x.md", "Pic.md", "y.md"}, "Pic", {}},
    };
    for (const Case& c : cases) {
        TempFolder place;
        const std::string folder = place.makeFolder("f");
        for (const std::string& name : c.files)
            place.write("f/" + name, name);
        // A folder named as the first file's base name, when asked for.
        for (const std::string& name : c.folders)
            place.makeFolder("f/" + vantor::GroupBaseName(c.files[0], c.group, 0));
        RunRequest made = request(Option::FileNameGroup, c.files);
        made.folder = folder;
        made.searchText = c.group;
        // PreviewRun is given the positions of the items that take part. The label is "*.*", so
        // these are all positions from 0 on, the same items that RunBatch works out for itself.
        std::vector<std::size_t> items;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            items.push_back(i);
        // Has to be made before the run: the preview looks at the names in the folder, and the run
        // changes them.
        const vantor::RunPreview preview = vantor::PreviewRun(made, items);
        PreviewRecorder recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        std::vector<vantor::Change> expected;
        Strings failed;
        for (const vantor::NameChange& change : preview.renames) {
            if (change.clashes)
                failed.push_back("No success: " + change.from);
            else
                expected.push_back(vantor::Renamed{change.from, change.to});
        }
        EXPECT_EQ(result.changes, expected) << c.what;
        EXPECT_EQ(recorder.failures, failed) << c.what;
        EXPECT_EQ(failed.empty(), c.folders.empty()) << c.what;   // only a folder makes a clash here
        // Keeps the comparisons above from passing with nothing in them, as an empty preview and a
        // run without changes would agree as well.
        EXPECT_FALSE(preview.renames.empty()) << c.what;
    }
}

TEST_F(RunBatchTest, ThePreviewOfDeleteListsTheFilesThatGo)
{
    write("a.txt", "a");
    write("b.md", "b");
    PreviewRecorder recorder;
    // The preview goes along with the question, so it is complete although the answer is No and
    // neither file is deleted.
    recorder.answer = false;
    vantor::RunBatch(request(Option::DeleteFiles, {"a.txt", "b.md"}, "*.txt"), recorder);
    ASSERT_EQ(recorder.previews.size(), 1u);
    // b.md does not fit the label "*.txt" and so is not announced for deletion.
    EXPECT_EQ(recorder.previews[0].deletions, Strings{"a.txt"});
    EXPECT_TRUE(recorder.previews[0].renames.empty());
}

// A rename the observer unticks in the confirmation's list is not made; the
// others are.
TEST_F(RunBatchTest, AnUntickedRenameIsLeftAlone)
{
    write("A.TXT", "1");
    write("B.TXT", "2");
    write("C.TXT", "3");
    // This local observer hides the fixture's member of the same name for the rest of the test.
    class Unticking : public RecordingObserver {
    public:
        bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override
        {
            EXPECT_TRUE(preview.ticked);
            // A failed EXPECT_TRUE does not end the function, so the pointer is tested again
            // before it is used.
            if (preview.ticked) {
                // The ticks run parallel to the renames, one for each, and all three names change
                // here, so index 1 is B.TXT. The preview itself is const, but the ticks it points
                // to are not; through them the observer hands its choice back to the run.
                EXPECT_EQ(preview.ticked->size(), preview.renames.size());
                (*preview.ticked)[1] = false;   // B.TXT
            }
            return RecordingObserver::confirm(question, preview);
        }
    } observer;
    const RunResult result = vantor::RunBatch(request(Option::LowerCaseNames, {"A.TXT", "B.TXT", "C.TXT"}), observer);
    ASSERT_FALSE(result.error);
    // The third rename still happens after the one left out. B.TXT is missing from the changes
    // and, by the check below, does not count as a failure either.
    EXPECT_EQ(result.changes, (vantor::Changes{vantor::Renamed{"A.TXT", "a.txt"}, vantor::Renamed{"C.TXT", "c.txt"}}));
    EXPECT_TRUE(observer.failures.empty());
}
