/*
 * Picks default folders: the executable's own, or a fallback that tries the home folder before the
 * current one.
 */
#include "platform/Paths.h"

namespace vantor {

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    // Without an executable path, the current folder stands in.
    if (path.empty())
        return WithTrailingSlash(CurrentFolder());
    return WithTrailingSlash(ParentFolder(path));
}

std::string FallbackFolder(bool portableMode)
{
    if (portableMode)
        return ExecutableFolder();
    const std::string home = HomeFolder();
    if (!home.empty() && FolderExists(home))
        return home;
    return CurrentFolder();
}

}  // namespace vantor
