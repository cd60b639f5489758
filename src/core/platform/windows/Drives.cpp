// Drive letters on Windows: the system's own (GetLogicalDriveStringsW), their
// types from GetDriveTypeW and their media from GetDiskFreeSpaceExW, asked with
// the critical-error dialog off so that an empty drive never asks for a disk.
#include "platform/Drives.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "platform/windows/WideText.h"
#include "util/Errors.h"

namespace vantor {

namespace {

char LowerLetter(char letter)
{
    return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter;
}

DriveType TypeOf(UINT type)
{
    switch (type) {
    case DRIVE_NO_ROOT_DIR: return DriveType::NoRootDir;
    case DRIVE_REMOVABLE: return DriveType::Removable;
    case DRIVE_FIXED: return DriveType::Fixed;
    case DRIVE_REMOTE: return DriveType::Remote;
    case DRIVE_CDROM: return DriveType::CDRom;
    case DRIVE_RAMDISK: return DriveType::RamDisk;
    default: return DriveType::Unknown;
    }
}

// No "insert a disk" dialog for the calls of this scope.
class NoCriticalErrorDialog {
public:
    NoCriticalErrorDialog() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
    ~NoCriticalErrorDialog() { SetThreadErrorMode(previous_, nullptr); }
    NoCriticalErrorDialog(const NoCriticalErrorDialog&) = delete;
    NoCriticalErrorDialog& operator=(const NoCriticalErrorDialog&) = delete;

private:
    DWORD previous_ = 0;
};

// The volume label of a fixed or RAM drive; other drives are not asked (a
// network drive may take long, an empty one has none).
std::string VolumeLabel(const std::wstring& root, DriveType type)
{
    if (type != DriveType::Fixed && type != DriveType::RamDisk)
        return {};
    wchar_t label[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return Narrow(label);
}

// The drive letter a path names: "C:/x", "c:\x", "\\?\C:\x"; 0 for none.
char LetterOfPath(const std::string& path)
{
    std::size_t at = 0;
    if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("//?/", 0) == 0)
        at = 4;
    if (path.size() < at + 2 || path[at + 1] != ':')
        return 0;
    const char letter = LowerLetter(path[at]);
    return letter >= 'a' && letter <= 'z' ? letter : 0;
}

}  // namespace

DriveTable DriveTable::System()
{
    DriveTable table;
    wchar_t buffer[512] = {};
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buffer) - 1), buffer);
    if (length == 0 || length >= std::size(buffer))
        return table;
    NoCriticalErrorDialog quiet;
    for (const wchar_t* root = buffer; *root != L'\0'; root += wcslen(root) + 1) {
        const wchar_t letter = root[0];
        if (!((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z')) || root[1] != L':')
            continue;
        const std::wstring wideRoot{letter, L':', L'\\'};
        Drive drive;
        drive.letter = LowerLetter(static_cast<char>(letter));
        drive.root = std::string{static_cast<char>(letter >= L'a' ? letter - 32 : letter), ':', '/'};
        drive.type = TypeOf(GetDriveTypeW(wideRoot.c_str()));
        drive.volumeName = VolumeLabel(wideRoot, drive.type);
        table.drives_.push_back(std::move(drive));
    }
    return table;
}

// The path's own letter when the table lists it; else 'c' (a share, a
// relative path, a letter that is gone).
char DriveTable::driveOf(const std::string& path) const
{
    const char letter = LetterOfPath(path);
    for (const Drive& drive : drives_) {
        if (letter != 0 && drive.letter == letter)
            return letter;
    }
    return 'c';
}

bool DiskPresent(char letter, const DriveTable& table)
{
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    if (upper < 'A' || upper > 'Z')
        throw ConvertError::notADriveLetter();
    const std::string root = table.rootOf(upper);
    if (root.empty())
        return false;
    NoCriticalErrorDialog quiet;
    ULARGE_INTEGER total{};
    const std::wstring wideRoot{static_cast<wchar_t>(upper), L':', L'\\'};
    return GetDiskFreeSpaceExW(wideRoot.c_str(), nullptr, &total, nullptr) != 0 && total.QuadPart > 0;
}

}  // namespace vantor
