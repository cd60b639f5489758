#pragma once
// Paths and folders by name, and the process's current folder.
#include <string>

namespace vantor {

// Full path of the running executable (/proc/self/exe).
std::string ExecutablePath();
// Folder of the running executable, ending in "/".
std::string ExecutableFolder();

// folder + "/" + name without doubling the separator (root "/" + "a" gives "/a").
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder with exactly one trailing "/" (root stays "/").
std::string WithTrailingSlash(const std::string& folder);
// The parent of a folder path ("/a/b" -> "/a", "/a" -> "/", "/" -> "/").
std::string ParentFolder(const std::string& folder);
// Absolute, with "." and ".." resolved lexically (no link resolution).
std::string AbsolutePath(const std::string& path);

bool FolderExists(const std::string& path);          // follows links
bool FileExists(const std::string& path);            // an existing entry that is not a folder
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolders(const std::string& path);

std::string CurrentFolder();

// The user's home folder ($HOME, else the password database); empty if none.
std::string HomeFolder();

// The user's folder for state that outlives a session (histories, backups):
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; empty
// without a home folder.
std::string UserStateFolder();

// Makes sure path is a folder of this user's own that only this user can enter
// (mode 0700), creating it (not its parents) when missing; false when it is not.
bool PrivateFolder(const std::string& path);

// The working folder to use when a window has no usable saved folder: the
// executable's folder in portable mode (the program lives in its own folder), else
// the user's home folder, or the process's current folder when there is no home
// folder. Never the folder of an installed program (/usr/bin).
std::string FallbackFolder(bool portableMode);

}  // namespace vantor
