// Files and folders as only Windows has them: the read-only, hidden and system
// attributes, case-only renames on a volume that ignores case, paths beyond 260
// characters, names beyond the BMP, and files another program holds open
// without letting others delete them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TempFolder.h"
#include "platform/FileOps.h"
#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "platform/TreeWalk.h"
#include "platform/windows/WideText.h"

namespace vantor {
namespace {

using testing::EntryNames;
using testing::ReadAll;
using testing::TempFolder;

// The path goes through LongPath, so this also works for paths beyond 260 characters. The file has
// to exist: on failure the system returns INVALID_FILE_ATTRIBUTES, which has every bit set, so a
// test for a single attribute would find it.
DWORD AttributesOf(const std::string& path)
{
    return ::GetFileAttributesW(LongPath(path).c_str());
}

// Adds to the attributes the file already has, because SetFileAttributesW replaces the whole set.
// An ASSERT ends only this helper: the test is marked as failed, but its body goes on after the
// call.
void AddAttributes(const std::string& path, DWORD attributes)
{
    ASSERT_TRUE(::SetFileAttributesW(LongPath(path).c_str(), AttributesOf(path) | attributes)) << path;
}

// Compares names byte for byte, so the case must match even on a volume that ignores it. The
// result points into entries and is valid only while that vector lives unchanged; nullptr means no
// such name.
const FolderEntry* Find(const std::vector<FolderEntry>& entries, const std::string& name)
{
    for (const FolderEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

TEST(WindowsFiles, ReadOnlyFileIsNotDeletedButRenamesWithItsAttribute)
{
    TempFolder temp;
    const std::string path = temp.write("locked.txt", "keep me");
    AddAttributes(path, FILE_ATTRIBUTE_READONLY);
    const Folder folder = Folder::Open(temp.path());
    ASSERT_TRUE(folder.valid());

    const EntryStatus status = folder.status("locked.txt", false);
    EXPECT_EQ(status.kind, EntryKind::RegularFile);
    // The read-only attribute reaches the core as a status without any write bit.
    EXPECT_FALSE(status.anyWriteBit());
    EXPECT_EQ(folder.whyNotWritable("locked.txt").kind, SystemErrorKind::AccessDenied);
    // Both calls answer with a plain false, and the content check after them shows that the
    // refusal came before any harm to the file.
    EXPECT_FALSE(MayDeleteEntry(folder, "locked.txt"));
    EXPECT_FALSE(DeleteEntry(folder, "locked.txt"));
    EXPECT_EQ(ReadAll(path), "keep me");
    // The system refuses too: removing a read-only file is access denied.
    EXPECT_EQ(folder.remove("locked.txt").kind, SystemErrorKind::AccessDenied);

    // On Windows the read-only attribute blocks writing and deleting but not renaming, so this
    // must succeed and the attribute must travel along to the new name.
    ASSERT_TRUE(RenameNoReplace(folder, "locked.txt", "renamed.txt"));
    EXPECT_EQ(EntryNames(temp.path()), std::vector<std::string>{"renamed.txt"});
    EXPECT_NE(AttributesOf(temp.file("renamed.txt")) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(ReadAll(temp.file("renamed.txt")), "keep me");
}

TEST(WindowsFiles, HiddenAndSystemAttributesKeepFilesOutOfTheList)
{
    TempFolder temp;
    temp.write("shown.txt", "a");
    AddAttributes(temp.write("secret.txt", "b"), FILE_ATTRIBUTE_HIDDEN);
    AddAttributes(temp.write("boot.txt", "c"), FILE_ATTRIBUTE_SYSTEM);
    AddAttributes(temp.makeFolder("Private"), FILE_ATTRIBUTE_HIDDEN);
    temp.write("Private/inside.txt", "d");

    const std::vector<FolderEntry> entries = ReadFolder(temp.path());
    // ReadFolder leaves nothing out: the three files and Private make four. The file inside
    // Private is not counted, as only direct entries are read.
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_NE(Find(entries, "secret.txt"), nullptr);
    EXPECT_TRUE(Find(entries, "secret.txt")->hidden);
    // Hidden and system are separate flags; a hidden file must not be reported as a system file
    // too.
    EXPECT_FALSE(Find(entries, "secret.txt")->system);
    EXPECT_TRUE(Find(entries, "boot.txt")->system);
    EXPECT_FALSE(Find(entries, "shown.txt")->hidden);
    EXPECT_TRUE(Find(entries, "Private")->hidden);
    // The listing functions do the filtering that ReadFolder does not, so of the four entries only
    // shown.txt is left, and no subfolder at all.
    EXPECT_EQ(ListFiles(temp.path(), "*.*"), std::vector<std::string>{"shown.txt"});
    EXPECT_EQ(ListSubfolders(temp.path()), std::vector<std::string>{});

    const Folder folder = Folder::Open(temp.path());
    EXPECT_TRUE(folder.status("secret.txt", false).hiddenAttribute);
    EXPECT_TRUE(folder.status("boot.txt", false).systemAttribute);
    EXPECT_FALSE(folder.status("shown.txt", false).hiddenAttribute);

    // With a default TreeScope the walk does not enter Private, so inside.txt is missing from the
    // files although it matches the pattern.
    const TreeListing tree = ListTree(temp.path(), "*.txt", TreeScope{});
    EXPECT_EQ(tree.files, std::vector<std::string>{"shown.txt"});
    // What the walk leaves out is reported with a reason: the system attribute counts as Special,
    // the hidden one as Hidden, for files and folders alike.
    const std::vector<LeftOutEntry> expected = {{"secret.txt", SkipReason::Hidden},
                                                {"boot.txt", SkipReason::Special},
                                                {"Private", SkipReason::Hidden}};
    // Each entry is looked up on its own, so the order in which the walk reports them does not
    // matter.
    for (const LeftOutEntry& entry : expected)
        EXPECT_NE(std::find(tree.leftOut.begin(), tree.leftOut.end(), entry), tree.leftOut.end()) << entry.path;
}

TEST(WindowsFiles, CaseOnlyRenameTakesTheNewSpelling)
{
    TempFolder temp;
    temp.write("report.txt", "content");
    temp.write("other.txt", "other");
    const Folder folder = Folder::Open(temp.path());
    // The volume ignores case: both spellings name the one file.
    EXPECT_EQ(folder.status("REPORT.TXT", false).inode, folder.status("report.txt", false).inode);

    // The new name already exists as far as the volume is concerned, but it is the same file. A
    // check that only asked whether the target exists would refuse this rename.
    ASSERT_TRUE(RenameNoReplace(folder, "report.txt", "Report.TXT"));
    // EntryNames sorts bytewise, so the capital R (0x52) comes before the small o (0x6F).
    EXPECT_EQ(EntryNames(temp.path()), (std::vector<std::string>{"Report.TXT", "other.txt"}));
    EXPECT_EQ(ReadAll(temp.file("Report.TXT")), "content");
    // Another file's name (in any case) is never taken over.
    EXPECT_FALSE(RenameNoReplace(folder, "Report.TXT", "OTHER.txt"));
    // The same collision one level lower: the folder's own rename names the reason, Exists, where
    // RenameNoReplace only says false.
    EXPECT_EQ(folder.renameNoReplace("Report.TXT", "other.txt").kind, SystemErrorKind::Exists);
    EXPECT_EQ(ReadAll(temp.file("other.txt")), "other");
    EXPECT_EQ(ReadAll(temp.file("Report.TXT")), "content");
}

TEST(WindowsFiles, PathsLongerThan300CharactersWork)
{
    TempFolder temp;
    std::string relative;
    // Six names of 50 letters, from a to f, joined by five slashes give 6 * 50 + 5 = 305
    // characters, so the path is long enough wherever the temporary folder lies. Each single name
    // stays well below the 255 characters a file system allows for one.
    for (int level = 0; level < 6; ++level)
        relative += (level ? "/" : "") + std::string(50, static_cast<char>('a' + level));
    const std::string deep = temp.file(relative);
    ASSERT_GT(deep.size() + 12, 300u);
    ASSERT_TRUE(CreateFolders(deep));
    EXPECT_TRUE(FolderExists(deep));

    const Folder folder = Folder::Open(deep);
    ASSERT_TRUE(folder.valid()) << SystemReason(folder.openError());
    File file = folder.createExclusive("deep-file.txt", 0644);
    ASSERT_TRUE(file.valid()) << SystemReason(file.lastError());
    // Mind the opposite senses: writeAll returns true on success, while the result of close is
    // true when there was an error.
    ASSERT_TRUE(file.writeAll("far down", 8));
    ASSERT_FALSE(file.close());
    EXPECT_GT(folder.pathOf("deep-file.txt").size(), 300u);
    // The 8 bytes of "far down" written above.
    EXPECT_EQ(folder.status("deep-file.txt", false).size, 8);
    EXPECT_EQ(ListFiles(deep, "*.txt"), std::vector<std::string>{"deep-file.txt"});
    ASSERT_TRUE(RenameNoReplace(folder, "deep-file.txt", "moved.txt"));
    EXPECT_EQ(ReadAll(JoinPath(deep, "moved.txt")), "far down");

    // The same tree through subfolders opened one by one, and by the walk.
    const Folder top = Folder::Open(temp.path());
    const Folder below = top.openSubfolder(relative);
    ASSERT_TRUE(below.valid()) << SystemReason(below.openError());
    EXPECT_EQ(below.status("moved.txt", false).size, 8);
    // The walk returns paths relative to its root and joined with forward slashes, here all six
    // levels and the file name.
    EXPECT_EQ(ListTree(temp.path(), "*.txt", TreeScope{}).files, std::vector<std::string>{relative + "/moved.txt"});
}

TEST(WindowsFiles, NamesBeyondTheBmpKeepTheirBytes)
{
    TempFolder temp;
    const std::string name = "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E clef.txt";   // U+1F600, U+1D11E
    const Folder folder = Folder::Open(temp.path());
    File file = folder.createExclusive(name, 0644);
    ASSERT_TRUE(file.valid()) << SystemReason(file.lastError());
    ASSERT_TRUE(file.writeAll("x", 1));
    ASSERT_FALSE(file.close());

    // Windows holds the name as UTF-16 with surrogate pairs...
    WIN32_FIND_DATAW found{};
    // The pattern can find only one file, as the folder holds nothing else. Asking the system
    // directly keeps the core's own conversion of names out of this check.
    const HANDLE search = ::FindFirstFileW(LongPath(temp.file("*.txt")).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    ::FindClose(search);
    const std::wstring wide = found.cFileName;
    // Counted in UTF-16 units: 2 for the first character, 1 space, 2 for the clef sign and 9 for "
    // clef.txt", 14 in all.
    ASSERT_EQ(wide.size(), 2u + 1 + 2 + 9);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800, and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xD83Du);
    EXPECT_EQ(static_cast<unsigned>(wide[1]), 0xDE00u);
    // ...and the core gets the same UTF-8 back, which opens the file again.
    const std::vector<FolderEntry> entries = folder.list();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
    EXPECT_TRUE(folder.openForReading(entries[0].name).valid());
    EXPECT_EQ(ListFiles(temp.path(), "*.txt"), std::vector<std::string>{name});
    // The new name differs from the old first character only in its last byte, U+1F601 instead of
    // U+1F600, so a conversion that lost bits would show here.
    ASSERT_TRUE(RenameNoReplace(folder, name, "\xF0\x9F\x98\x81.txt"));
    EXPECT_EQ(EntryNames(temp.path()), std::vector<std::string>{"\xF0\x9F\x98\x81.txt"});
}

TEST(WindowsFiles, ConversionKeepsLoneSurrogatesAndReplacesBrokenBytes)
{
    const std::wstring lone = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    // Windows allows unpaired surrogates in file names. If Narrow replaced them, the name handed
    // back to the system would be another one and the file could not be opened.
    EXPECT_EQ(Widen(Narrow(lone)), lone);
    EXPECT_EQ(Narrow(Widen("\xC3\xA4idin")), "\xC3\xA4idin");
    // The literal is split because the hex escape would otherwise take the b as a further digit.
    // The byte 0xFF never occurs in UTF-8 and becomes one U+FFFD, while its neighbours stay.
    EXPECT_EQ(Widen("a\xFF" "b"), (std::wstring{L'a', static_cast<wchar_t>(0xFFFD), L'b'}));
    // An overlong encoding of the slash. Each of the two bytes becomes its own U+FFFD, so no path
    // separator can appear out of broken bytes.
    EXPECT_EQ(Widen("\xC0\xAF"), (std::wstring{static_cast<wchar_t>(0xFFFD), static_cast<wchar_t>(0xFFFD)}));
    // Windows does not normalize paths that begin with \\?\, so LongPath has to do it first: the
    // single dot is dropped, b and the two dots after it cancel out, and slashes become
    // backslashes.
    EXPECT_EQ(LongPath("C:/a/./b/../c.txt"), L"\\\\?\\C:\\a\\c.txt");
    // For a network path the prefix with UNC takes the place of the two leading slashes.
    EXPECT_EQ(LongPath("//server/share/x"), L"\\\\?\\UNC\\server\\share\\x");
    EXPECT_EQ(CorePath(L"\\\\?\\C:\\a\\c.txt"), "C:/a/c.txt");
}

TEST(WindowsFiles, FileHeldWithoutDeleteSharingFailsByNameAndLosesNothing)
{
    TempFolder temp;
    const std::string path = temp.write("held.txt", "original");
    // Another program's handle that lets others read but not delete or rename.
    const HANDLE other = ::CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const Folder folder = Folder::Open(temp.path());

    // A rename needs delete access, which the other handle does not share. The error keeps the
    // system's own code beside the general kind, Busy.
    const SystemError rename = folder.renameNoReplace("held.txt", "moved.txt");
    EXPECT_EQ(rename.kind, SystemErrorKind::Busy);
    EXPECT_EQ(rename.code, ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(SystemReason(rename).empty());
    EXPECT_EQ(folder.remove("held.txt").kind, SystemErrorKind::Busy);
    EXPECT_FALSE(DeleteEntry(folder, "held.txt"));

    // A rewrite of its content fails as a whole and leaves the file as it was.
    {
        // Reading is still possible, since the other handle shares read access.
        File original = folder.openForReading("held.txt");
        ASSERT_TRUE(original.valid());
        const EntryStatus info = original.status();
        FileRewrite rewrite(folder, "held.txt", original, info, temp.makeFolder("backups"));
        // The test does not say which step has to fail. The first error is kept and the steps
        // after it are skipped, so commit is reached only when start and write went through.
        SystemError error = rewrite.start();
        if (!error)
            error = rewrite.write("replaced", 8);
        if (!error)
            error = rewrite.commit();
        EXPECT_TRUE(error) << "the rewrite went through a file held without delete sharing";
    }
    // Checked after the block, when the rewrite and its open file have been destroyed. Only the
    // untouched file and the backups folder made for the rewrite may remain.
    EXPECT_EQ(EntryNames(temp.path()), (std::vector<std::string>{"backups", "held.txt"}));
    EXPECT_TRUE(FindLeftoverTemporaries(temp.path()).empty());
    ::CloseHandle(other);
    EXPECT_EQ(ReadAll(path), "original");

    // Once the other handle is gone the same rename goes through.
    EXPECT_FALSE(folder.renameNoReplace("held.txt", "moved.txt"));
    EXPECT_EQ(ReadAll(temp.file("moved.txt")), "original");
}

TEST(WindowsFiles, RewriteBesideKeepsAttributesAndCreationTime)
{
    TempFolder temp;
    const std::string path = temp.write("target.txt", "old");
    AddAttributes(path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    FILETIME created{};
    {
        const HANDLE handle = ::CreateFileW(LongPath(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES, 0,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        // The third field is the day of the week, which SystemTimeToFileTime ignores; the day of
        // the month is the 3 after it.
        SYSTEMTIME when{2001, 2, 0, 3, 4, 5, 6, 0};
        ASSERT_TRUE(::SystemTimeToFileTime(&when, &created));
        ASSERT_TRUE(::SetFileTime(handle, &created, nullptr, nullptr));
        ::CloseHandle(handle);
    }
    // Where the file system keeps creation times (NTFS; not Wine on a Linux file
    // system) the rewrite must keep this one.
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(::GetFileAttributesExW(LongPath(path).c_str(), GetFileExInfoStandard, &before));
    // Setting the time can succeed without the file system storing it exactly, so it is read back.
    // The answer decides whether the last check of this test applies.
    const bool keepsCreationTimes = ::CompareFileTime(&before.ftCreationTime, &created) == 0;
    const Folder folder = Folder::Open(temp.path());
    {
        File original = folder.openForReading("target.txt");
        ASSERT_TRUE(original.valid());
        FileRewrite rewrite(folder, "target.txt", original, original.status(), temp.makeFolder("backups"));
        const SystemError started = rewrite.start();
        ASSERT_FALSE(started) << SystemReason(started);
        EXPECT_EQ(rewrite.way(), FileRewrite::Way::Beside);
        ASSERT_FALSE(rewrite.write("new content", 11));
        // The message carries the system's code as well, since commit can fail for reasons that
        // lie in the file system.
        const SystemError committed = rewrite.commit();
        ASSERT_FALSE(committed) << SystemReason(committed) << " (" << committed.code << ")";
    }
    EXPECT_EQ(EntryNames(temp.path()), (std::vector<std::string>{"backups", "target.txt"}));
    EXPECT_EQ(ReadAll(path), "new content");
    // Only the hidden bit is tested. Windows sets the archive bit itself on files that are
    // written, so finding it would prove little.
    EXPECT_NE(AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(LongPath(path).c_str(), GetFileExInfoStandard, &data));
    if (keepsCreationTimes)
        EXPECT_EQ(::CompareFileTime(&data.ftCreationTime, &created), 0);
}

TEST(WindowsFiles, FolderHandleKeepsNamesInsideItsFolder)
{
    TempFolder temp;
    temp.write("a.txt", "a");
    const Folder folder = Folder::Open(temp.path());
    // Ways for a name to leave the folder or mean something else: a path with a separator, an
    // alternate data stream after a colon, a path relative to the current folder of a drive, an
    // empty name, and the folder itself or its parent.
    for (const char* name : {"..\\a.txt", "sub\\a.txt", "a.txt:stream", "C:a.txt", "", ".", ".."}) {
        EXPECT_FALSE(IsBareEntryName(name)) << name;
        EXPECT_FALSE(folder.openForReading(name).valid()) << name;
        // The result is an error, so true means that the rename was refused.
        EXPECT_TRUE(folder.renameNoReplace("a.txt", name)) << name;
    }
    EXPECT_EQ(EntryNames(temp.path()), std::vector<std::string>{"a.txt"});
    // A proper name that does not exist is a different case from the refused ones: the status says
    // Missing and gives NotFound as its error.
    EXPECT_EQ(folder.status("missing.txt", false).kind, EntryKind::Missing);
    EXPECT_EQ(folder.status("missing.txt", false).error.kind, SystemErrorKind::NotFound);
    // Opening a file as a folder must not look like a missing folder.
    EXPECT_EQ(Folder::Open(temp.file("a.txt")).openError().kind, SystemErrorKind::NotAFolder);
}

}  // namespace
}  // namespace vantor
