// Replace String with a review: the occurrences listed without a change, then
// only the ticked ones written, and a file changed in between left alone.
#include <gtest/gtest.h>


#include <string>
#include <tuple>
#include <vector>

#include "PortableFiles.h"
#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/ReplaceReview.h"
#include "operations/RunBatch.h"
#include "undo/UndoHistory.h"
#include "util/Errors.h"
#include "util/TextCodec.h"

using namespace vantor;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
using vantor::testing::TempFolder;

namespace {

class ReviewTest : public ::testing::Test {
protected:
    TempFolder folder;
    TempFolder history;
    RecordingObserver observer;

    RunRequest request(const std::vector<std::string>& names, const std::string& oldText, const std::string& newText,
                       PatternSwitches switches = {}, bool caseInsignificant = false) const
    {
        RunRequest made;
        made.option = Option::ReplaceString;
        made.folder = folder.path();
        made.label = "*.*";
        for (const std::string& name : names)
            made.items.push_back({name, false});
        made.oldText = oldText;
        made.newText = newText;
        made.replacePattern = switches;
        made.caseInsignificant = caseInsignificant;
        return made;
    }

    vantor::testing::FileIdentity identityOf(const std::string& name) const
    {
        const vantor::testing::FileIdentity identity = vantor::testing::IdentityOf(folder.file(name));
        EXPECT_NE(identity, vantor::testing::FileIdentity{}) << name;
        return identity;
    }
};

using Occurrence = std::tuple<std::int64_t, std::string, std::string, std::string, std::string>;

std::vector<Occurrence> Listed(const ReviewFile& file)
{
    std::vector<Occurrence> listed;
    for (const ReviewOccurrence& o : file.occurrences)
        listed.emplace_back(o.line, o.before, o.occurrence, o.replacement, o.after);
    return listed;
}

}  // namespace

// Every occurrence, in order, with its line number (CR LF one line end) and its
// line around it in UTF-8, whatever the file's encoding; nothing is changed.
TEST_F(ReviewTest, TheReviewListsEveryOccurrenceAndChangesNothing)
{
    const std::string text = "K\xC3\xA4se 2024-01-15\r\n\r\nno date\nend 1999-12-31 and 2000-01-01";
    std::string utf16;
    ASSERT_TRUE(EncodeText(text, TextEncoding::Utf16BE, utf16));
    std::string legacy;
    ASSERT_TRUE(EncodeText(text, TextEncoding::Windows1252, legacy));
    folder.write("a.txt", text);
    folder.write("b.txt", "\xFE\xFF" + utf16);
    folder.write("c.txt", legacy);
    folder.write("d.txt", "nothing here\n");
    const std::vector<Occurrence> expected = {
        {1, "K\xC3\xA4se ", "2024-01-15", "15.01.2024", ""},
        {4, "end ", "1999-12-31", "31.12.1999", " and 2000-01-01"},
        {4, "end 1999-12-31 and ", "2000-01-01", "01.01.2000", ""},
    };
    const ReplaceReview review = ReviewReplacements(
        request({"a.txt", "b.txt", "c.txt", "d.txt"}, "(\\d+)-(\\d+)-(\\d+)", "$3.$2.$1", {.regularExpression = true}));
    ASSERT_EQ(review.files.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(review.files[i].name, std::string(1, static_cast<char>('a' + i)) + ".txt");
        EXPECT_EQ(Listed(review.files[i]), expected) << review.files[i].name;
    }
    EXPECT_EQ(review.occurrences(), 9u);
    EXPECT_EQ(ReadAll(folder.file("a.txt")), text);

    // Literal text, case insignificant, as the run would find it.
    const ReplaceReview literal = ReviewReplacements(request({"a.txt"}, "K\xC3\x84SE", "Brot", {}, true));
    ASSERT_EQ(literal.files.size(), 1u);
    EXPECT_EQ(Listed(literal.files[0]), (std::vector<Occurrence>{{1, "", "K\xC3\xA4se", "Brot", " 2024-01-15"}}));
}

// Apply writes only the ticked occurrences, through the run (its change records
// and undo journal); a file with none ticked, or none listed, is not touched.
TEST_F(ReviewTest, ApplyWritesOnlyTheTickedOccurrences)
{
    folder.write("a.txt", "cat cat\ncat\n");
    folder.write("b.txt", "cat\n");
    folder.write("c.txt", "dog\n");
    RunRequest made = request({"a.txt", "b.txt", "c.txt"}, "cat", "dog");
    const ReplaceReview review = ReviewReplacements(made);
    ASSERT_EQ(review.files.size(), 2u);
    auto ticked = AllTicked(review);
    (*ticked)["a.txt"].chosen = {false, true, false};
    (*ticked)["b.txt"].chosen = {false};
    const vantor::testing::FileIdentity before = identityOf("b.txt");
    made.reviewed = ticked;
    made.undoHistory = history.path();
    const RunResult result = RunBatch(made, observer);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(ReadAll(folder.file("a.txt")), "cat dog\ncat\n");
    EXPECT_EQ(ReadAll(folder.file("b.txt")), "cat\n");
    EXPECT_EQ(identityOf("b.txt"), before);
    EXPECT_EQ(ReadAll(folder.file("c.txt")), "dog\n");
    EXPECT_EQ(result.changes, (Changes{Rewritten{"a.txt"}}));
    EXPECT_TRUE(observer.failures.empty());
    EXPECT_EQ(ListUndoableRuns(history.path()).size(), 1u);
}

// A file whose size or modification time changed after the review is left as
// it is now and named; the other files are still written.
TEST_F(ReviewTest, AFileChangedSinceTheReviewIsLeftAloneAndNamed)
{
    folder.write("a.txt", "cat\n");
    folder.write("b.txt", "cat\n");
    folder.write("c.txt", "cat\n");
    RunRequest made = request({"a.txt", "b.txt", "c.txt"}, "cat", "dog");
    made.reviewed = AllTicked(ReviewReplacements(made));
    folder.write("a.txt", "cat cat\n");   // another size
    folder.write("b.txt", "cow\n");       // the same size, another time
    vantor::testing::SetLocalModificationTime(folder.file("b.txt"), 2001, 2, 3, 4, 5, 6);
    const RunResult result = RunBatch(made, observer);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(ReadAll(folder.file("a.txt")), "cat cat\n");
    EXPECT_EQ(ReadAll(folder.file("b.txt")), "cow\n");
    EXPECT_EQ(ReadAll(folder.file("c.txt")), "dog\n");
    EXPECT_EQ(observer.failures,
              (std::vector<std::string>{"The file \"a.txt\" changed since the review; it was left as it was",
                                        "The file \"b.txt\" changed since the review; it was left as it was"}));
}

// The review reads as the run does: a pattern error before any file, a missing
// folder as the run's "Directory Error".
TEST_F(ReviewTest, TheReviewFailsAsTheRunWould)
{
    folder.write("a.txt", "x\n");
    try {
        ReviewReplacements(request({"a.txt"}, "(", "y", {.regularExpression = true}));
        ADD_FAILURE() << "no error";
    } catch (const VantorError& error) {
        EXPECT_EQ(error.message().kind, MessageKind::PatternInvalid);
    }
    // A new text the file's encoding cannot hold, as the run ends there.
    folder.write("latin.txt", "caf\xe9 x\n");
    for (const PatternSwitches switches : {PatternSwitches{}, PatternSwitches{.regularExpression = true}}) {
        RunRequest request = this->request({"a.txt", "latin.txt"}, "x", "\xe6\x97\xa5", switches);
        try {
            ReviewReplacements(request);
            ADD_FAILURE() << "no error";
        } catch (const VantorError& error) {
            EXPECT_EQ(error.message().kind, MessageKind::TextNotEncodableInFile);
        }
        const RunResult result = RunBatch(request, observer);
        ASSERT_TRUE(result.error);
        try {
            std::rethrow_exception(result.error);
        } catch (const VantorError& error) {
            EXPECT_EQ(error.message().kind, MessageKind::TextNotEncodableInFile);
        }
        EXPECT_EQ(ReadAll(folder.file("latin.txt")), "caf\xe9 x\n");
        folder.write("a.txt", "x\n");
    }
    RunRequest missing = request({"a.txt"}, "x", "y");
    missing.folder += "/gone";
    try {
        ReviewReplacements(missing);
        ADD_FAILURE() << "no error";
    } catch (const VantorError& error) {
        EXPECT_EQ(error.message().kind, MessageKind::DirectoryError);
    }
}
