/*
 * Checks how a Linux mount table turns into lettered drives and what is then answered about each
 * letter. One test parses mount table text into entries; most others write the entries by hand,
 * let DriveTable::FromMounts choose and letter them, and question the table or the functions that
 * take it. Drive types that depend on the removable flag are read from a fake sysfs tree, so they
 * do not vary with the machine. Remembered current folders belong to the process and not to a
 * table, so their test sets a letter before reading it. On Windows each test skips itself.
 */
#include "platform/Drives.h"

#include "util/Errors.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using vantor::DriveTable;
using vantor::DriveType;
#ifndef _WIN32
using vantor::MountEntry;
#endif
using vantor::testing::TempFolder;

// The number of optional fields before the lone dash varies (none, one or two here), so the type
// and source must be found from the dash and not by a fixed column.
TEST(ParseMountInfoTest, TakesMountPointTypeAndSourceAndUnescapes)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    // The table writes special characters as a backslash and three octal digits: 040 is a blank,
    // 011 a tab and 134 the backslash itself. The doubled backslashes are C++ spelling for single
    // ones.
    const std::string text =
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "27 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
        "40 27 8:17 / /media/u/MY\\040STICK rw,nosuid shared:7 master:3 - vfat /dev/sdb1 rw,uid=1000\n"
        "41 27 8:18 / /mnt/a\\011b\\134c rw - ext4 /dev/with\\040blank rw\n"
        "garbage line without separator\n"
        "42 27 0:50 / /mnt/short rw -\n"
        "\n";
    const auto mounts = vantor::ParseMountInfo(text);
    // Seven lines give four mounts. The line without a separator, the one with nothing after its
    // dash and the empty one are dropped without an error. The count is asserted first because the
    // checks below index the result.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/proc");
    EXPECT_EQ(mounts[0].fsType, "proc");
    EXPECT_EQ(mounts[1].mountPoint, "/");
    EXPECT_EQ(mounts[1].fsType, "ext4");
    EXPECT_EQ(mounts[1].source, "/dev/vda1");
    EXPECT_EQ(mounts[2].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(mounts[2].fsType, "vfat");
    EXPECT_EQ(mounts[2].source, "/dev/sdb1");
    EXPECT_EQ(mounts[3].mountPoint, "/mnt/a\tb\\c");
    EXPECT_EQ(mounts[3].source, "/dev/with blank");
#endif
}

#ifndef _WIN32
// A fake /sys/class/block: sda fixed, sdb removable (partitions found by name),
// mmcblk0 removable (partition found through its link, as sysfs lays it out).
class FakeSysfs {
public:
    // Partitions of sda and sdb have no entry here, so /dev/sdb1 has to lead to sdb by its name.
    // Cutting the digits off mmcblk0p1 would leave mmcblk0p, which does not exist, so that one
    // needs the link.
    FakeSysfs()
    {
        temp_.write("block/sda/removable", "0\n");
        temp_.write("block/sdb/removable", "1\n");
        temp_.write("devices/mmcblk0/removable", "1\n");
        temp_.makeFolder("devices/mmcblk0/mmcblk0p1");
        // The link's destination is relative to the block folder that holds it. It leads to
        // devices/mmcblk0/mmcblk0p1, and the removable flag lies one folder above that.
        symlink("../devices/mmcblk0/mmcblk0p1", temp_.file("block/mmcblk0p1").c_str());
    }
    std::string root() const { return temp_.file("block"); }

private:
    TempFolder temp_;
};

// The order is deliberately not that of the mount points. Of the 14 entries 10 get a letter:
// /home, /boot, /proc and the autofs mount are left out. /mnt/backup is on the same disk and of
// the same type as /home, so the mount point makes the difference there.
std::vector<MountEntry> SampleMounts()
{
    return {
        {"/", "ext4", "/dev/sda2"},
        {"/home", "ext4", "/dev/sda3"},
        {"/boot", "ext4", "/dev/sda1"},
        {"/proc", "proc", "proc"},
        {"/run/media/u/CARD", "exfat", "/dev/mmcblk0p1"},
        {"/media/u/STICK", "vfat", "/dev/sdb1"},
        {"/media/u/DVD", "iso9660", "/dev/sr0"},
        {"/mnt/share", "nfs4", "server:/export"},
        {"/mnt/ram", "tmpfs", "tmpfs"},
        {"/mnt/disc", "udf", "/dev/sr1"},
        {"/mnt/backup", "ext4", "/dev/sda4"},
        {"/mnt/auto", "autofs", "systemd-1"},
        {"/mnt/ssh", "fuse.sshfs", "u@host:/"},
        {"/media/u/STICK2", "vfat", "/dev/sdb"},
    };
}

#endif

TEST(DriveTableTest, LettersFollowTheOrderOfMountPoints)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    FakeSysfs sysfs;
    const DriveTable table = DriveTable::FromMounts(SampleMounts(), sysfs.root());

    struct Expected {
        char letter;
        const char* root;
        const char* volume;
        DriveType type;
    };
    // Letters start at c for the root and follow the sorted mount points, and the volume name is
    // the last part of the path. The file system decides optical, RAM and remote drives; the
    // disk's removable flag separates STICK and CARD from the fixed ones.
    const Expected expected[] = {
        {'c', "/", "/", DriveType::Fixed},
        {'d', "/media/u/DVD", "DVD", DriveType::CDRom},
        {'e', "/media/u/STICK", "STICK", DriveType::Removable},
        {'f', "/media/u/STICK2", "STICK2", DriveType::Removable},
        {'g', "/mnt/backup", "backup", DriveType::Fixed},
        {'h', "/mnt/disc", "disc", DriveType::CDRom},
        {'i', "/mnt/ram", "ram", DriveType::RamDisk},
        {'j', "/mnt/share", "share", DriveType::Remote},
        {'k', "/mnt/ssh", "ssh", DriveType::Remote},
        {'l', "/run/media/u/CARD", "CARD", DriveType::Removable},
    };
    // The loop indexes the drives by the expected rows, so a shorter table must end the test here.
    ASSERT_EQ(table.drives().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const vantor::Drive& drive = table.drives()[i];
        EXPECT_EQ(drive.letter, expected[i].letter) << i;
        EXPECT_EQ(drive.root, expected[i].root) << i;
        EXPECT_EQ(drive.volumeName, expected[i].volume) << i;
        EXPECT_EQ(drive.type, expected[i].type) << drive.root;
        EXPECT_EQ(table.typeOf(drive.letter), expected[i].type) << drive.root;
        EXPECT_EQ(table.rootOf(drive.letter), expected[i].root);
        // In ASCII a capital is 32 below its small letter: 'c' is 99 and 'C' is 67.
        EXPECT_EQ(table.typeOf(static_cast<char>(drive.letter - 32)), expected[i].type) << "upper case letter";
    }
    // The last drive is 'l', so 'm' is the first free letter. The table answers free letters and
    // characters that are no letter with NoRootDir, not with an exception.
    EXPECT_EQ(table.typeOf('m'), DriveType::NoRootDir);
    EXPECT_EQ(table.rootOf('m'), "");
    EXPECT_EQ(table.typeOf('1'), DriveType::NoRootDir);
#endif
}

TEST(DriveTableTest, TheLastMountOnAPointWinsAndNoRootMountStillGivesC)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    // The nfs share is mounted over its autofs point. Taking the first entry would leave no drive
    // there, as autofs gets no letter, and the table would hold only the root.
    const DriveTable table = DriveTable::FromMounts({
        {"/mnt/x", "autofs", "systemd-1"},
        {"/mnt/x", "nfs", "srv:/x"},
    });
    ASSERT_EQ(table.drives().size(), 2u);
    EXPECT_EQ(table.drives()[0].letter, 'c');
    // No entry names the root, so 'c' is added for it as a fixed drive, and the share gets 'd'.
    EXPECT_EQ(table.typeOf('c'), DriveType::Fixed);
    EXPECT_EQ(table.typeOf('d'), DriveType::Remote);
#endif
}

TEST(DriveTableTest, DriveOfTakesTheLongestRootOnAFolderBoundary)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    // No sysfs root is given, so the types could depend on the machine. Only letters are compared
    // here.
    const DriveTable table = DriveTable::FromMounts({
        {"/", "ext4", "/dev/sda1"},
        {"/media/usb", "vfat", "/dev/sdb1"},
        {"/media/usb/inner", "vfat", "/dev/sdc1"},
    });
    // A root matches only whole folder names: /media/usb2 begins with the text of /media/usb but
    // lies on 'c'. For /media/usb/inner/x all three roots match and the longest wins. A relative
    // path falls to 'c'.
    const std::pair<const char*, char> cases[] = {
        {"/", 'c'},
        {"/home/u", 'c'},
        {"/media", 'c'},
        {"/media/usb", 'd'},
        {"/media/usb/", 'd'},
        {"/media/usb/docs", 'd'},
        {"/media/usb2", 'c'},
        {"/media/usb/inner/x", 'e'},
        {"relative", 'c'},
    };
    for (const auto& [path, letter] : cases)
        EXPECT_EQ(table.driveOf(path), letter) << path;
#endif
}

TEST(DiskPresentTest, RejectsCharactersThatAreNoLetter)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    const DriveTable table = DriveTable::FromMounts({{"/", "ext4", "/dev/sda1"}});
    // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII, so a range check that is off
    // by one at either end is caught.
    for (char c : {'1', '?', ':', '@', '[', ' '}) {
        try {
            vantor::DiskPresent(c, table);
            // ADD_FAILURE lets the loop go on to the remaining characters, where FAIL would end
            // the test.
            ADD_FAILURE() << "no error for '" << c << "'";
        } catch (const vantor::ConvertError& error) {
            EXPECT_STREQ(error.what(), "Not a valid drive letter");
        }
    }
#endif
}

TEST(DiskPresentTest, AsksTheRootsSize)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    const DriveTable table = DriveTable::FromMounts({
        {"/", "ext4", "/dev/sda1"},
        {"/media/vantor-test-absent-volume", "vfat", "/dev/sdb1"},
    });
    // An entry in the table is not enough: the root's size is asked from the real file system, so
    // 'd' is absent though the table lists it. A free letter such as 'q' gives false, while a
    // character that is no letter throws.
    EXPECT_TRUE(vantor::DiskPresent('c', table));
    EXPECT_TRUE(vantor::DiskPresent('C', table));
    EXPECT_FALSE(vantor::DiskPresent('d', table));   // nothing mounted there after all
    EXPECT_FALSE(vantor::DiskPresent('q', table));   // no such drive
#endif
}

TEST(DriveUsableTest, AnswersByDriveType)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    FakeSysfs sysfs;
    // The root is a removable disk here, so a removable drive with a medium can be shown;
    // every other root is a path that does not exist, like a drive without a medium.
    const DriveTable table = DriveTable::FromMounts({
        {"/", "ext4", "/dev/sdb1"},
        {"/media/vantor-absent/fixed", "ext4", "/dev/sda5"},
        {"/media/vantor-absent/nfs", "nfs", "srv:/x"},
        {"/media/vantor-absent/ram", "ramfs", "ramfs"},
        {"/media/vantor-absent/stick", "vfat", "/dev/sdb2"},
        {"/media/vantor-absent/cd", "iso9660", "/dev/sr0"},
    }, sysfs.root());
    // The row for 'c' below means something only if the root counts as removable. It does so
    // through sdb, whose flag is 1 in the fake tree.
    ASSERT_EQ(table.typeOf('c'), DriveType::Removable);

    // The letters follow the sorted mount points, not the list above: cd is 'd', fixed 'e', nfs
    // 'f', ram 'g' and stick 'h'. The roots of 'e', 'f' and 'g' do not exist either, so their true
    // answers come from the type alone.
    const std::pair<char, bool> cases[] = {
        {'c', true},    // removable with a medium
        {'d', false},   // optical without a disc
        {'e', true},    // fixed: answered without touching the drive
        {'f', true},    // remote
        {'g', true},    // RAM disk
        {'h', false},   // removable without a medium
        {'i', false},   // no such drive
        {'z', false},
        {'1', false},   // not a letter: no drive, no error
        {'*', false},
    };
    for (const auto& [letter, usable] : cases)
        EXPECT_EQ(vantor::DriveUsable(letter, table), usable) << letter;
#endif
}

TEST(DriveUsableTest, TheSystemsRootDriveIsUsable)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    // This is the machine's own table, so only what holds on any system is checked: 'c' comes
    // first, is the root and can be used.
    const DriveTable table = DriveTable::System();
    ASSERT_FALSE(table.drives().empty());
    EXPECT_EQ(table.drives().front().letter, 'c');
    EXPECT_EQ(table.rootOf('c'), "/");
    EXPECT_TRUE(vantor::DriveUsable('c', table));
#endif
}

TEST(DriveCurrentFolderTest, RemembersOneFolderPerLetter)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the Linux mount table and sysfs (the Windows drives: windows_platform_test)";
#else
    TempFolder temp;
    const DriveTable table = DriveTable::FromMounts({
        {"/", "ext4", "/dev/sda1"},
        {"/media/vantor-absent/stick", "vfat", "/dev/sdb1"},
    });
    // The memory lasts as long as the process: each letter is set here first, to
    // a folder that has gone, which gives way to the drive's root.
    vantor::SetDriveCurrentFolder('c', temp.file("gone"));
    vantor::SetDriveCurrentFolder('d', temp.file("gone"));
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), "/");
    EXPECT_EQ(vantor::DriveCurrentFolder('d', table), "/media/vantor-absent/stick");
    EXPECT_EQ(vantor::DriveCurrentFolder('e', table), "");   // no such drive

    const std::string sub = temp.makeFolder("sub");
    // Set with a capital and read with a small letter: both cases share one memory.
    vantor::SetDriveCurrentFolder('C', sub);
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), sub);
    EXPECT_EQ(vantor::DriveCurrentFolder('d', table), "/media/vantor-absent/stick");

    // A folder that lies on another drive gives way to the drive's root; the other
    // letter keeps its own folder.
    vantor::SetDriveCurrentFolder('d', sub);
    // The folder exists, but the longest root that holds it is "/", so it belongs to 'c' and
    // cannot serve 'd'.
    EXPECT_EQ(vantor::DriveCurrentFolder('d', table), "/media/vantor-absent/stick");
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), sub);

    // A folder that has gone since it was remembered gives way to the root.
    TempFolder later;
    const std::string vanishing = later.makeFolder("vanishing");
    vantor::SetDriveCurrentFolder('c', vanishing);
    // This check shows that the folder was accepted, so the root returned after the removal comes
    // from its absence and not from a refusal when it was set.
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), vanishing);
    std::filesystem::remove(vanishing);
    // The folder is checked at each reading and not only when it is set, so callers get a usable
    // answer after a removal.
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), "/");
#endif
}

}  // namespace
