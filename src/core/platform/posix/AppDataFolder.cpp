// The user's folders on Linux, by the XDG base-directory and user-dirs rules.
#include "platform/AppDataFolder.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <fstream>

namespace vantor {

namespace {

// An unset variable and an empty one look the same to callers; the null test is needed because a
// std::string cannot be built from a null pointer.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps "/" itself intact, while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The XDG base-directory rules accept absolute paths only.
bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::string ConfigFolder(const UserFolderSources& sources)
{
    // A relative XDG_CONFIG_HOME is treated as if it were not set.
    if (IsAbsolute(sources.xdgConfigHome))
        return WithoutTrailingSlash(sources.xdgConfigHome);
    if (sources.home.empty())
        return std::string();
    return JoinPath(sources.home, ".config");
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: "$HOME/path" or "/absolute/path", in quotes.
std::string DocumentsFromUserDirs(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string line;
    // A file that cannot be opened ends the loop at once and gives the empty string, which sends
    // DocumentsFolder to its default.
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::string prefix = "XDG_DOCUMENTS_DIR=";
        if (line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(start + prefix.size());
        // Trailing blanks and a carriage return must go first, or the closing quote would not be
        // the last character.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The slash in the prefix keeps "$HOMEWORK" from matching. Dropping the 5 characters of
        // "$HOME" turns "$HOME/Docs" with home "/home/u" into "/home/u/Docs".
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            return home.empty() ? std::string() : WithoutTrailingSlash(home + value.substr(5));
        if (IsAbsolute(value))
            return WithoutTrailingSlash(value);
        // The first matching line settles the result; a relative value is not skipped in favour of
        // a later line.
        return std::string();
    }
    return std::string();
}

}  // namespace

UserFolderSources UserFolderSources::FromEnvironment()
{
    return {HomeFolder(), Environment("XDG_CONFIG_HOME"), Environment("XDG_DOCUMENTS_DIR")};
}

// The environment value wins over user-dirs.dirs, which wins over "Documents" in the home folder.
std::string DocumentsFolder(const UserFolderSources& sources)
{
    if (sources.home.empty())
        return std::string();
    if (IsAbsolute(sources.xdgDocumentsDir))
        return WithoutTrailingSlash(sources.xdgDocumentsDir);
    const std::string config = ConfigFolder(sources);
    if (!config.empty()) {
        const std::string fromFile = DocumentsFromUserDirs(JoinPath(config, "user-dirs.dirs"), sources.home);
        if (!fromFile.empty())
            return fromFile;
    }
    return JoinPath(sources.home, "Documents");
}

std::string DocumentsFolder()
{
    return DocumentsFolder(UserFolderSources::FromEnvironment());
}

std::string ApplicationDataFolder(const UserFolderSources& sources)
{
    // Without a home folder the result is empty even if XDG_CONFIG_HOME is absolute.
    return sources.home.empty() ? std::string() : ConfigFolder(sources);
}

std::string GetAppDataFolder(const UserFolderSources& sources)
{
    // Without a home folder nothing is created, so nothing lands at the file-system root.
    if (sources.home.empty())
        return std::string();
    const std::string documents = DocumentsFolder(sources);
    if (!documents.empty())
        CreateFolders(JoinPath(documents, "Brenta/Poldaren/"));
    // The folders created above lie under the documents folder, but the path returned is the
    // configuration folder.
    return ConfigFolder(sources);
}

std::string GetAppDataFolder()
{
    return GetAppDataFolder(UserFolderSources::FromEnvironment());
}

}  // namespace vantor
