/*
 * Builds and normalises path strings, and asks the system where the program, the user's folders
 * and the current folder are. AbsolutePath prefixes a relative path by way of CurrentFolder and
 * JoinPath, and CreateFolders works on that absolute form before it makes each level. The lookups
 * that return a string give an empty one when the system has no answer, so callers must test for
 * that before they join anything to it.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/SystemErrors.h"

namespace vantor {

std::string ExecutablePath()
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // readlink neither terminates the text nor reports truncation, so a length equal to the
        // buffer's size may mean a cut path. Only a shorter result is taken as whole; otherwise
        // the buffer doubles and the link is read again.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    const bool folderEnds = folder.back() == '/';
    const bool nameStarts = name.front() == '/';
    // Both sides bring a slash, so one is dropped: "a/" and "/b" give "a/b".
    if (folderEnds && nameStarts)
        return folder + name.substr(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + "/" + name;
}

std::string WithTrailingSlash(const std::string& folder)
{
    // The trailing slashes are all removed before one is added, so "a//" becomes "a/". Both "/"
    // and an empty folder come out as "/".
    std::size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '/')
        --end;
    return folder.substr(0, end) + "/";
}

std::string ParentFolder(const std::string& folder)
{
    std::size_t end = folder.size();
    // Stopping at 1 keeps the root's own slash, so the parent of "/" is "/" again.
    while (end > 1 && folder[end - 1] == '/')
        --end;
    const std::size_t slash = folder.rfind('/', end - 1);
    if (end == 0 || slash == std::string::npos)
        return folder.empty() || folder[0] != '/' ? std::string(".") : std::string("/");
    if (slash == 0)
        return "/";
    // A run of slashes before the last name goes too: in "a//b" the last slash is at 2, and the
    // loop moves back to 1, which leaves "a".
    std::size_t parentEnd = slash;
    while (parentEnd > 1 && folder[parentEnd - 1] == '/')
        --parentEnd;
    return folder.substr(0, parentEnd);
}

std::string AbsolutePath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/')
        full = JoinPath(CurrentFolder(), full);

    // The path is resolved as text alone: "/a/./b/../c" becomes "/a/c", and links are not
    // followed. A ".." at the root is dropped.
    std::vector<std::string> parts;
    std::size_t position = 0;
    while (position <= full.size()) {
        std::size_t next = full.find('/', position);
        if (next == std::string::npos)
            next = full.size();
        const std::string part = full.substr(position, next - position);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        position = next + 1;
    }

    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? std::string("/") : result;
}

bool FolderExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    // Anything that is not a folder counts, devices and pipes included. stat follows links, so a
    // link whose target is gone gives false.
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CreateFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (FolderExists(path))
        return true;
    const std::string absolute = AbsolutePath(path);
    // Starting at 1 skips the leading slash, so "/a/b" makes "/a" first and then "/a/b".
    std::size_t position = 1;
    while (position <= absolute.size()) {
        std::size_t next = absolute.find('/', position);
        if (next == std::string::npos)
            next = absolute.size();
        const std::string prefix = absolute.substr(0, next);
        // An existing entry (perhaps made by someone else meanwhile) is fine here;
        // the final check below decides.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST && !FolderExists(prefix))
            return false;
        position = next + 1;
    }
    return FolderExists(absolute);
}

std::string CurrentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        // ERANGE means the path did not fit and a larger buffer may help; other errors would only
        // repeat.
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

SystemError RemoveFileAt(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? SystemError{} : LastSystemError();
}

std::string UserTemporaryFolder(const std::string& base)
{
    const char* temporary = std::getenv("TMPDIR");
    // The effective user id keeps users apart in a shared folder. This only names the folder;
    // nothing is created here.
    return JoinPath(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp",
                    base + "-" + std::to_string(::geteuid()));
}

std::string UserStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return state;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : JoinPath(home, ".local/state");
}

bool PrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder is refused. Kind and owner are
    // checked before the chmod below, which tightens an existing folder that group or others could
    // use.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // ERANGE asks for a larger buffer; any other failure leaves found null. The strings in entry
    // point into buffer, so the result is copied out before it goes.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0')
        return std::string();
    return found->pw_dir;
}

}  // namespace vantor
