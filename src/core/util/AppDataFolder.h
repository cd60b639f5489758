#pragma once
#include <string>

namespace vantor {

// The per-user application-data folder ($XDG_CONFIG_HOME, else ~/.config), without
// a trailing "/". Also makes sure that "<documents>/Brenta/Poldaren/" exists.
// Empty when no home folder can be found (nothing is created then).
std::string GetAppDataFolder();

// The documents folder (XDG documents folder, else ~/Documents); empty without a home.
std::string DocumentsFolder();

}  // namespace vantor
