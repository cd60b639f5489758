// What only the Windows platform layer has: the system's drive letters, the
// shell's application-data folder and the Recycle Bin. On other systems each
// test is counted as skipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "RecordingUserInterface.h"
#include "TempFolder.h"
#include "operations/RunBatch.h"
#include "platform/AppDataFolder.h"
#include "platform/Drives.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/Terminal.h"
#include "platform/Trash.h"
#include "undo/Undo.h"
#include "undo/UndoHistory.h"
#include "util/Errors.h"

#ifdef _WIN32
#include <windows.h>
#endif

using vantor::DriveTable;
using vantor::DriveType;
using vantor::Folder;
using vantor::testing::TempFolder;

#ifdef _WIN32
#define WINDOWS_ONLY()
#else
#define WINDOWS_ONLY() GTEST_SKIP() << "Windows only"
#endif

#ifdef _WIN32
namespace {

// A Windows path as the core writes it: "C:/Users/x".
std::string CoreForm(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 3 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A folder for one test on the volume of the Recycle Bin. Under Wine the bin
// is the Unix home's trash, outside drive C:, and Wine numbers a file's volume
// by the drive whose folder holds it: a file under C: and its item in the bin
// carry different serial numbers, one beside the trash ($XDG_DATA_HOME,
// reached through drive Z:) the same.
class FolderBesideTheBin {
public:
    FolderBesideTheBin()
    {
        using DosName = wchar_t* (*)(const char*);
        const auto dosName = reinterpret_cast<DosName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        const std::string data = EnvironmentText("XDG_DATA_HOME");
        if (dosName == nullptr || data.empty()) {
            path_ = temporary_.path();
            return;
        }
        wchar_t* dos = dosName(data.c_str());
        char narrow[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, dos, -1, narrow, sizeof narrow, nullptr, nullptr);
        HeapFree(GetProcessHeap(), 0, dos);
        path_ = CoreForm(narrow) + "/vantor-bin-test-" + std::to_string(GetCurrentProcessId());
        std::filesystem::create_directories(path_);
        own_ = true;
    }
    ~FolderBesideTheBin()
    {
        std::error_code ignored;
        if (own_)
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    TempFolder temporary_;
    std::string path_;
    bool own_ = false;
};

}  // namespace

namespace vantor::testing {

// A path of a test as Windows takes it.
std::wstring WidePath(const std::string& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size())) - 1));
    return wide;
}

}  // namespace vantor::testing
#endif

// Every letter the system lists, with the type GetDriveTypeW gives it; no other.
TEST(WindowsDrives, TheTableHoldsTheSystemsLettersAndTypes)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    const DriveTable table = DriveTable::System();
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('a' + i);
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
        SCOPED_TRACE(std::string(1, letter));
        if ((letters & (1u << i)) == 0) {
            EXPECT_EQ(table.typeOf(letter), DriveType::NoRootDir);
            EXPECT_EQ(table.rootOf(letter), "");
            EXPECT_FALSE(vantor::DriveUsable(letter, table));
            continue;
        }
        const UINT type = GetDriveTypeW(root);
        const DriveType expected = type == DRIVE_FIXED ? DriveType::Fixed
            : type == DRIVE_REMOVABLE                  ? DriveType::Removable
            : type == DRIVE_REMOTE                     ? DriveType::Remote
            : type == DRIVE_CDROM                      ? DriveType::CDRom
            : type == DRIVE_RAMDISK                    ? DriveType::RamDisk
            : type == DRIVE_NO_ROOT_DIR                ? DriveType::NoRootDir
                                                       : DriveType::Unknown;
        EXPECT_EQ(table.typeOf(letter), expected);
        EXPECT_EQ(table.typeOf(static_cast<char>(letter - 32)), expected);   // upper case alike
        EXPECT_EQ(table.rootOf(letter), std::string(1, static_cast<char>('A' + i)) + ":/");
    }
    EXPECT_EQ(table.drives().size(), static_cast<std::size_t>(__builtin_popcount(letters)));
    ASSERT_EQ(table.typeOf('c'), DriveType::Fixed);
    EXPECT_TRUE(vantor::DiskPresent('c', table));
    EXPECT_TRUE(vantor::DriveUsable('C', table));
    EXPECT_THROW(vantor::DiskPresent('1', table), vantor::ConvertError);
#endif
}

TEST(WindowsDrives, APathsDriveIsItsOwnLetter)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    const DriveTable table = DriveTable::System();
    char unused = 0;
    for (char letter = 'z'; letter > 'c' && unused == 0; --letter)
        if (table.typeOf(letter) == DriveType::NoRootDir)
            unused = letter;
    const std::string temporary = CoreForm(vantor::AbsolutePath(TempFolder().path()));
    const char temporaryDrive = static_cast<char>(temporary[0] | 0x20);
    struct Case {
        std::string path;
        char drive;
    };
    const Case cases[] = {
        {"C:/Windows", 'c'},
        {"c:\\windows\\system32", 'c'},
        {"\\\\?\\C:\\Windows", 'c'},
        {temporary, temporaryDrive},
        {"//server/share/folder", 'c'},                        // a share has no letter
        {std::string(1, unused ? unused : 'y') + ":/gone", 'c'},   // a letter without a drive
        {"relative/name", 'c'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.driveOf(c.path), c.drive) << c.path;
    // The folder a drive was last in comes back for it, and only while it is there.
    vantor::SetDriveCurrentFolder('C', "C:/Windows");
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), "C:/Windows");
    vantor::SetDriveCurrentFolder('c', "C:/no such folder here");
    EXPECT_EQ(vantor::DriveCurrentFolder('c', table), "C:/");
#endif
}

// The settings live under the roaming application data (%APPDATA%), the
// documents folder gets its "Brenta/Poldaren", and portable.ini beside the
// executable keeps them there.
TEST(WindowsAppData, SettingsLiveUnderTheRoamingApplicationData)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    const std::string appData = CoreForm(EnvironmentText("APPDATA"));
    ASSERT_FALSE(appData.empty()) << "%APPDATA% is not set";
    EXPECT_EQ(CoreForm(vantor::GetAppDataFolder()), appData);
    const std::string documents = vantor::DocumentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_TRUE(vantor::FolderExists(vantor::JoinPath(documents, "Brenta/Poldaren")));

    TempFolder executable;
    const vantor::SettingsLocation installed = vantor::ChooseSettingsLocation(executable.path(), false);
    EXPECT_FALSE(installed.portable);
    EXPECT_EQ(CoreForm(installed.folder), appData + "/Brenta/Vantor");
    const vantor::SettingsLocation made = vantor::ChooseSettingsLocation(executable.path(), true);
    EXPECT_EQ(made.folder, installed.folder);
    EXPECT_TRUE(vantor::FolderExists(made.folder));

    executable.write("portable.ini", "");
    const vantor::SettingsLocation portable = vantor::ChooseSettingsLocation(executable.path(), false);
    EXPECT_TRUE(portable.portable);
    EXPECT_EQ(portable.folder, vantor::WithTrailingSlash(executable.path()));
#endif
}

// A deleted file goes to the Recycle Bin, where its own item is found again by
// its identity and its record, and only that one, so that undo restores it.
TEST(WindowsRecycleBin, ADeletedFileIsFoundThereByItsIdentityAndRecord)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    TempFolder work;
    work.write("a.txt", "first");
    const Folder dir = Folder::Open(work.path());
    ASSERT_TRUE(dir.valid());
    const auto can = vantor::TrashFor(dir);
    ASSERT_TRUE(can.has_value()) << "no Recycle Bin for " << work.path();
    const std::string original = vantor::AbsolutePath(work.file("a.txt"));

    const vantor::EntryStatus first = dir.status("a.txt", false);
    vantor::TrashedFile firstTrashed;
    ASSERT_FALSE(vantor::MoveToTrash(dir, "a.txt", *can, firstTrashed));
    EXPECT_FALSE(dir.status("a.txt", false).exists());
    EXPECT_EQ(vantor::testing::ReadAll(firstTrashed.file), "first");
    EXPECT_TRUE(vantor::TrashInfoNames(firstTrashed.info, original));
    EXPECT_FALSE(vantor::TrashInfoNames(firstTrashed.info, vantor::AbsolutePath(work.file("b.txt"))));

    // A second file of the same name: each identity finds its own item.
    work.write("a.txt", "second");
    const vantor::EntryStatus second = dir.status("a.txt", false);
    vantor::TrashedFile secondTrashed;
    ASSERT_FALSE(vantor::MoveToTrash(dir, "a.txt", *can, secondTrashed));
    EXPECT_NE(secondTrashed.file, firstTrashed.file);
    const auto foundFirst = vantor::FindInTrash(*can, first.device, first.inode, original);
    const auto foundSecond = vantor::FindInTrash(*can, second.device, second.inode, original);
    ASSERT_TRUE(foundFirst.has_value());
    ASSERT_TRUE(foundSecond.has_value());
    EXPECT_EQ(foundFirst->file, firstTrashed.file);
    EXPECT_EQ(foundSecond->file, secondTrashed.file);
    // Another path's record does not name it.
    EXPECT_FALSE(vantor::FindInTrash(*can, first.device, first.inode, vantor::AbsolutePath(work.file("b.txt"))));

    // Put back without replacing: a file at the name stops it, then it goes back.
    const Folder bin = Folder::Open(vantor::ParentFolder(firstTrashed.file));
    ASSERT_TRUE(bin.valid());
    work.write("a.txt", "new");
    const std::string binName = firstTrashed.file.substr(firstTrashed.file.find_last_of("/\\") + 1);
    EXPECT_EQ(bin.moveNoReplace(binName, dir, "a.txt").kind, vantor::SystemErrorKind::Exists);
    EXPECT_EQ(vantor::testing::ReadAll(work.file("a.txt")), "new");
    ASSERT_FALSE(dir.remove("a.txt"));
    ASSERT_FALSE(bin.moveNoReplace(binName, dir, "a.txt"));
    EXPECT_EQ(vantor::testing::ReadAll(work.file("a.txt")), "first");
    // Tidy the bin: the second item and both records.
    (void)bin.remove(secondTrashed.file.substr(secondTrashed.file.find_last_of("/\\") + 1));
    for (const std::string& record : {firstTrashed.info, secondTrashed.info}) {
        const Folder info = Folder::Open(vantor::ParentFolder(record));
        (void)info.remove(record.substr(record.find_last_of("/\\") + 1));
    }
#endif
}

// Delete sends the files of a run to the Recycle Bin and its undo brings them
// back; a file made at a name since stays, and the deleted one stays in the bin.
// Both from a folder beside the bin and from the temporary folder: under Wine
// the one is reached through drive Z:, like the bin, the other lies in drive C:,
// whose files carry another volume serial number than their items in the bin.
TEST(WindowsRecycleBin, DeleteIsUndoneFromTheBinWithoutReplacing)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    const FolderBesideTheBin besideTheBin;
    const TempFolder temporary;
    for (const std::string& basePath : {besideTheBin.path(), temporary.path()}) {
        SCOPED_TRACE(basePath);
        const std::string listed = basePath + "/listed";
        const std::string history = basePath + "/history";
        std::filesystem::create_directories(listed);
        std::filesystem::create_directories(history);
        auto write = [&](const std::string& name, const std::string& text) {
            std::ofstream(listed + "/" + name, std::ios::binary) << text;
        };
        auto file = [&](const std::string& name) { return listed + "/" + name; };
        auto deleteRun = [&](const std::vector<std::string>& names) {
            vantor::RunRequest request;
            request.option = vantor::Option::DeleteFiles;
            request.folder = listed;
            request.label = "*.*";
            request.undoHistory = history;
            for (const std::string& name : names)
                request.items.push_back(vantor::RunItem{name, false});
            vantor::testing::RecordingObserver observer;
            const vantor::RunResult result = vantor::RunBatch(request, observer);
            EXPECT_FALSE(result.error);
        };
        auto undoNewest = [&]() {
            const auto runs = vantor::ListUndoableRuns(history);
            EXPECT_EQ(runs.size(), 1u);
            return runs.empty() ? vantor::UndoOutcome{} : vantor::UndoRun(history, runs.front().id);
        };
        write("a.txt", "one");
        write("b.txt", "two");
        const Folder dir = Folder::Open(listed);
        ASSERT_TRUE(vantor::TrashFor(dir).has_value());

        deleteRun({"a.txt", "b.txt"});
        EXPECT_FALSE(vantor::FileExists(file("a.txt")));
        EXPECT_FALSE(vantor::FileExists(file("b.txt")));
        const vantor::UndoOutcome back = undoNewest();
        EXPECT_EQ(back.undone, 2);
        EXPECT_TRUE(back.notUndone.empty());
        EXPECT_EQ(vantor::testing::ReadAll(file("a.txt")), "one");
        EXPECT_EQ(vantor::testing::ReadAll(file("b.txt")), "two");

        deleteRun({"a.txt"});
        write("a.txt", "new");
        const vantor::UndoOutcome blocked = undoNewest();
        EXPECT_EQ(blocked.undone, 0);
        ASSERT_EQ(blocked.notUndone.size(), 1u);
        EXPECT_EQ(blocked.notUndone[0].reason, vantor::NotUndoneReason::NameTaken);
        EXPECT_EQ(vantor::testing::ReadAll(file("a.txt")), "new");
        const vantor::EntryStatus now = dir.status("a.txt", false);
        EXPECT_FALSE(vantor::FindInTrash(*vantor::TrashFor(dir), now.device, now.inode,
                                         vantor::AbsolutePath(file("a.txt"))));
    }
#endif
}

// Windows's own bin records the original path of "$R…" in "$I…": version 1
// (Vista to 8) in 260 characters after a 24-byte header, version 2 (10 and
// later) after its length. The record names the file in any letter case, and
// no other file; a damaged or unknown record names none.
TEST(WindowsRecycleBin, ARecycleBinRecordNamesItsOriginalPath)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    TempFolder bin;
    const std::string original = vantor::AbsolutePath(bin.file("Folder/Report ä.txt"));
    std::wstring wide(original.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, original.c_str(), -1, wide.data(), static_cast<int>(wide.size())) - 1));
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    auto header = [](std::uint64_t version) {
        std::string bytes(24, '\0');
        const std::uint64_t size = 1234;
        std::memcpy(bytes.data(), &version, 8);
        std::memcpy(bytes.data() + 8, &size, 8);
        return bytes;
    };
    std::string version1 = header(1);
    std::wstring padded = wide;
    padded.resize(260, L'\0');
    version1.append(reinterpret_cast<const char*>(padded.data()), padded.size() * 2);
    std::string version2 = header(2);
    const std::uint32_t length = static_cast<std::uint32_t>(wide.size() + 1);
    version2.append(reinterpret_cast<const char*>(&length), 4);
    version2.append(reinterpret_cast<const char*>(wide.c_str()), length * 2);
    std::string version3 = version2;
    version3[0] = 3;

    const std::string first = bin.write("$IABC123.txt", version1);
    const std::string second = bin.write("$IDEF456.txt", version2);
    const std::string unknown = bin.write("$IGHI789.txt", version3);
    const std::string cut = bin.write("$IJKL000.txt", version2.substr(0, 20));
    std::string upper = original;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    for (const std::string& record : {first, second}) {
        EXPECT_TRUE(vantor::TrashInfoNames(record, original)) << record;
        EXPECT_TRUE(vantor::TrashInfoNames(record, upper)) << record;
        EXPECT_FALSE(vantor::TrashInfoNames(record, vantor::AbsolutePath(bin.file("Folder/Report.txt")))) << record;
    }
    EXPECT_FALSE(vantor::TrashInfoNames(unknown, original));
    EXPECT_FALSE(vantor::TrashInfoNames(cut, original));
    EXPECT_FALSE(vantor::TrashInfoNames(bin.file("$Inone.txt"), original));
#endif
}

// The settings file through the Windows calls: written and read back, a
// read-only file left as it is, a folder or a missing file read as defaults.
TEST(WindowsProfileFile, WritesReadsAndLeavesAReadOnlyFile)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    TempFolder folder;
    vantor::ProfileFile settings(folder.file("settings.ini"));
    EXPECT_EQ(settings.ReadString("MainForm", "Drive", "none"), "none");
    settings.WriteString("MainForm", "Drive", "c");
    settings.WriteString("MainForm", "Directory", "C:/Users/\xC3\xA4iti");
    EXPECT_EQ(vantor::testing::ReadAll(folder.file("settings.ini")),
              "[MainForm]\r\nDrive=c\r\nDirectory=C:/Users/\xC3\xA4iti\r\n");
    EXPECT_EQ(vantor::ProfileFile(folder.file("settings.ini")).ReadString("mainform", "DRIVE", ""), "c");

    const std::wstring wide = vantor::testing::WidePath(folder.file("settings.ini"));
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(settings.WriteString("MainForm", "Drive", "d"), vantor::ProfileWriteError);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(settings.ReadString("MainForm", "Drive", ""), "c");

    folder.makeFolder("folder.ini");
    EXPECT_EQ(vantor::ProfileFile(folder.file("folder.ini")).ReadString("MainForm", "Drive", "none"), "none");
    EXPECT_THROW(vantor::ProfileFile(folder.file("folder.ini")).WriteString("MainForm", "Drive", "d"),
                 vantor::ProfileWriteError);
#endif
}

// A standard stream is a terminal when it is a console, not a file; Ctrl+C is
// noted, not the end of the process. The console half needs a console.
TEST(WindowsTerminal, AFileIsNoTerminalAndCtrlCIsNoted)
{
    WINDOWS_ONLY();
#ifdef _WIN32
    TempFolder folder;
    const std::wstring path = vantor::testing::WidePath(folder.file("out.txt"));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    const bool fileIsTerminal = vantor::IsTerminal(vantor::StandardStream::Output);
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool consoleIsTerminal = false;
    if (console != INVALID_HANDLE_VALUE) {
        SetStdHandle(STD_OUTPUT_HANDLE, console);
        consoleIsTerminal = vantor::IsTerminal(vantor::StandardStream::Output);
    }
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    CloseHandle(file);
    EXPECT_FALSE(fileIsTerminal);
    if (console == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "no console to compare with";
    CloseHandle(console);
    EXPECT_TRUE(consoleIsTerminal);

    vantor::NoteInterrupts();
    EXPECT_FALSE(vantor::InterruptRequested());
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    for (int wait = 0; wait < 200 && !vantor::InterruptRequested(); ++wait)
        Sleep(10);
    EXPECT_TRUE(vantor::InterruptRequested());
#endif
}
