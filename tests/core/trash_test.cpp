// Delete to the trash: where the trash is, what goes into it, and the records a
// file manager reads to list and restore trashed files.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "RecordingUserInterface.h"
#ifndef _WIN32
#include "SmallDisk.h"
#endif
#include "TempFolder.h"
#include "operations/NameOperations.h"
#include "operations/RunBatch.h"
#include "platform/Folder.h"
#include "platform/Trash.h"

using vantor::Folder;
using vantor::TrashCan;
using vantor::TrashedFile;
using vantor::testing::ReadAll;
using vantor::testing::RecordingObserver;
#ifndef _WIN32
using vantor::testing::SmallDisk;
#endif
using vantor::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Effective user id as text, because the per-user trash names are built from it: for uid 1000 the
// tests expect ".Trash-1000" and ".Trash/1000".
const std::string kUid = std::to_string(::geteuid());
#endif

// The home trash lives in a folder of the test's own ($XDG_DATA_HOME).
class TrashTest : public ::testing::Test {
protected:
    // Kept apart from the work folder, so the trash never lies inside the folder whose files are
    // being deleted.
    TempFolder data;
    TempFolder work;
    // Initialised from work.path(), so it must stay declared after work. Members are destroyed in
    // reverse order, so the folder handle goes before the folder it refers to.
    Folder dir = Folder::Open(work.path());
    RecordingObserver observer;

#ifndef _WIN32
    // Runs before each test, on a new fixture with a new data folder, so the variable has to be
    // set again each time. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        ASSERT_EQ(::setenv("XDG_DATA_HOME", data.path().c_str(), 1), 0);
    }
    // Runs after a failed or skipped body too, so the next test does not inherit a path into this
    // test's folder.
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
#endif

    std::string homeTrash() const { return data.path() + "/Trash"; }
};

}  // namespace

TEST(TrashInfoText, EncodesThePathAndGivesTheLocalDeletionTime)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    // Month, day and the time fields are all single digits, so the expected "2026-03-04T05:06:07"
    // also checks the zero padding.
    const std::time_t when = vantor::testing::LocalTimeOf(2026, 3, 4, 5, 6, 7);
    struct Case {
        const char* what;
        // An empty top stands for the home trash, whose records keep the absolute path. With a top
        // set, a path below it is recorded relative to it.
        std::string path, top, expectedPath;
    };
    // Escaping goes byte by byte and leaves slashes alone: a blank becomes %20, a percent sign
    // %25, and the two UTF-8 bytes C3 A4 become %C3%A4. For the volume,
    // "/media/stick/photos/x.jpg" loses "/media/stick/" and leaves "photos/x.jpg".
    const Case cases[] = {
        {"plain, home trash", "/home/u/a.txt", "", "/home/u/a.txt"},
        {"blank, percent and UTF-8", "/home/u/my 100% \xC3\xA4.txt", "", "/home/u/my%20100%25%20%C3%A4.txt"},
        {"reserved characters", "/d/a#b?c&d=e;f", "", "/d/a%23b%3Fc%26d%3De%3Bf"},
        {"volume trash: relative to the top", "/media/stick/photos/x.jpg", "/media/stick", "photos/x.jpg"},
        {"volume trash: a path elsewhere stays whole", "/other/x.jpg", "/media/stick", "/other/x.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vantor::TrashInfoText(c.path, c.top, when),
                  "[Trash Info]\nPath=" + c.expectedPath + "\nDeletionDate=2026-03-04T05:06:07\n")
            << c.what;
#endif
}

TEST_F(TrashTest, TheHomeTrashTakesFilesOfItsVolumeWithTheirRecords)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    const auto can = vantor::TrashFor(dir);
    // An empty top marks the home trash. The paths expected below hold only there, so any other
    // result skips the test instead of failing it.
    if (!can || !can->top.empty())
        GTEST_SKIP() << "the temporary folder is not on the home trash's volume here";
    EXPECT_EQ(can->files, homeTrash() + "/files");
    EXPECT_EQ(can->info, homeTrash() + "/info");

    // Two files of one name: the second gets a numbered name in the trash.
    work.write("a b.txt", "first");
    TrashedFile first;
    // A false result means success. The assertion is fatal because the paths filled into the last
    // argument are read further down.
    ASSERT_FALSE(vantor::MoveToTrash(dir, "a b.txt", *can, first));
    work.write("a b.txt", "second");
    TrashedFile second;
    ASSERT_FALSE(vantor::MoveToTrash(dir, "a b.txt", *can, second));

    EXPECT_FALSE(fs::exists(work.file("a b.txt")));
    EXPECT_EQ(first.file, can->files + "/a b.txt");
    // The number goes before the extension, so the trashed file keeps its type: "a b.txt" becomes
    // "a b.2.txt". Its record is that whole name plus ".trashinfo".
    EXPECT_EQ(second.file, can->files + "/a b.2.txt");
    EXPECT_EQ(ReadAll(first.file), "first");
    EXPECT_EQ(ReadAll(second.file), "second");
    EXPECT_EQ(second.info, can->info + "/a b.2.txt.trashinfo");
    const std::string record = ReadAll(second.info);
    // The deletion date is the time of the run, so the comparison stops before it. Path must give
    // the original name, "a b.txt" escaped, and not the numbered one. The temporary folder's own
    // path is expected unescaped.
    EXPECT_EQ(record.substr(0, record.find("DeletionDate=")),
              "[Trash Info]\nPath=" + work.path() + "/a%20b.txt\n");
    // The mask keeps just the nine permission bits, so the check is for mode 0700: other users can
    // neither list nor read what was deleted.
    EXPECT_EQ(fs::status(homeTrash()).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
}

// A link goes to the trash as the link; what it points to stays.
TEST_F(TrashTest, ALinkGoesAsTheLink)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    const auto can = vantor::TrashFor(dir);
    ASSERT_TRUE(can);
    work.write("target.txt", "kept");
    // The target is relative, so the link no longer resolves once it has moved into the trash.
    ASSERT_EQ(::symlink("target.txt", work.file("link.txt").c_str()), 0);
    TrashedFile trashed;
    ASSERT_FALSE(vantor::MoveToTrash(dir, "link.txt", *can, trashed));
    // symlink_status looks at the link itself. Plain status would follow it and never report a
    // link.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(trashed.file)));
    EXPECT_EQ(ReadAll(work.file("target.txt")), "kept");
#endif
}

// Another volume: the trash at its top, the shared ".Trash/$uid" only where
// ".Trash" is a real folder with the sticky bit, else ".Trash-$uid"; none when
// even that cannot be made.
TEST_F(TrashTest, AnotherVolumeGetsTheTrashAtItsTop)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and reach kUid as a namespace
        // constant. An ASSERT inside one returns from the lambda only, not from the test.
        void (*prepare)(const std::string& top);
        std::string expectedBase;   // relative to the top; empty: no trash
    };
    const Case cases[] = {
        {"nothing there yet", [](const std::string&) {}, ".Trash-" + kUid},
        {"a shared sticky .Trash",
         [](const std::string& top) {
             ASSERT_EQ(::mkdir((top + "/.Trash").c_str(), 01777), 0);
             // mkdir's mode is cut by the umask (022 would turn 01777 into 01755), so chmod sets
             // the exact mode.
             ASSERT_EQ(::chmod((top + "/.Trash").c_str(), 01777), 0);
         },
         ".Trash/" + kUid},
        {".Trash without the sticky bit is not used",
         [](const std::string& top) { ASSERT_EQ(::mkdir((top + "/.Trash").c_str(), 0777), 0); }, ".Trash-" + kUid},
        {".Trash as a link is not used",
         [](const std::string& top) {
             // The link's target is made with the sticky bit, so that being a link is what rules
             // it out.
             ASSERT_EQ(::mkdir((top + "/elsewhere").c_str(), 01777), 0);
             ASSERT_EQ(::symlink("elsewhere", (top + "/.Trash").c_str()), 0);
         },
         ".Trash-" + kUid},
        {"no trash can be made",
         [](const std::string& top) {
             // A plain file takes the name the trash folder would need, so the folder cannot be
             // made. If creat fails it gives -1, and close(-1) fails the assertion too.
             ASSERT_EQ(::close(::creat((top + "/.Trash-" + kUid).c_str(), 0600)), 0);
         },
         ""},
    };
    for (const Case& c : cases) {
        TempFolder base;
        const std::string top = base.makeFolder("stick");
        // Declared after base, so it is destroyed before the folder it is mounted on.
        SmallDisk disk(top, "size=1m");
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        // Must come after the mount: anything made earlier would lie hidden beneath the mounted
        // disk.
        c.prepare(top);
        base.write("stick/photos/x.jpg", "picture");
        // Opened one level below the mount point, so the top has to be found from a subfolder and
        // the recorded path becomes "photos/x.jpg".
        const Folder photos = Folder::Open(top + "/photos");
        const auto can = vantor::TrashFor(photos);
        if (c.expectedBase.empty()) {
            EXPECT_FALSE(can) << c.what;
            continue;
        }
        ASSERT_TRUE(can) << c.what;
        EXPECT_EQ(can->top, top) << c.what;
        EXPECT_EQ(can->files, top + "/" + c.expectedBase + "/files") << c.what;
        TrashedFile trashed;
        ASSERT_FALSE(vantor::MoveToTrash(photos, "x.jpg", *can, trashed)) << c.what;
        EXPECT_EQ(ReadAll(trashed.file), "picture") << c.what;
        const std::string record = ReadAll(trashed.info);
        // Relative to the volume's top, so the record stays right when the volume is mounted
        // somewhere else.
        EXPECT_EQ(record.substr(0, record.find("DeletionDate=")), "[Trash Info]\nPath=photos/x.jpg\n") << c.what;
    }
#endif
}

// The run: Delete Selected Files sends each file to the trash and records where;
// a volume without a trash is named in the question, and its files are deleted
// for good only after Yes.
TEST_F(TrashTest, DeleteSelectedFilesUsesTheTrashOrSaysItCannot)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    work.write("a.txt", "a");
    vantor::RunRequest request;
    request.option = vantor::Option::DeleteFiles;
    request.folder = work.path();
    request.label = "*.*";
    request.items = {{"a.txt", false}};
    const vantor::RunResult result = vantor::RunBatch(request, observer);
    ASSERT_EQ(result.changes.size(), 1u);
    // std::get throws if the change is of another kind, which fails the test.
    const auto& deleted = std::get<vantor::Deleted>(result.changes[0]);
    EXPECT_EQ(deleted.name, "a.txt");
    EXPECT_EQ(ReadAll(deleted.trashedAs), "a");
    EXPECT_TRUE(fs::exists(deleted.trashInfo));
    EXPECT_EQ(observer.questions, std::vector<std::string>{"Delete all Selected Files?"});

    TempFolder base;
    const std::string top = base.makeFolder("stick");
    SmallDisk disk(top, "size=1m");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    base.write("stick/.Trash-" + kUid, "a file where the trash would go");
    base.write("stick/b.txt", "b");
    request.folder = top;
    request.items = {{"b.txt", false}};
    // A fresh observer, so its questions are those of the second run alone.
    RecordingObserver noTrash;
    const vantor::RunResult forGood = vantor::RunBatch(request, noTrash);
    EXPECT_EQ(noTrash.questions, std::vector<std::string>{
        "Delete all Selected Files?\n\nThis folder has no trash: the files will be deleted for good."});
    ASSERT_EQ(forGood.changes.size(), 1u);
    // Empty trash paths in the change tell a deletion for good from a move to the trash.
    EXPECT_EQ(std::get<vantor::Deleted>(forGood.changes[0]), (vantor::Deleted{"b.txt", {}, {}}));
    EXPECT_FALSE(fs::exists(top + "/b.txt"));
#endif
}

// A read-only file is refused, as a deletion without a trash refuses it: it goes
// neither to the trash nor away.
TEST_F(TrashTest, AReadOnlyFileStays)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the freedesktop.org trash kept by the program itself (the Recycle Bin: windows_platform_test)";
#else
    const auto can = vantor::TrashFor(dir);
    ASSERT_TRUE(can);
    const std::string path = work.write("ro.txt", "keep");
    // On POSIX, removing or renaming a file depends on the folder's permissions, not the file's,
    // so mode 0444 would not stop the move by itself. The refusal has to come from DeleteItem.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(vantor::DeleteItem(dir, "ro.txt", &*can, observer), std::nullopt);
    EXPECT_EQ(observer.failures, std::vector<std::string>{"No success: ro.txt"});
    EXPECT_EQ(ReadAll(path), "keep");
    // fs::is_empty throws for a missing folder, so the trash's files folder must exist by now,
    // though nothing went into it.
    EXPECT_TRUE(fs::is_empty(can->files));
#endif
}
