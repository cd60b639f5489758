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
    const std::string executableFolder = vantor::ExecutableFolder();
    if (vantor::FileExists(vantor::JoinPath(executableFolder, "portable.ini"))) {
        settingsFolder = vantor::WithTrailingSlash(executableFolder);
        portableMode = true;
        return;
    }
    portableMode = false;
    const std::string appData = vantor::GetAppDataFolder();
    if (appData.empty()) {
        settingsFolder.clear();
        return;
    }
    settingsFolder = vantor::WithTrailingSlash(appData + "/Brenta/Vantor");
    vantor::CreateFolders(settingsFolder);
}

bool PortableMode()
{
    return portableMode;
}

void SetSettingsFolderForTesting(const std::string& folder, bool portable)
{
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
