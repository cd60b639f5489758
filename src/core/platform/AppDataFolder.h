#pragma once
// The user's folders for settings and documents: on Linux by the XDG
// base-directory and user-dirs rules, on Windows the shell's roaming
// application-data and documents folders.
#include <string>

namespace vantor {

// The per-user application-data folder ($XDG_CONFIG_HOME, else ~/.config;
// %APPDATA% on Windows), without a trailing "/". Also makes sure that "<documents>/Brenta/Poldaren/" exists.
// Empty when no home folder can be found (nothing is created then).
std::string GetAppDataFolder();

// The documents folder (XDG documents folder, else ~/Documents); empty without a home.
std::string DocumentsFolder();

// Where the two folders come from: the home folder and the XDG variables (empty
// when unset). On Windows the two XDG fields carry the shell's application-data
// and documents folders.
struct UserFolderSources {
    std::string home;
    std::string xdgConfigHome;
    std::string xdgDocumentsDir;
    // HomeFolder(), $XDG_CONFIG_HOME and $XDG_DOCUMENTS_DIR of this process.
    static UserFolderSources FromEnvironment();
};
std::string GetAppDataFolder(const UserFolderSources& sources);
// The application-data folder of the sources, creating nothing; empty without one.
std::string ApplicationDataFolder(const UserFolderSources& sources);

// Where the program keeps settings.ini (and the saved jobs beside it): the
// executable's folder when a file "portable.ini" is there (portable mode), else
// <application data>/Brenta/Vantor/. The folder ends in "/"; it is empty when no
// home folder exists. The window and vantor-batch both decide it so, and so share
// their settings, jobs and undo history. With makeFolders (the window's start-up)
// the folder is made when missing, and so is the documents folder's
// "Brenta/Poldaren"; without it (vantor-batch, which only reads there) nothing
// is created.
struct SettingsLocation {
    std::string folder;
    bool portable = false;
};
SettingsLocation ChooseSettingsLocation(const std::string& executableFolder, bool makeFolders);
std::string DocumentsFolder(const UserFolderSources& sources);

}  // namespace vantor
