// Linked into every test program: a test program started by hand, outside
// CTest (which gives every test a home folder in the build tree), gets a home
// folder of its own in the temporary folder before anything runs, so that its
// settings, undo history and trashed files never reach the user's real ones.
// Removed when the program ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>

namespace {

std::string g_home;

void RemoveHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
}

struct OwnHome {
    OwnHome()
    {
        if (std::getenv("VANTOR_TEST_HOME") != nullptr)
            return;   // CTest's
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/vantor-test-home-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("vantor test: no home folder of its own in the temporary folder");
            std::_Exit(2);
        }
        g_home = pattern;
        const auto set = [](const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); };
        set("VANTOR_TEST_HOME", g_home);
        set("HOME", g_home);
        set("XDG_CONFIG_HOME", g_home + "/.config");
        set("XDG_DATA_HOME", g_home + "/.local/share");
        set("XDG_CACHE_HOME", g_home + "/.cache");
        set("XDG_STATE_HOME", g_home + "/.local/state");
        set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + g_home + "/no-session-bus");
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            set("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "vantor test: home folder %s\n", g_home.c_str());
        std::atexit(RemoveHome);
    }
};

const OwnHome g_ownHome;

}  // namespace
#endif
