// Saved jobs: every field survives the file, names and texts of any bytes
// included; saving replaces by name and keeps the order; a broken file names its
// line, a job changed outside the program names the job, and neither is ever
// written over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PortableFiles.h"

#include <string>

#include "TempFolder.h"
#include "operations/Jobs.h"

using vantor::Job;
using vantor::JobFileError;
using vantor::MessageKind;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;

namespace {

// Builds a job whose values are awkward for a tab-separated, one-line-per-job format: a tab and a
// line feed in the name, a line end in oldText, outer spaces in text, a percent sign, a non-ASCII
// letter. The round-trip test needs such values, since plain words would also survive a writer
// that escaped nothing.
Job FullJob()
{
    Job job;
    job.name = "Tab\there, 100% ä\nline";
    job.optionId = "replace";
    job.folder = "/home/u/Dokumente/Bericht 2026";
    job.label = "*.txt;*.md";
    // The outer spaces are lost if the reader trims its values.
    job.text = " spaces kept ";
    job.oldText = "alt\r\n";
    job.newText = "";
    job.caseInsignificant = true;
    job.date = vantor::DateTime{2024, 2, 29, 23, 59, 58, 0};
    job.target = "/mnt/backup";
    // "%41" is meant literally. If percent sequences were decoded without the percent sign having
    // been escaped on writing, the last name would come back as "sub/A.txt".
    job.files = {"a.txt", "b\tc.txt", "sub/%41.txt"};
    job.wholeWord = true;
    job.regularExpression = true;
    job.subfolders = true;
    job.excludedFolders = ".git;node_modules;build dir";
    job.useIgnoreFiles = true;
    return job;
}

// Gives the kind of the JobFileError that parsing raises, or Plain when the text parses. Plain
// therefore stands for "no error" here, and an exception of another type passes through to the
// test.
MessageKind KindOf(const std::string& text)
{
    try {
        vantor::ParseJobs(text, "/x/jobs.txt");
    } catch (const JobFileError& error) {
        return error.message().kind;
    }
    return MessageKind::Plain;
}

}  // namespace

TEST(Jobs, EveryFieldSurvivesTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("cfg/jobs.txt");   // the folder is made
    Job plain;
    plain.name = "second";
    plain.optionId = "find";
    plain.folder = "/f";
    vantor::SaveJob(path, FullJob());
    // The second save has to read the first job back from disk and write it out again, so
    // FullJob() goes through the file twice before it is compared.
    vantor::SaveJob(path, plain);
    const std::vector<Job> jobs = vantor::ReadJobs(path);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0], FullJob());
    EXPECT_EQ(jobs[1], plain);
    // A job without a date must come back with no date at all, not with one made of zeros.
    EXPECT_FALSE(jobs[1].date.has_value());
    // One line per job, under the header.
    const std::string text = ReadAll(path);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("vantor-jobs 1\njob\t", 0), 0u);
    // Three line ends are the header's and one for each of the two jobs. FullJob() has line feeds
    // in its name and in oldText, so a higher count would mean that one was written raw and split
    // the record.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// A job without the pattern switches and the tree is written as jobs were
// before they existed (so that a file of such jobs stays readable everywhere),
// and a record without them reads with them off; each one is written alone.
TEST(Jobs, TheSwitchesAndTheTreeAreWrittenOnlyWhenSet)
{
    Job plain;
    plain.name = "old";
    plain.optionId = "replace";
    plain.folder = "/f";
    const std::string record = vantor::JobRecord(plain);
    // The comparison stops before the check field, whose value depends on the rest of the record.
    // Keys and values alternate, and an empty value still keeps its place: "label", two tabs,
    // "text".
    EXPECT_EQ(record.substr(0, record.find("\tcheck\t")),
              "job\tname\told\toption\treplace\tfolder\t/f\tlabel\t\ttext\t\told\t\tnew\t\tcase\t0\tdate\t\ttarget\t");
    const std::vector<Job> read = vantor::ParseJobs("vantor-jobs 1\n" + record + "\n", "p");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].wholeWord || read[0].regularExpression || read[0].subfolders || read[0].useIgnoreFiles);
    EXPECT_TRUE(read[0].excludedFolders.empty());

    struct Case {
        void (*set)(Job&);
        const char* field;
    } cases[] = {
        {[](Job& job) { job.wholeWord = true; }, "\tword\t1"},
        {[](Job& job) { job.regularExpression = true; }, "\tregex\t1"},
        {[](Job& job) { job.subfolders = true; }, "\tsubfolders\t1"},
        {[](Job& job) { job.excludedFolders = "build"; }, "\texclude\tbuild"},
        {[](Job& job) { job.useIgnoreFiles = true; }, "\tignore-files\t1"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the plain job, so exactly one setting differs and
        // nothing carries over from the case before.
        Job job = plain;
        c.set(job);
        const std::string line = vantor::JobRecord(job);
        // The extra field must follow directly after the empty target, with everything before it
        // unchanged: the plain record up to there, plus for example "\tword\t1".
        EXPECT_EQ(line.substr(0, line.find("\tcheck\t")), record.substr(0, record.find("\tcheck\t")) + c.field);
        const std::vector<Job> back = vantor::ParseJobs("vantor-jobs 1\n" + line + "\n", "p");
        ASSERT_EQ(back.size(), 1u) << c.field;
        EXPECT_EQ(back[0], job) << c.field;
    }
}

TEST(Jobs, SavingReplacesByNameAndKeepsThePlace_DeletingRemovesOnlyThatJob)
{
    TempFolder folder;
    const std::string path = folder.file("jobs.txt");
    for (const char* name : {"one", "two", "three"}) {
        Job job;
        job.name = name;
        job.optionId = "lower";
        job.folder = "/f";
        vantor::SaveJob(path, job);
    }
    Job changed;
    changed.name = "two";
    changed.optionId = "delete";
    changed.folder = "/g";
    vantor::SaveJob(path, changed);
    std::vector<Job> jobs = vantor::ReadJobs(path);
    ASSERT_EQ(jobs.size(), 3u);
    // The replaced job stays at index 1, between "one" and "three"; removing and appending it
    // would have put it last.
    EXPECT_EQ(jobs[1], changed);
    EXPECT_EQ(jobs[2].name, "three");

    EXPECT_TRUE(vantor::DeleteJob(path, "one"));
    // Deleting a name that is no longer there is reported by false, not by an exception.
    EXPECT_FALSE(vantor::DeleteJob(path, "one"));
    jobs = vantor::ReadJobs(path);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].name, "two");
    EXPECT_EQ(jobs[1].name, "three");
    // No temporary file stays beside it.
    EXPECT_EQ(vantor::testing::EntryNames(folder.path()), std::vector<std::string>{"jobs.txt"});
}

TEST(Jobs, NoFileMeansNoJobs)
{
    TempFolder folder;
    EXPECT_TRUE(vantor::ReadJobs(folder.file("jobs.txt")).empty());
    EXPECT_TRUE(vantor::ReadJobs(folder.file("missing/jobs.txt")).empty());
    EXPECT_FALSE(vantor::DeleteJob(folder.file("jobs.txt"), "x"));
}

TEST(Jobs, BrokenFilesNameTheLine)
{
    Job job;
    job.name = "n";
    job.optionId = "find";
    // The record comes without a line end, so each case below adds its own or leaves it out on
    // purpose.
    const std::string good = vantor::JobRecord(job);
    const std::string header = "vantor-jobs 1\n";
    struct Case {
        const char* what;
        std::string text;
        std::int64_t line;
    } cases[] = {
        {"empty file", "", 1},
        {"another header", "vantor-jobs 2\n" + good + "\n", 1},
        {"not a job record", header + "hello\n", 2},
        {"cut short: no line end", header + good, 2},
        {"no check value", header + good.substr(0, good.find("\tcheck\t")) + "\n", 2},
        {"unknown key", header + "job\tname\tn\tcolour\tred\tcheck\t0000000000000000\n", 2},
        {"a key without a value", header + "job\tname\tn\toption\tcheck\t0\n", 2},
        {"a switch neither 0 nor 1", header + "job\tname\tn\toption\tfind\tregex\tyes\tcheck\t0000000000000000\n", 2},
        {"job after a good one", header + good + "\n" + "junk\n", 3},
        {"the same name twice", header + good + "\n" + good + "\n", 3},
    };
    for (const Case& c : cases) {
        try {
            vantor::ParseJobs(c.text, "/x/jobs.txt");
            // ADD_FAILURE records the failure and goes on, so one case that is wrongly accepted
            // does not hide the others.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const JobFileError& error) {
            EXPECT_EQ(error.message().kind, MessageKind::JobFileBroken) << c.what;
            EXPECT_EQ(error.message().number, c.line) << c.what;
            EXPECT_EQ(error.message().args.at(0), "/x/jobs.txt") << c.what;
        }
    }
    // A blank line between jobs is no harm.
    EXPECT_EQ(vantor::ParseJobs(header + "\n" + good + "\n", "p").size(), 1u);
}

TEST(Jobs, AJobChangedOutsideTheProgramIsRefusedByName)
{
    Job job = FullJob();
    job.optionId = "delete";
    job.folder = "/home/u/keep";
    std::string line = vantor::JobRecord(job);
    // The folder changed by hand, the check value left as it was.
    line.replace(line.find("/home/u/keep"), 12, "/home/u/else");
    const std::string text = "vantor-jobs 1\n" + line + "\n";
    try {
        vantor::ParseJobs(text, "/x/jobs.txt");
        FAIL() << "no error";
    } catch (const JobFileError& error) {
        EXPECT_EQ(error.message().kind, MessageKind::JobFileTampered);
        // The error carries the decoded name, with its real tab and line feed, not the form it has
        // in the file.
        EXPECT_EQ(error.message().args, (std::vector<std::string>{"/x/jobs.txt", job.name}));
        EXPECT_STREQ(error.what(), ("The job \"" + job.name + "\" in \"/x/jobs.txt\" was changed outside Vantor "
                                    "and is not used").c_str());
    }
    // A job of an option this version does not know is a broken line.
    Job unknown;
    unknown.name = "u";
    unknown.optionId = "teleport";
    // JobRecord writes the unknown option without complaint and adds a check value that fits it.
    // The refusal thus comes from the option alone, and the kind is JobFileBroken, not
    // JobFileTampered.
    EXPECT_EQ(KindOf("vantor-jobs 1\n" + vantor::JobRecord(unknown) + "\n"), MessageKind::JobFileBroken);
}

TEST(Jobs, ABrokenFileIsNeverWrittenOver)
{
    TempFolder folder;
    const std::string broken = "vantor-jobs 1\nsomething a person wrote\n";
    const std::string path = folder.write("jobs.txt", broken);
    Job job;
    job.name = "new";
    job.optionId = "find";
    // Saving and deleting both parse the existing file first, so the error comes before anything
    // is written.
    EXPECT_THROW(vantor::SaveJob(path, job), JobFileError);
    EXPECT_THROW(vantor::DeleteJob(path, "new"), JobFileError);
    EXPECT_EQ(ReadAll(path), broken);
}

TEST(Jobs, AFileThatCannotBeWrittenKeepsTheOldOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder without write permission bits is a POSIX fixture; Windows keeps access in ACLs";
#else
    // Permission bits do not hold root back, so the save expected to fail below would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    const std::string locked = folder.makeFolder("locked");
    Job job;
    job.name = "a";
    job.optionId = "find";
    vantor::SaveJob(locked + "/jobs.txt", job);
    const std::string before = ReadAll(locked + "/jobs.txt");
    // With 0500 the folder can be read and entered but takes no new entries. The old jobs can
    // still be read, and the save fails only when it has to create a file there.
    chmod(locked.c_str(), 0500);
    job.name = "b";
    // EXPECT_THROW, unlike ASSERT_THROW, lets the test go on after a failure, so the write
    // permission is always restored on the next line.
    EXPECT_THROW(vantor::SaveJob(locked + "/jobs.txt", job), vantor::FileCreateError);
    chmod(locked.c_str(), 0700);
    EXPECT_EQ(ReadAll(locked + "/jobs.txt"), before);
#endif
}

TEST(Jobs, APipeOrFolderOfThatNameIsNotReadAndNotReplaced)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes in a folder are a Linux entry kind";
#else
    TempFolder folder;
    const std::string pipe = folder.file("jobs.txt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(vantor::ReadJobs(pipe), vantor::FileOpenError);   // at once: no writer is waited for
    Job job;
    job.name = "a";
    job.optionId = "find";
    // Saving reads the existing jobs first, so it fails with the same open error as reading does.
    EXPECT_THROW(vantor::SaveJob(pipe, job), vantor::FileOpenError);
    struct stat status {};
    // lstat looks at the entry itself, so a link put in the pipe's place would not pass for the
    // pipe.
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    const std::string made = folder.makeFolder("other/jobs.txt");
    EXPECT_THROW(vantor::ReadJobs(made), vantor::FileOpenError);
#endif
}

TEST(Jobs, IsoDates)
{
    struct Case {
        const char* text;
        bool valid;
        // Compared only when valid is true; the refused texts leave it at {}.
        vantor::DateTime value;
    } cases[] = {
        {"2026-12-19", true, {2026, 12, 19, 0, 0, 0, 0}},
        {"2026-12-19 08:05", true, {2026, 12, 19, 8, 5, 0, 0}},
        {"2026-12-19T08:05:09", true, {2026, 12, 19, 8, 5, 9, 0}},
        {"2024-02-29", true, {2024, 2, 29, 0, 0, 0, 0}},
        {"2023-02-29", false, {}},
        {"1900-02-29", false, {}},
        {"2000-02-29", true, {2000, 2, 29, 0, 0, 0, 0}},
        {"2026-13-01", false, {}},
        {"2026-04-31", false, {}},
        {"2026-12-19 24:00", false, {}},
        {"2026-12-19 10:60", false, {}},
        {"2026-1-19", false, {}},
        {"19.12.2026", false, {}},
        {"", false, {}},
        {"2026-12-19 10:00:00x", false, {}},
    };
    // The 29 February cases cover the whole leap-year rule: 2024 is divisible by 4, 2023 is not,
    // 1900 is divisible by 100 but not by 400, and 2000 is divisible by 400. The others check
    // ranges (hour 24, minute 60, 31 April), two-digit padding and left-over text.
    for (const Case& c : cases) {
        const auto parsed = vantor::ParseIsoDateTime(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        // Both conditions are needed: a text wrongly refused has no value to dereference, and one
        // wrongly accepted has no expected value to compare with.
        if (parsed && c.valid)
            EXPECT_EQ(*parsed, c.value) << c.text;
    }
    // One-digit parts are padded to two digits, and the seventh number of the DateTime does not
    // appear in the text.
    EXPECT_EQ(vantor::IsoDateTimeText({2026, 1, 2, 3, 4, 5, 0}), "2026-01-02 03:04:05");
}
