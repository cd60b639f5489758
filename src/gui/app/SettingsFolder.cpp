#include "app/SettingsFolder.h"

#include "platform/Paths.h"
#include "util/AppDataFolder.h"

namespace {
std::string settingsFolder;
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
        return;
    }
    const std::string appData = vantor::GetAppDataFolder();
    if (appData.empty()) {
        settingsFolder.clear();
        return;
    }
    settingsFolder = vantor::WithTrailingSlash(appData + "/Brenta/Vantor");
    vantor::CreateFolders(settingsFolder);
}

void SetSettingsFolderForTesting(const std::string& folder)
{
    settingsFolder = folder.empty() ? folder : vantor::WithTrailingSlash(folder);
}

std::string SettingsFilePath()
{
    return settingsFolder.empty() ? std::string() : settingsFolder + "settings.ini";
}
