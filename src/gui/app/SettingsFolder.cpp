/*
 * ChooseSettingsFolder() or SetSettingsFolderForTesting() sets the folder and the portable mode
 * together, and the other functions only read them. Before either call the folder is empty and the
 * mode is not portable.
 */
#include "app/SettingsFolder.h"

#include "platform/AppDataFolder.h"
#include "platform/Paths.h"

namespace {
std::string settingsFolder;
bool portableMode = false;
}

const std::string& SettingsFolder()
{
    return settingsFolder;
}

void ChooseSettingsFolder()
{
    const vantor::SettingsLocation location = vantor::ChooseSettingsLocation(vantor::ExecutableFolder(), /*makeFolders=*/true);
    settingsFolder = location.folder;
    portableMode = location.portable;
}

bool PortableMode()
{
    return portableMode;
}

void SetSettingsFolderForTesting(const std::string& folder, bool portable)
{
    // An empty folder stays empty, which SettingsFilePath() takes as having no settings file.
    settingsFolder = folder.empty() ? folder : vantor::WithTrailingSlash(folder);
    portableMode = portable;
}

std::string SettingsFilePath()
{
    return settingsFolder.empty() ? std::string() : settingsFolder + "settings.ini";
}

std::string StartFolder()
{
    return vantor::FallbackFolder(portableMode);
}
