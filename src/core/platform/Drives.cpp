// What the drive table offers beyond the system's own list: lookups by letter,
// the usability rule and the folder each drive was last in.
#include "platform/Drives.h"

#include "platform/Paths.h"

#include <map>

namespace vantor {

namespace {

char LowerLetter(char letter)
{
    return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter;
}

std::map<char, std::string>& RememberedFolders()
{
    static std::map<char, std::string> folders;
    return folders;
}

}  // namespace

DriveType DriveTable::typeOf(char letter) const
{
    letter = LowerLetter(letter);
    for (const Drive& drive : drives_) {
        if (drive.letter == letter)
            return drive.type;
    }
    return DriveType::NoRootDir;
}

std::string DriveTable::rootOf(char letter) const
{
    letter = LowerLetter(letter);
    for (const Drive& drive : drives_) {
        if (drive.letter == letter)
            return drive.root;
    }
    return std::string();
}

bool DriveUsable(char letter, const DriveTable& table)
{
    switch (table.typeOf(letter)) {
    case DriveType::Removable:
    case DriveType::CDRom:
        return DiskPresent(letter, table);
    case DriveType::Fixed:
    case DriveType::Remote:
    case DriveType::RamDisk:
        return true;
    case DriveType::Unknown:
    case DriveType::NoRootDir:
        break;
    }
    return false;
}

std::string DriveCurrentFolder(char letter, const DriveTable& table)
{
    letter = LowerLetter(letter);
    const std::string root = table.rootOf(letter);
    if (root.empty())
        return root;
    const auto found = RememberedFolders().find(letter);
    // A remembered folder that has gone, or now lies on another drive, gives way to the root.
    if (found != RememberedFolders().end() && FolderExists(found->second)
        && table.driveOf(found->second) == letter)
        return found->second;
    return root;
}

void SetDriveCurrentFolder(char letter, const std::string& folder)
{
    RememberedFolders()[LowerLetter(letter)] = folder;
}

}  // namespace vantor
