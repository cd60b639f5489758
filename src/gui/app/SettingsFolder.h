#pragma once
// The folder of settings.ini: beside the executable in portable mode (a file
// "portable.ini" there), else <application data>/Brenta/Vantor/.
#include <string>

// Decided once by ChooseSettingsFolder(); ends in "/". Empty when no home folder
// exists (reads then give their defaults, writes are skipped).
const std::string& SettingsFolder();
void ChooseSettingsFolder();
// Tests choose the folder themselves.
void SetSettingsFolderForTesting(const std::string& folder);
// SettingsFolder() + "settings.ini", or empty when there is no settings folder.
std::string SettingsFilePath();
