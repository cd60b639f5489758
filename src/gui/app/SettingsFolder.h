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

#include <optional>
#include <utility>

#include "platform/ProfileFile.h"
#include "util/Errors.h"

// Writes a window's keys one by one into settings.ini. A key that cannot be written
// (a folder name holding a line break, say) is left out and the others are still
// written; finish() then throws the first error.
class SettingsWrites {
public:
    explicit SettingsWrites(std::string section)
        : file_(SettingsFilePath()), section_(std::move(section)) {}
    void write(const std::string& key, const std::string& value)
    {
        try {
            file_.WriteString(section_, key, value);
        } catch (const vantor::ProfileWriteError& error) {
            if (!failed_)
                failed_ = error;
        }
    }
    // A switch that is off by default: "1" when on; "0" only where the file holds
    // the key already, so that a file whose user never turned it on stays as it was.
    void writeSwitch(const std::string& key, bool on)
    {
        if (on || !file_.ReadString(section_, key, "").empty())
            write(key, on ? "1" : "0");
    }
    void finish() const
    {
        if (failed_)
            throw *failed_;
    }

private:
    vantor::ProfileFile file_;
    std::string section_;
    std::optional<vantor::ProfileWriteError> failed_;
};
