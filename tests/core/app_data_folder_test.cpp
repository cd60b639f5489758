/*
 * Checks which folders are chosen for the program's settings and the user's documents, given a
 * home folder, a configuration folder and a documents folder, in that order in UserFolderSources.
 * GetAppDataFolder returns the settings folder and also creates Brenta/Poldaren under the
 * documents folder, so the tests look at the disk as well as at the answer. Apart from the last
 * test, which goes through the process environment, the sources are passed in directly. On Windows
 * each test skips itself.
 */
#include "platform/AppDataFolder.h"

#include "platform/Paths.h"

#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using vantor::UserFolderSources;
using vantor::testing::TempFolder;

TEST(AppDataFolderTest, DefaultsUnderTheHomeFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the XDG folders (the Windows folders: windows_platform_test)";
#else
    TempFolder home;
    const UserFolderSources sources{home.path(), "", ""};
    EXPECT_EQ(vantor::GetAppDataFolder(sources), home.path() + "/.config");
    // Asking for the settings folder is what created this one; nothing else has run on this home
    // folder.
    EXPECT_TRUE(vantor::FolderExists(home.path() + "/Documents/Brenta/Poldaren"));
    // A second call changes nothing and gives the same answer.
    EXPECT_EQ(vantor::GetAppDataFolder(sources), home.path() + "/.config");
    EXPECT_TRUE(vantor::FolderExists(home.path() + "/Documents/Brenta/Poldaren"));
#endif
}

TEST(AppDataFolderTest, XdgVariablesComeFirst)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the XDG folders (the Windows folders: windows_platform_test)";
#else
    TempFolder home;
    const UserFolderSources sources{home.path(), home.file("cfg/"), home.file("Docs")};
    // The slash at the end of "cfg/" is dropped from the answer.
    EXPECT_EQ(vantor::GetAppDataFolder(sources), home.file("cfg"));
    EXPECT_TRUE(vantor::FolderExists(home.file("Docs/Brenta/Poldaren")));
    // With a documents folder given, the default one under home is not created.
    EXPECT_FALSE(vantor::FolderExists(home.file("Documents")));

    // Relative values are not valid XDG paths and are ignored.
    const UserFolderSources relative{home.path(), "cfg", "Docs"};
    EXPECT_EQ(vantor::GetAppDataFolder(relative), home.path() + "/.config");
    EXPECT_EQ(vantor::DocumentsFolder(relative), home.path() + "/Documents");
#endif
}

TEST(AppDataFolderTest, UserDirsFileNamesTheDocumentsFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the XDG folders (the Windows folders: windows_platform_test)";
#else
    // Each pair is the text of user-dirs.dirs and the folder expected under home. The second has a
    // comment, another key, CRLF line ends, indentation and a closing slash, and still gives "/My
    // Docs". A relative path, a missing key and an empty file fall back to "/Documents".
    const std::pair<const char*, const char*> cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n  XDG_DOCUMENTS_DIR=\"$HOME/My Docs/\"\r\n", "/My Docs"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", "/Documents"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/Documents"},
        {"", "/Documents"},
    };
    for (const auto& [text, expected] : cases) {
        TempFolder home;
        // No configuration folder is passed, so the file is looked up in .config under home.
        home.write(".config/user-dirs.dirs", text);
        EXPECT_EQ(vantor::DocumentsFolder({home.path(), "", ""}), home.path() + expected) << text;
    }

    TempFolder home;
    TempFolder elsewhere;
    // The file is read from the given configuration folder, and an absolute path may lie outside
    // home.
    home.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + elsewhere.file("docs") + "\"\n");
    EXPECT_EQ(vantor::DocumentsFolder({home.path(), home.file("cfg"), ""}), elsewhere.file("docs"));
#endif
}

TEST(AppDataFolderTest, NoHomeGivesNothingAndCreatesNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the XDG folders (the Windows folders: windows_platform_test)";
#else
    TempFolder somewhere;
    // The other two values are usable absolute paths, yet without a home folder both answers are
    // empty.
    const UserFolderSources sources{"", somewhere.file("cfg"), somewhere.file("Docs")};
    EXPECT_EQ(vantor::GetAppDataFolder(sources), "");
    EXPECT_EQ(vantor::DocumentsFolder(sources), "");
    EXPECT_TRUE(vantor::testing::EntryNames(somewhere.path()).empty());
#endif
}

#ifndef _WIN32
// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            hadValue_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (hadValue_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Tells a variable that was unset from one that was set but empty, so the destructor knows
    // whether to remove it.
    bool hadValue_ = false;
    std::string old_;
};

#endif

TEST(AppDataFolderTest, TheProcessEnvironmentIsUsed)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the XDG folders (the Windows folders: windows_platform_test)";
#else
    TempFolder home;
    // Declared after the temporary folder, so the variables are restored before it is destroyed.
    ScopedEnvironment homeVariable("HOME", home.path());
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", home.file("conf"));
    ScopedEnvironment documentsVariable("XDG_DOCUMENTS_DIR", home.file("docs"));
    EXPECT_EQ(vantor::GetAppDataFolder(), home.file("conf"));
    EXPECT_EQ(vantor::DocumentsFolder(), home.file("docs"));
    EXPECT_TRUE(vantor::FolderExists(home.file("docs/Brenta/Poldaren")));
#endif
}

}  // namespace
