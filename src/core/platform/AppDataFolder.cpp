// Where the settings live: the one rule both programs follow, over the
// system's folders.
#include "platform/AppDataFolder.h"

#include "platform/Paths.h"

namespace vantor {

SettingsLocation ChooseSettingsLocation(const std::string& executableFolder, bool makeFolders)
{
    if (FileExists(JoinPath(executableFolder, "portable.ini")))
        return {WithTrailingSlash(executableFolder), true};
    const UserFolderSources sources = UserFolderSources::FromEnvironment();
    const std::string appData = makeFolders ? GetAppDataFolder(sources) : ApplicationDataFolder(sources);
    if (appData.empty())
        return {};
    SettingsLocation location{WithTrailingSlash(appData + "/Brenta/Vantor"), false};
    if (makeFolders)
        CreateFolders(location.folder);
    return location;
}

}  // namespace vantor
