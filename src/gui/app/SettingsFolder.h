#pragma once
// The folder of settings.ini: beside the executable in portable mode (a file
// "portable.ini" there), else <application data>/Brenta/Vantor/.
#include <string>

// Decided once by ChooseSettingsFolder(); ends in "/". Empty when no home folder
// exists (reads then give their defaults, writes are skipped).
const std::string& SettingsFolder();
void ChooseSettingsFolder();
// True when ChooseSettingsFolder() found "portable.ini" beside the executable.
bool PortableMode();
// Tests choose the folder, and whether the program counts as portable, themselves.
void SetSettingsFolderForTesting(const std::string& folder, bool portableMode = false);
// SettingsFolder() + "settings.ini", or empty when there is no settings folder.
std::string SettingsFilePath();
// The folder a window starts in when its saved folder is missing or gone: the
// executable's folder in portable mode, else the user's home folder.
std::string StartFolder();
