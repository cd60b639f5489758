#pragma once
// Paths and folders by name, and the process's current folder.
#include <string>

#include "util/SystemError.h"

namespace vantor {

// Paths in the core use "/" between their parts; on Windows a "\\" from the user
// counts as one too, and an absolute path starts with a drive ("C:/") or a share
// ("//server/share/").

// Full path of the running executable (/proc/self/exe; on Windows the module's).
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

// Removes a non-folder entry by path (a link as the link): no error, or the failure.
SystemError RemoveFileAt(const std::string& path);

// A folder of this user's own in the temporary folder, by the name base (not
// created here): $TMPDIR when it is absolute, else /tmp, and base with the
// user's number ("/tmp/base-1000"); on Windows base in the user's %TEMP%.
std::string UserTemporaryFolder(const std::string& base);

// The user's home folder ($HOME, else the password database; on Windows
// %USERPROFILE%); empty if none.
std::string HomeFolder();

// The user's folder for state that outlives a session (histories, backups):
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state (on Windows
// %LOCALAPPDATA%); empty without a home folder.
std::string UserStateFolder();

// Makes sure path is a folder of this user's own that only this user can enter
// (mode 0700; on Windows a real folder, no link, under the inherited access
// control list), creating it (not its parents) when missing; false when it is not.
bool PrivateFolder(const std::string& path);

// The working folder to use when a window has no usable saved folder: the
// executable's folder in portable mode (the program lives in its own folder), else
// the user's home folder, or the process's current folder when there is no home
// folder. Never the folder of an installed program (/usr/bin).
std::string FallbackFolder(bool portableMode);

}  // namespace vantor
