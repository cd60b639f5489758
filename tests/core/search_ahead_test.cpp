// Find in Files and Number of Line search several files at once, yet the user
// sees exactly what a search of one file after the other shows: every result
// line in the file list's order, the exact count, a file's error ending the run
// at that file with nothing of the files after it, and a stop between two files.
// The files are made here, so what each must show is known without the code
// under test.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/Options.h"
#include "operations/RunBatch.h"
#include "operations/RunContext.h"
#include "operations/SearchAhead.h"
#include "util/Errors.h"

namespace vantor {
// A Message in a failure report: its kind and its English wording.
void PrintTo(const Message& message, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(message.kind) << ": \"" << EnglishText(message) << "\"}";
}
}  // namespace vantor

namespace fs = std::filesystem;
using vantor::Option;
using vantor::RunRequest;
using vantor::RunResult;
using vantor::SearchAhead;
using vantor::testing::RecordingObserver;
using vantor::testing::StopAtAsking;
using vantor::testing::TempFolder;
using Strings = std::vector<std::string>;

namespace {

constexpr int kFiles = 60;
// The file whose every line holds the key: far more results than one file in
// flight may hold, so its search must wait for its turn.
constexpr int kHeavyFile = 5;
constexpr int kHeavyLines = 20000;

// What one file must show.
struct Shown {
    std::string name;
    Strings find;      // Find in Files: each found line, then the file name
    Strings numberedFind;   // the same, each after its line number
    Strings numbers;   // Number of Line: "n: line" for each, then the notice
    std::int64_t found = 0;
};

// File i: a few lines, or none, or thousands (across read blocks); line ends CR
// LF, LF or CR by turns; every fourth line holds the key in one of three cases;
// every other file ends without a line end.
std::string MakeFile(int i, Shown& shown)
{
    const char* const ends[] = {"\r\n", "\n", "\r"};
    const char* const keys[] = {"key", "KEY", "Key"};
    const int lines = i == kHeavyFile ? kHeavyLines : i % 10 == 3 ? 4000 : i % 10 == 7 ? 0 : (i % 7) * 3;
    std::string content;
    for (int j = 1; j <= lines; ++j) {
        std::string text = "line " + std::to_string(j) + " of " + shown.name;
        const bool holds = i == kHeavyFile || (i + j) % 4 == 0;
        text += holds ? std::string(" with the ") + keys[(i + j) % 3] + " in it" : " with nothing in it";
        text += " and some more words to make it longer";
        content += text;
        if (j < lines || i % 2 == 0)
            content += ends[i % 3];
        if (holds) {
            shown.find.push_back("line: " + text);
            shown.find.push_back("line: " + shown.name);
            shown.numberedFind.push_back("number: " + std::to_string(j));
            shown.numberedFind.push_back("line: " + text);
            shown.numberedFind.push_back("line: " + shown.name);
            shown.numbers.push_back("line: " + std::to_string(j) + ": " + text);
            ++shown.found;
        }
    }
    shown.numbers.push_back(shown.found > 0 ? "notice: Search Finished" : "notice: String Not Found");
    return content;
}

class SearchAheadTest : public ::testing::Test {
protected:
    SearchAheadTest()
    {
        for (int i = 0; i < kFiles; ++i) {
            Shown shown;
            shown.name = "f" + std::to_string(100 + i) + ".txt";
            folder.write("listed/" + shown.name, MakeFile(i, shown));
            files.push_back(shown);
        }
    }

    RunRequest request(Option option) const
    {
        RunRequest made;
        made.option = option;
        made.folder = listed;
        made.label = "*.*";
        made.searchText = "kEy";
        for (const Shown& file : files)
            made.items.push_back({file.name, false});
        return made;
    }

    // What the files [0, end) show, in order.
    Strings shownBy(Option option, int end) const
    {
        Strings events;
        for (int i = 0; i < end; ++i) {
            const Strings& fileShows = option == Option::FindInFiles ? files[i].find : files[i].numbers;
            events.insert(events.end(), fileShows.begin(), fileShows.end());
        }
        return events;
    }
    std::int64_t foundIn(int end) const
    {
        std::int64_t found = 0;
        for (int i = 0; i < end; ++i)
            found += files[i].found;
        return found;
    }

    TempFolder folder;
    const std::string listed = folder.makeFolder("listed");
    std::vector<Shown> files;
};

std::string WhatOf(const std::exception_ptr& error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    }
}

// Hands over every position, whatever the number of threads, the window of
// files in flight and how much each may hold before it waits; the window is
// reused many times over.
TEST_F(SearchAheadTest, ResultsComeInTheListsOrderWithExactCounts)
{
    struct Case {
        unsigned threads;
        std::size_t window;
        std::size_t heldBytes;
    };
    const Case cases[] = {
        {1, 1, 1}, {2, 1, 64 * 1024}, {3, 2, 1}, {4, 3, 256 * 1024}, {8, 32, 1}, {2, 0, 256 * 1024},
        // Windows wide enough that the run is woken only for several ready items.
        {2, 16, 1}, {2, 32, 64}, {1, 16, 1},
    };
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        for (const Case& c : cases) {
            const std::string what = std::string(option == Option::FindInFiles ? "find" : "numbers") + ", "
                + std::to_string(c.threads) + " threads, window " + std::to_string(c.window) + ", held "
                + std::to_string(c.heldBytes);
            const RunRequest made = request(option);
            RecordingObserver recorder;
            RunResult result;
            vantor::RunContext run(made, recorder, result);
            run.folder = vantor::Folder::Open(listed);
            ASSERT_TRUE(vantor::Describe(option).run.prepare(run));
            std::vector<std::size_t> items;
            for (std::size_t k = 0; k < made.items.size(); ++k)
                items.push_back(k);

            std::int64_t found = 0;
            SearchAhead ahead(run, items, vantor::Describe(option).run.searchAhead, {c.threads, c.window, c.heldBytes});
            for (std::size_t position = 0; position < items.size(); ++position)
                found += ahead.handOver(position, recorder);

            EXPECT_EQ(recorder.events, shownBy(option, kFiles)) << what;
            if (option == Option::FindInFiles)
                EXPECT_EQ(found, foundIn(kFiles)) << what;
        }
    }
}

// Asked for, each found line's number comes with it, in order, through the
// searches ahead and their chunks, with either search.
TEST_F(SearchAheadTest, FoundLineNumbersComeBeforeTheirLines)
{
    class NumberRecorder : public RecordingObserver {
    public:
        void resultLineNumber(std::int64_t number) override
        {
            events.push_back("number: " + std::to_string(number));
        }
    };
    for (const bool wholeWord : {false, true}) {
        RunRequest made = request(Option::FindInFiles);
        made.numbersFoundLines = true;
        made.searchPattern.wholeWord = wholeWord;
        NumberRecorder recorder;
        const RunResult result = vantor::RunBatch(made, recorder);
        Strings expected;
        for (const Shown& file : files)
            expected.insert(expected.end(), file.numberedFind.begin(), file.numberedFind.end());
        expected.push_back("line: " + std::to_string(foundIn(kFiles)) + " lines found");
        EXPECT_EQ(recorder.events, expected) << (wholeWord ? "whole word" : "plain");
        EXPECT_FALSE(result.error) << WhatOf(result.error);
    }
}

// The whole run: the summary counts every line, after all of them.
TEST_F(SearchAheadTest, ARunShowsWhatEachFileShowsInOrderThenTheSummary)
{
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        RecordingObserver recorder;
        const RunResult result = vantor::RunBatch(request(option), recorder);
        Strings expected = shownBy(option, kFiles);
        expected.push_back(option == Option::FindInFiles
                               ? "line: " + std::to_string(foundIn(kFiles)) + " lines found"
                               : "notice: Task performed");
        EXPECT_EQ(recorder.events, expected);
        EXPECT_FALSE(result.error) << WhatOf(result.error);
        if (option == Option::FindInFiles)
            EXPECT_EQ(result.count, foundIn(kFiles));
    }
}

// Number of Line over two files searches them ahead: what each search says
// reaches the run's observer as the Message it was, for the windows to word in
// the user's language.
TEST(SearchAheadMessages, NumberOfLineOverTwoFilesSaysMessageKinds)
{
    using vantor::Message;
    using vantor::MessageKind;
    TempFolder folder;
    folder.write("a.txt", "a key\n");
    folder.write("b.txt", "nothing\n");
    RunRequest made;
    made.option = Option::NumberOfLine;
    made.folder = folder.path();
    made.label = "*.*";
    made.searchText = "key";
    made.items = {{"a.txt", false}, {"b.txt", false}};
    RecordingObserver recorder;
    const RunResult result = vantor::RunBatch(made, recorder);
    EXPECT_FALSE(result.error) << WhatOf(result.error);
    EXPECT_EQ(recorder.messages, (std::vector<Message>{{MessageKind::SearchFinished, {}},
                                                       {MessageKind::StringNotFound, {}},
                                                       {MessageKind::TaskPerformed, {}}}));
    EXPECT_EQ(recorder.lines, Strings{"1: a key"});
}

// Every kind of call a search makes is handed over as it was made, in order and
// whole (a Message with its arguments, number and marks), however small the
// chunks it is recorded in.
TEST(SearchAheadMessages, EveryCallIsHandedOverWhole)
{
    using vantor::Message;
    using vantor::MessageKind;
    // Item i says: a line, a summary, a notice and an item failure, each naming i.
    const vantor::ItemSearch says = [](const vantor::RunContext& run, std::size_t item,
                                       vantor::RunObserver& observer, vantor::SearchBuffers&) -> std::int64_t {
        const std::string name = run.nameOf(item);
        observer.resultLine("line of " + name);
        observer.summaryLine(Message{MessageKind::LinesFound, {}, static_cast<std::int64_t>(item), {}, true});
        observer.notice(Message{MessageKind::Plain, {"notice of " + name}});
        observer.itemFailed(Message{MessageKind::NoSuccess, {name}, 0, {vantor::SystemErrorKind::InputOutput, 5}});
        return static_cast<std::int64_t>(item) + 1;
    };
    TempFolder folder;
    RunRequest made;
    made.folder = folder.path();
    made.items = {{"x.txt", false}, {"y.txt", false}, {"z.txt", false}};
    Strings expected;
    for (std::size_t item = 0; item < made.items.size(); ++item) {
        const std::string& name = made.items[item].name;
        expected.push_back("line: line of " + name);
        expected.push_back("line: " + std::to_string(item) + " lines found (cancelled)");
        expected.push_back("notice: notice of " + name);
        expected.push_back("failed: No success: " + name);
    }
    for (const std::size_t heldBytes : {std::size_t{1}, std::size_t{256 * 1024}}) {
        RecordingObserver recorder;
        RunResult result;
        vantor::RunContext run(made, recorder, result);
        run.folder = vantor::Folder::Open(made.folder);
        SearchAhead ahead(run, {0, 1, 2}, says, {2, 2, heldBytes});
        std::int64_t counted = 0;
        for (std::size_t position = 0; position < 3; ++position)
            counted += ahead.handOver(position, recorder);
        EXPECT_EQ(counted, 6) << heldBytes;
        EXPECT_EQ(recorder.events, expected) << heldBytes;
        std::vector<Message> messages;
        for (std::size_t item = 0; item < 3; ++item) {
            const std::string& name = made.items[item].name;
            messages.push_back({MessageKind::LinesFound, {}, static_cast<std::int64_t>(item), {}, true});
            messages.push_back({MessageKind::Plain, {"notice of " + name}});
            messages.push_back({MessageKind::NoSuccess, {name}, 0, {vantor::SystemErrorKind::InputOutput, 5}});
        }
        EXPECT_EQ(recorder.messages, messages) << heldBytes;
    }
}

// A file that cannot be read ends the run there, as it would one file after
// the other: what came before is shown, nothing of the files after it (which
// were searched already), no summary, and the error names the file.
TEST_F(SearchAheadTest, AFilesErrorEndsTheRunAtThatFile)
{
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        for (const int failing : {0, kHeavyFile + 1, 31, kFiles - 1}) {
            const std::string what = std::string(option == Option::FindInFiles ? "find" : "numbers")
                + ", error at file " + std::to_string(failing);
            // A link to itself: it exists, and reading it fails.
            const std::string path = listed + "/" + files[failing].name;
            const std::string kept = vantor::testing::ReadAll(path);
            fs::remove(path);
#ifdef _WIN32
            if (!vantor::testing::MakeLink(files[failing].name, path))
                GTEST_SKIP() << "no symbolic link can be made here (a privilege on Windows, none under Wine 8)";
#else
            fs::create_symlink(files[failing].name, path);
#endif

            RecordingObserver recorder;
            const RunResult result = vantor::RunBatch(request(option), recorder);

            EXPECT_EQ(recorder.events, shownBy(option, failing)) << what;
            ASSERT_TRUE(result.error) << what;
            EXPECT_NE(WhatOf(result.error).find(files[failing].name), std::string::npos)
                << what << ": " << WhatOf(result.error);
            if (option == Option::FindInFiles)
                EXPECT_EQ(result.count, foundIn(failing)) << what;
            fs::remove(path);
            folder.write("listed/" + files[failing].name, kept);
        }
    }
}

// The run comes late, when every search has ended: it takes the finished files
// after the one whose turn it is together, and still hands each over in order,
// with its own count, and a file's error at that file, not before.
TEST_F(SearchAheadTest, FilesReadyLongBeforeTheirTurnComeInOrder)
{
    for (const int failing : {-1, 0, 1, 31, kFiles - 1}) {
        const std::string what = "error at file " + std::to_string(failing);
        std::string kept;
        const std::string path = failing >= 0 ? listed + "/" + files[failing].name : std::string();
        if (failing >= 0) {
            kept = vantor::testing::ReadAll(path);
            fs::remove(path);
#ifdef _WIN32
            if (!vantor::testing::MakeLink(files[failing].name, path))
                GTEST_SKIP() << "no symbolic link can be made here (a privilege on Windows, none under Wine 8)";
#else
            fs::create_symlink(files[failing].name, path);
#endif
        }
        const RunRequest made = request(Option::FindInFiles);
        RecordingObserver recorder;
        RunResult result;
        vantor::RunContext run(made, recorder, result);
        run.folder = vantor::Folder::Open(listed);
        ASSERT_TRUE(vantor::Describe(Option::FindInFiles).run.prepare(run));
        std::vector<std::size_t> items;
        for (std::size_t k = 0; k < made.items.size(); ++k)
            items.push_back(k);
        SearchAhead ahead(run, items, vantor::Describe(Option::FindInFiles).run.searchAhead, {3, 256, 256 * 1024});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int position = 0;
        std::string error;
        for (; position < kFiles; ++position) {
            try {
                EXPECT_EQ(ahead.handOver(position, recorder), files[position].found) << what << ", file " << position;
            } catch (const std::exception& caught) {
                error = caught.what();
                break;
            }
        }
        const int shown = failing >= 0 ? failing : kFiles;
        EXPECT_EQ(position, shown) << what;
        EXPECT_EQ(recorder.events, shownBy(Option::FindInFiles, shown)) << what;
        if (failing >= 0) {
            EXPECT_NE(error.find(files[failing].name), std::string::npos) << what << ": " << error;
            fs::remove(path);
            folder.write("listed/" + files[failing].name, kept);
        } else {
            EXPECT_EQ(error, "") << what;
        }
    }
}

// A stop between two files: the files before it are shown in full, nothing of
// the ones already searched after it, and the summary counts what was shown.
TEST_F(SearchAheadTest, AStopBetweenFilesShowsTheFilesBeforeIt)
{
    for (const Option option : {Option::FindInFiles, Option::NumberOfLine}) {
        for (const int stopAt : {1, 2, kHeavyFile + 1, 40, kFiles}) {
            const std::string what = std::string(option == Option::FindInFiles ? "find" : "numbers")
                + ", stop at asking " + std::to_string(stopAt);
            StopAtAsking recorder(stopAt);
            const RunResult result = vantor::RunBatch(request(option), recorder);
            const int shownFiles = stopAt - 1;
            Strings expected = shownBy(option, shownFiles);
            expected.push_back(option == Option::FindInFiles
                                   ? "line: " + std::to_string(foundIn(shownFiles)) + " lines found (cancelled)"
                                   : "notice: Task performed (cancelled)");
            EXPECT_EQ(recorder.events, expected) << what;
            EXPECT_TRUE(result.stopped) << what;
            EXPECT_FALSE(result.error) << what << ": " << WhatOf(result.error);
        }
    }
}

// Giving up while searches wait for their turn with full hands, or go on, ends
// them all: the run does not hang on a search it no longer wants.
TEST_F(SearchAheadTest, GivingUpEndsTheSearchesStillGoing)
{
    const RunRequest made = request(Option::FindInFiles);
    RecordingObserver recorder;
    RunResult result;
    vantor::RunContext run(made, recorder, result);
    run.folder = vantor::Folder::Open(listed);
    ASSERT_TRUE(vantor::Describe(Option::FindInFiles).run.prepare(run));
    std::vector<std::size_t> items;
    for (std::size_t k = 0; k < made.items.size(); ++k)
        items.push_back(k);
    {
        SearchAhead ahead(run, items, vantor::Describe(Option::FindInFiles).run.searchAhead, {4, 8, 1});
        for (std::size_t position = 0; position < 3; ++position)
            ahead.handOver(position, recorder);
        ahead.abandon();
        EXPECT_THROW(ahead.handOver(3, recorder), std::logic_error);
    }
    EXPECT_EQ(recorder.events, shownBy(Option::FindInFiles, 3));
}

}  // namespace
