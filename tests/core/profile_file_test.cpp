/*
 * Checks how ProfileFile reads and writes INI-style settings files, down to the exact bytes on
 * disk. The tests work in a TempFolder, call ReadString or WriteString on a path there, and after
 * a write compare the raw file from ReadAll with the expected text, so that a reader and writer
 * sharing the same mistake cannot agree their way through. FolderNames adds a check for stray
 * files beside the settings file, and ExpectWriteFails for the error a refused write must raise.
 * Some tests change state of the whole process (umask, current folder, an environment variable),
 * which has to be put back for the tests that follow.
 */
#include "PortableFiles.h"
#include "platform/ProfileFile.h"

#include "util/Errors.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using vantor::ProfileFile;
using vantor::ProfileWriteError;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;

// The directory iterator gives entries in no fixed order, so the names are sorted to compare with
// a literal list. It throws for a folder that does not exist; callers need an existing one.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A literal with its embedded zero bytes.
template <std::size_t N>
std::string Raw(const char (&text)[N])
{
    // N counts the terminating zero of the literal, so N - 1 leaves it out, and the explicit
    // length keeps zeros inside: Raw("v\0w") has N = 4 and gives 3 bytes. Building the string from
    // the pointer alone would stop at "v".
    return std::string(text, N - 1);
}

#ifndef _WIN32
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits that st_mode also holds, so the result compares directly
    // with a value such as 0640. A failed stat is reported above and gives 0, since info starts
    // zeroed.
    return info.st_mode & 07777;
}
#endif

// Shared by the read and the write tests. It mixes CR LF and LF lines, blanks around a key and its
// value, a value with equals signs and an empty value. The expected texts in
// ChangesOnlyTheKeysLine spell out its contents, so a change here must be repeated there.
const char kSample[] =
    "; written by hand\r\n"
    "[MainForm]\r\n"
    "Drive=c\r\n"
    "  Directory = /home/u/My Files  \r\n"
    "Lbls=*.txt;*.bat\r\n"
    "fFiles=2,0,627,391\r\n"
    "\r\n"
    "[Form3_1]\n"
    "fMemo=10,20,300,400\n"
    "\n"
    "[CopyForm_1]\r\n"
    "Drive2=d\r\n"
    "Equation=a=b=c\r\n"
    "Empty=\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

TEST(ProfileFileReadTest, FindsKeysWithoutRegardToCase)
{
    TempFolder temp;
    const ProfileFile file(temp.write("settings.ini", kSample));
    // The sample has "Drive" only in MainForm and "Drive2" only in CopyForm_1, so the rows with
    // crossed names show that a lookup stays inside its section and matches the whole key. The
    // last row asks for the comment line, which must not pass for a key.
    const ReadCase cases[] = {
        {"MainForm", "Drive", "c"},
        {"mainform", "DRIVE", "c"},
        {"MainForm", "Directory", "/home/u/My Files"},   // trimmed both ends
        {"MainForm", "Lbls", "*.txt;*.bat"},
        {"MainForm", "fFiles", "2,0,627,391"},
        {"Form3_1", "fMemo", "10,20,300,400"},           // LF-only lines read the same
        {"COPYFORM_1", "drive2", "d"},
        {"CopyForm_1", "Equation", "a=b=c"},
        {"CopyForm_1", "Empty", ""},                     // present but empty: not the default
        {"CopyForm_1", "Missing", "<default>"},
        {"MainForm", "Drive2", "<default>"},             // key of another section
        {"Nowhere", "Drive", "<default>"},
        {"MainForm", "; written by hand", "<default>"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileFileReadTest, MissingFileOrEmptyPathGivesTheDefault)
{
    TempFolder temp;
    EXPECT_EQ(ProfileFile(temp.file("none.ini")).ReadString("MainForm", "Drive", "x"), "x");
    EXPECT_EQ(ProfileFile("").ReadString("MainForm", "Drive", "x"), "x");
    EXPECT_EQ(ProfileFile(temp.path()).ReadString("MainForm", "Drive", "x"), "x");   // a folder
}

TEST(ProfileFileReadTest, ToleratesBrokenFiles)
{
    // Content and expected value are std::string because the binary rows hold zero bytes, which a
    // plain C string would cut off.
    struct BrokenCase {
        const char* what;
        std::string content;
        const char* section;
        const char* key;
        std::string expected;
    };
    // In the row "key only in the second copy", the first [S] has only A, so the search goes on,
    // passes K=0 because it belongs to [T], and finds K=2 in the second [S]. First wins therefore
    // applies to the key within all copies of a section, not to the first copy alone.
    const BrokenCase cases[] = {
        {"key before any section", "Drive=z\n[MainForm]\nDrive=c\n", "MainForm", "Drive", "c"},
        {"duplicate key: first wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"duplicate section: first wins", "[S]\nK=1\n[s]\nK=2\n", "S", "K", "1"},
        {"key only in the second copy", "[S]\nA=1\n[T]\nK=0\n[S]\nK=2\n", "S", "K", "2"},
        {"missing closing bracket", "[MainForm\nDrive=e\n", "MainForm", "Drive", "e"},
        {"blanks around the name", "  [ MainForm ]  \n  Drive  =  f  \n", "MainForm", "Drive", "f"},
        {"byte-order mark", "\xEF\xBB\xBF[MainForm]\r\nDrive=g\r\n", "MainForm", "Drive", "g"},
        {"binary bytes", Raw("\x01\x02\xFF[junk\0\n[S]\nK=v\0w\n"), "S", "K", Raw("v\0w")},
        {"line without equals sign", "[S]\nnonsense\nK=ok\n", "S", "K", "ok"},
        {"no final line break", "[S]\r\nK=last", "S", "K", "last"},
        {"tabs are blanks", "[S]\n\tK\t=\tv\t\n", "S", "K", "v"},
        {"empty file", "", "S", "K", "<default>"},
        {"only garbage", Raw("\xFF\xFE\x00\x01garbage"), "S", "K", "<default>"},
    };
    for (const BrokenCase& c : cases) {
        TempFolder temp;
        const ProfileFile file(temp.write("settings.ini", c.content));
        EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.expected) << c.what;
    }
}

TEST(ProfileFileReadTest, OnePairOfDoubleQuotesAroundTheTrimmedValueIsRemoved)
{
    struct QuoteCase {
        const char* line;
        const char* expected;
    };
    // Trimming comes before the quotes are removed: blanks outside them go, blanks inside stay.
    // Only the first and last characters count as the pair, so "a"b" gives a"b, and a value of one
    // quote character is too short to hold a pair.
    const QuoteCase cases[] = {
        {"K=\" /home/u/ lead\"", " /home/u/ lead"},
        {"K=\" both ends \"", " both ends "},
        {"K =  \"  blanks outside the quotes go \"  ", "  blanks outside the quotes go "},
        {"K=\"\"", ""},
        {"K=\"\"\"\"", "\"\""},                        // one pair only
        {"K=\"", "\""},                                 // a lone quote is no pair
        {"K=\"open", "\"open"},
        {"K=close\"", "close\""},
        {"K=in \"the\" middle", "in \"the\" middle"},
        {"K='single'", "'single'"},
        {"K=\"a\"b\"", "a\"b"},
    };
    for (const QuoteCase& c : cases) {
        TempFolder temp;
        const ProfileFile file(temp.write("settings.ini", std::string("[S]\r\n") + c.line + "\r\n"));
        EXPECT_EQ(file.ReadString("S", "K", "<default>"), c.expected) << c.line;
    }
}

TEST(ProfileFileReadTest, ValuesAreCutAt2047Characters)
{
    TempFolder temp;
    // The value is 2047 + 3 = 2050 characters long, so exactly "bcd" must be lost. Key N on the
    // next line shows that the cut-off rest is skipped and does not disturb the lines after it.
    const std::string longValue = std::string(2047, 'a') + "bcd";
    const ProfileFile file(temp.write("settings.ini", "[S]\nK=" + longValue + "\nN=2047\n"));
    EXPECT_EQ(file.ReadString("S", "K", ""), std::string(2047, 'a'));
    EXPECT_EQ(file.ReadString("S", "N", ""), "2047");
}

// One write, with the whole file before and after it, so that any byte changed outside the key's
// line shows up.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(ProfileFileWriteTest, ChangesOnlyTheKeysLine)
{
    const std::string sample = kSample;
    // A replaced value keeps everything up to its start and its own line end, but not the blanks
    // after the old value. A new line ends in CR LF even among LF lines, as New=x does in Form3_1.
    // An unfinished last line is completed first: "A=1" gets CR LF, while "A=1\r" needs only the
    // LF to become a normal CR LF line.
    const WriteCase cases[] = {
        {"existing key, spelling and blanks kept", sample, "mainform", "DIRECTORY", "/tmp",
         "; written by hand\r\n[MainForm]\r\nDrive=c\r\n  Directory = /tmp\r\nLbls=*.txt;*.bat\r\n"
         "fFiles=2,0,627,391\r\n\r\n[Form3_1]\nfMemo=10,20,300,400\n\n[CopyForm_1]\r\nDrive2=d\r\n"
         "Equation=a=b=c\r\nEmpty=\r\n"},
        {"LF line keeps its LF", sample, "Form3_1", "fMemo", "1,2,3,4",
         "; written by hand\r\n[MainForm]\r\nDrive=c\r\n  Directory = /home/u/My Files  \r\n"
         "Lbls=*.txt;*.bat\r\nfFiles=2,0,627,391\r\n\r\n[Form3_1]\nfMemo=1,2,3,4\n\n[CopyForm_1]\r\n"
         "Drive2=d\r\nEquation=a=b=c\r\nEmpty=\r\n"},
        {"empty value written", sample, "MainForm", "Lbls", "",
         "; written by hand\r\n[MainForm]\r\nDrive=c\r\n  Directory = /home/u/My Files  \r\n"
         "Lbls=\r\nfFiles=2,0,627,391\r\n\r\n[Form3_1]\nfMemo=10,20,300,400\n\n[CopyForm_1]\r\n"
         "Drive2=d\r\nEquation=a=b=c\r\nEmpty=\r\n"},
        {"missing key goes to the end of its section, before the blank line", sample, "Form3_1", "New", "x",
         "; written by hand\r\n[MainForm]\r\nDrive=c\r\n  Directory = /home/u/My Files  \r\n"
         "Lbls=*.txt;*.bat\r\nfFiles=2,0,627,391\r\n\r\n[Form3_1]\nfMemo=10,20,300,400\nNew=x\r\n\n"
         "[CopyForm_1]\r\nDrive2=d\r\nEquation=a=b=c\r\nEmpty=\r\n"},
        {"missing section goes to the end of the file", sample, "Other", "K", "v", sample + "[Other]\r\nK=v\r\n"},
        {"file without final line break", "[S]\r\nA=1", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        {"new section after a file without final line break", "[S]\r\nA=1", "T", "B", "2",
         "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        {"header without keys", "[S]", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"section ends the file with a lone CR", "[S]\nA=1\r", "S", "B", "2", "[S]\nA=1\r\nB=2\r\n"},
        {"header ends the file with a lone CR", "[S]\r", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"new section after a lone CR", "[S]\nA=1\r", "T", "K", "v", "[S]\nA=1\r\n[T]\r\nK=v\r\n"},
        {"duplicate key: the first one changes", "[S]\nK=1\nK=2\n", "s", "k", "9", "[S]\nK=9\nK=2\n"},
        {"duplicate section: key added to the first", "[S]\nA=1\n[T]\n[S]\nB=2\n", "S", "C", "3",
         "[S]\nA=1\nC=3\r\n[T]\n[S]\nB=2\n"},
        {"key only in the second copy changes there", "[S]\nA=1\n[S]\nB=2\n", "S", "B", "5",
         "[S]\nA=1\n[S]\nB=5\n"},
        {"byte-order mark and garbage stay", "\xEF\xBB\xBF\x01\xFF junk\n[S]\nK=1\n", "S", "K", "2",
         "\xEF\xBB\xBF\x01\xFF junk\n[S]\nK=2\n"},
        {"empty file", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
    };
    for (const WriteCase& c : cases) {
        TempFolder temp;
        ProfileFile file(temp.write("settings.ini", c.before));
        file.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ReadAll(file.path()), c.after) << c.what;
        // Read through the same object that wrote, so it must give the new value and not one from
        // before the write.
        EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.value) << c.what;
        // A temporary or backup file left beside the settings file would appear in this list.
        EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"settings.ini"}) << c.what;
    }
}

// Quotes are written only where reading would alter the bare value: blanks at either end would be
// trimmed, and an enclosing pair of quotes would be removed. So "quoted" gets a second pair, of
// which reading takes one off again, while "open has no pair to lose and is written bare.
TEST(ProfileFileWriteTest, ValuesThatReadingWouldChangeAreWrittenInQuotes)
{
    struct StoredCase {
        std::string value;
        std::string line;   // the key's line as written
    };
    const StoredCase cases[] = {
        {" lead", "K=\" lead\""},
        {"trail ", "K=\"trail \""},
        {"\t/home/u/tab\t", "K=\"\t/home/u/tab\t\""},
        {"  ", "K=\"  \""},
        {"\"quoted\"", "K=\"\"quoted\"\""},
        {"\"\"", "K=\"\"\"\""},
        {"/home/u/My Files", "K=/home/u/My Files"},     // inner blanks need no quotes
        {"\"open", "K=\"open"},
        {"\"", "K=\""},
        {"", "K="},
    };
    for (const StoredCase& c : cases) {
        TempFolder temp;
        ProfileFile file(temp.write("settings.ini", "[S]\r\nK=old\r\n"));
        file.WriteString("S", "K", c.value);
        EXPECT_EQ(ReadAll(file.path()), "[S]\r\n" + c.line + "\r\n") << c.value;
        EXPECT_EQ(file.ReadString("S", "K", "<default>"), c.value) << "read back";
        // Added as a new key, the same.
        file.WriteString("S", "New", c.value);
        // Adding a line and replacing a value are separate cases, so the quoting is checked for
        // both.
        EXPECT_EQ(file.ReadString("S", "New", "<default>"), c.value) << "new key";
    }
}

TEST(ProfileFileWriteTest, AddedKeyNeverJoinsALastLineEndingInALoneCr)
{
    // Lines end at LF, so a file ending in CR has an unfinished last line; the
    // added key must not be glued to it, and the last key keeps its value.
    struct Case {
        const char* what;
        const char* section;
        const char* content;
    };
    const Case cases[] = {
        {"key added to the same section", "S", "[S]\nA=1\r"},
        {"key added in a new section", "T", "[S]\nA=1\r"},
        {"CR inside the last value too", "S", "[S]\nA=x\ry\r"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        ProfileFile file(temp.write("settings.ini", c.content));
        // The value is taken from the file and not written out in the table: the test asks only
        // that adding B leaves it the same, whatever reading makes of the CR at its end.
        const std::string before = file.ReadString("S", "A", "<default>");
        file.WriteString(c.section, "B", "2");
        EXPECT_EQ(file.ReadString(c.section, "B", "<default>"), "2") << c.what;
        EXPECT_EQ(file.ReadString("S", "A", "<default>"), before) << c.what;
    }
}

TEST(ProfileFileWriteTest, MissingFileIsCreatedAndSectionsLiveSideBySide)
{
    TempFolder temp;
    ProfileFile file(temp.file("settings.ini"));
    file.WriteString("MainForm", "Drive", "c");
    EXPECT_EQ(ReadAll(file.path()), "[MainForm]\r\nDrive=c\r\n");

    file.WriteString("Form3_1", "fMemo", "1,2,3,4");
    // MainForm is no longer the last section here, so Directory has to go in before [Form3_1] and
    // not at the end of the file. The later write of Drive changes its line in place, which keeps
    // it ahead of Directory.
    file.WriteString("MainForm", "Directory", "/home/u");
    file.WriteString("CopyForm_1", "Drive2", "d");
    file.WriteString("MainForm", "Drive", "e");
    EXPECT_EQ(ReadAll(file.path()),
              "[MainForm]\r\nDrive=e\r\nDirectory=/home/u\r\n[Form3_1]\r\nfMemo=1,2,3,4\r\n"
              "[CopyForm_1]\r\nDrive2=d\r\n");
    // A new object has seen none of the writes, so this value can only come from the file.
    EXPECT_EQ(ProfileFile(file.path()).ReadString("MAINFORM", "directory", ""), "/home/u");
}

TEST(ProfileFileWriteTest, KeepsPermissionBits)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permission bits and umask (the read-only attribute on Windows: windows_platform_test)";
#else
    TempFolder temp;
    const std::string path = temp.write("settings.ini", "[S]\nK=1\n");
    // 0640 differs from the 0644 that a new file gets under umask 022, so a rewrite that created a
    // fresh file without copying the mode would be noticed there.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ProfileFile(path).WriteString("S", "K", "2");
    EXPECT_EQ(ModeOf(path), 0640u);

    // The umask belongs to the whole process, so it is set to a known value for this one write and
    // put back before the check. A new file asked for with 0666 then ends up as 0666 & ~022 =
    // 0644.
    const mode_t mask = umask(022);
    ProfileFile(temp.file("new.ini")).WriteString("S", "K", "1");
    umask(mask);
    EXPECT_EQ(ModeOf(temp.file("new.ini")), 0644u);
#endif
}

TEST(ProfileFileWriteTest, WritesThroughALinkAndKeepsIt)
{
    TempFolder temp;
    const std::string real = temp.write("real.ini", "[S]\nK=1\n");
    // The link target is relative and resolves against the folder of the link, where real.ini
    // lies.
    VANTOR_MAKE_LINK("real.ini", temp.file("settings.ini"));
    ProfileFile(temp.file("settings.ini")).WriteString("S", "K", "2");
    // symlink_status looks at the link itself; status would follow it and report a regular file.
    // Renaming a new file over the path would replace the link and leave real.ini with K=1.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(temp.file("settings.ini"))));
    EXPECT_EQ(ReadAll(real), "[S]\nK=2\n");
}

TEST(ProfileFileWriteTest, EmptyPathWritesNothing)
{
    TempFolder temp;
    // A relative path resolves against the current folder, so a file written by accident for the
    // empty path would turn up in the listing below.
    vantor::testing::CurrentFolderGuard guard(temp.path());
    ProfileFile file("");
    EXPECT_NO_THROW(file.WriteString("MainForm", "Drive", "c"));
    EXPECT_TRUE(FolderNames(temp.path()).empty());
}

// Every failure names the file, leaves the old bytes and no temporary file behind.
void ExpectWriteFails(ProfileFile& file, const std::string& section, const std::string& key,
                      const std::string& value, const std::string& what)
{
    // Only the exception type and its message are checked here; the callers compare the bytes and
    // the folder listing themselves. An exception of another type leaves this function and fails
    // the test.
    try {
        file.WriteString(section, key, value);
        ADD_FAILURE() << "no error: " << what;
    } catch (const ProfileWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + file.path()) << what;
    }
}

TEST(ProfileFileWriteTest, FailuresRaiseTheWriteErrorAndLoseNothing)
{
    TempFolder temp;
    // The settings path is taken by a folder.
    temp.write("settings.ini/inside.txt", "keep");
    ProfileFile folder(temp.file("settings.ini"));
    ExpectWriteFails(folder, "S", "K", "v", "path is a folder");
    EXPECT_EQ(ReadAll(temp.file("settings.ini/inside.txt")), "keep");
    // Both places a temporary file could land are listed: beside the folder that takes the path,
    // and inside it.
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(FolderNames(temp.file("settings.ini")), std::vector<std::string>{"inside.txt"});

    // The folder of the file does not exist.
    ProfileFile nowhere(temp.file("missing/settings.ini"));
    ExpectWriteFails(nowhere, "S", "K", "v", "missing folder");
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(temp.file("missing")));

    // A line break would break the file apart.
    const std::string before = "[S]\r\nK=1\r\n";
    ProfileFile good(temp.write("good.ini", before));
    // Written as it is, this value would give the line K=two and a stray line "lines", so reading
    // could never return it. The same goes for breaks in a key or a section name. The four
    // refusals share one file, compared once after the last of them.
    ExpectWriteFails(good, "S", "K", "two\nlines", "line break in the value");
    ExpectWriteFails(good, "S", "K\r", "v", "line break in the key");
    ExpectWriteFails(good, "S\n", "K", "v", "line break in the section");
    ExpectWriteFails(good, "S", "", "v", "empty key");
    EXPECT_EQ(ReadAll(good.path()), before);
}

TEST(ProfileFileWriteTest, ReadOnlyFileFailsAndKeepsTheOldFile)
{
    // Root passes over permission bits, so the write would succeed and the expected error never
    // come.
    if (vantor::testing::RunningAsRoot())
        GTEST_SKIP() << "running as root: permission bits do not stop writes";
    const std::string before = "[MainForm]\r\nDrive=c\r\n";
    TempFolder temp;
    ProfileFile file(temp.write("settings.ini", before));
    // Must follow the write that creates the file, since the file cannot be filled once it is
    // read-only.
    ASSERT_TRUE(vantor::testing::MakeReadOnly(file.path()));
    ExpectWriteFails(file, "MainForm", "Drive", "d", "read-only file");
    EXPECT_EQ(ReadAll(file.path()), before);
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"settings.ini"});
}

// The settings file stays the file it was: a hard link keeps sharing it, and a
// folder without write access (no new file can go there) still lets it be written,
// in place.
TEST(ProfileFileWriteTest, KeepsHardLinksAndWritesInAFolderWithoutWriteAccess)
{
    TempFolder state;
    // The state folder, where the rewrite's backups would go.
#ifdef _WIN32
    const char* const kStateVariable = "LOCALAPPDATA";
#else
    const char* const kStateVariable = "XDG_STATE_HOME";
#endif
    const char* const previousState = std::getenv(kStateVariable);
    // Copied because changing the environment may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell an unset variable from an empty one, so that an unset one is
    // unset again.
    const std::string previous = previousState != nullptr ? previousState : "";
    vantor::testing::SetEnvironment(kStateVariable, state.path());
    {
        TempFolder temp;
        const std::string path = temp.write("settings.ini", "[MainForm]\r\nDrive=c\r\n");
        ASSERT_TRUE(vantor::testing::MakeHardLink(path, temp.file("shared.ini")));
        ProfileFile(path).WriteString("MainForm", "Drive", "d");
        // Both names refer to the same file only as long as it is written in place. Had a new file
        // been renamed over settings.ini, shared.ini would still say Drive=c.
        EXPECT_EQ(ReadAll(temp.file("shared.ini")), "[MainForm]\r\nDrive=d\r\n");
    }
#ifndef _WIN32
    if (geteuid() != 0) {   // root may write in any folder
        TempFolder temp;
        const std::string path = temp.write("settings.ini", "[MainForm]\r\nDrive=c\r\n");
        // Without write access to the folder no entry can be created, renamed or removed in it,
        // but the existing file can still be opened for writing under its own mode.
        ASSERT_EQ(chmod(temp.path().c_str(), 0555), 0);
        EXPECT_NO_THROW(ProfileFile(path).WriteString("MainForm", "Drive", "d"));
        // Write access is given back before the checks, as the files in the folder cannot be
        // deleted without it.
        chmod(temp.path().c_str(), 0755);
        EXPECT_EQ(ReadAll(path), "[MainForm]\r\nDrive=d\r\n");
        EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"settings.ini"});
    }
#endif
    // The listing throws for a missing folder, so this passes only when the backups folder exists
    // under the redirected state folder and holds nothing after the rewrites.
    EXPECT_TRUE(FolderNames(state.path() + "/Brenta/Vantor/backups").empty());
    if (previousState != nullptr)
        vantor::testing::SetEnvironment(kStateVariable, previous);
    else
        vantor::testing::UnsetEnvironment(kStateVariable);
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so it stands after the hard link checks and after the
    // variable is restored.
    GTEST_SKIP() << "the half with a folder without write access: POSIX modes (Windows keeps access in access "
                    "control lists); the hard link half ran";
#endif
}

}  // namespace
