// The user's folders on Windows: the roaming application data (%APPDATA%) and
// the documents folder, as the shell reports them (SHGetKnownFolderPath).
#include "platform/AppDataFolder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/Paths.h"
#include "platform/windows/WideText.h"

namespace vantor {

namespace {

// The folder's current path in the core's form ("C:/Users/x/AppData/Roaming"),
// empty when the shell has none.
std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
        result = CorePath(path);
    CoTaskMemFree(path);
    while (result.size() > 3 && result.back() == '/')
        result.pop_back();
    return result;
}

}  // namespace

// On Windows the two fields named for the XDG variables carry the shell's
// application-data and documents folders.
UserFolderSources UserFolderSources::FromEnvironment()
{
    return {HomeFolder(), KnownFolder(FOLDERID_RoamingAppData), KnownFolder(FOLDERID_Documents)};
}

std::string ApplicationDataFolder(const UserFolderSources& sources)
{
    if (!sources.xdgConfigHome.empty())
        return sources.xdgConfigHome;
    return sources.home.empty() ? std::string() : JoinPath(sources.home, "AppData/Roaming");
}

std::string DocumentsFolder(const UserFolderSources& sources)
{
    if (!sources.xdgDocumentsDir.empty())
        return sources.xdgDocumentsDir;
    return sources.home.empty() ? std::string() : JoinPath(sources.home, "Documents");
}

std::string DocumentsFolder()
{
    return DocumentsFolder(UserFolderSources::FromEnvironment());
}

std::string GetAppDataFolder(const UserFolderSources& sources)
{
    const std::string appData = ApplicationDataFolder(sources);
    // Without a folder for the settings nothing is created.
    if (appData.empty())
        return std::string();
    const std::string documents = DocumentsFolder(sources);
    if (!documents.empty())
        CreateFolders(JoinPath(documents, "Brenta/Poldaren/"));
    return appData;
}

std::string GetAppDataFolder()
{
    return GetAppDataFolder(UserFolderSources::FromEnvironment());
}

}  // namespace vantor
