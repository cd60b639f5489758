// The Recycle Bin. Files go there through the shell (SHFileOperationW with
// FOF_ALLOWUNDO), which keeps its own records; what this file adds is finding
// the recycled item of a file again, and only that one, so that an undo can
// put it back:
//  - Windows keeps a recycled file as "$R<id><ext>" beside its record
//    "$I<id><ext>" (the original path, its size and the deletion time) in
//    "<drive>:\$Recycle.Bin\<the user's SID>". Only fixed drives have one.
//  - Wine keeps it in the freedesktop.org trash of the Unix home
//    ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash): "files/<name>" and
//    "info/<name>.trashinfo", whose "Path=" is the original Unix path. Wine
//    gives each drive letter its own volume serial number, so there the item
//    is known by its file index and its record alone.
#include "platform/Trash.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "platform/windows/WideText.h"

namespace vantor {

namespace {

using WineUnixName = char* (*)(const wchar_t*);
using WineDosName = wchar_t* (*)(const char*);

WineUnixName WineUnixNameFunction()
{
    static const auto function = reinterpret_cast<WineUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return function;
}

WineDosName WineDosNameFunction()
{
    static const auto function = reinterpret_cast<WineDosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    return function;
}

bool UnderWine()
{
    return WineUnixNameFunction() != nullptr && WineDosNameFunction() != nullptr;
}

// The Windows path (backslashes, no "\\?\") of a path of the core.
std::wstring ShellPath(const std::string& path)
{
    std::wstring wide = Widen(AbsolutePath(path));
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

std::string UnixPathOf(const std::string& path)
{
    char* unix = WineUnixNameFunction()(ShellPath(path).c_str());
    if (unix == nullptr)
        return {};
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::string CorePathOfUnix(const std::string& unixPath)
{
    wchar_t* dos = WineDosNameFunction()(unixPath.c_str());
    if (dos == nullptr)
        return {};
    std::string result = CorePath(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return result;
}

std::string Environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? Narrow(value) : std::string();
}

// Wine's trash folder as a Unix path: $XDG_DATA_HOME/Trash, else the home's.
std::string WineTrashFolder()
{
    const std::string data = Environment(L"XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/')
        return data + "/Trash";
    std::string home = Environment(L"HOME");
    if (home.empty() || home.front() != '/') {
        // Wine's own note of the Unix home: "\??\Z:\home\user".
        const std::string wineHome = Environment(L"WINEHOMEDIR");
        const std::string unix = wineHome.rfind("\\??\\", 0) == 0 ? CorePath(Widen(wineHome.substr(4))) : std::string();
        home = unix.empty() ? std::string() : UnixPathOf(unix);
    }
    return home.empty() || home.front() != '/' ? std::string() : home + "/.local/share/Trash";
}

// The current user's SID as text ("S-1-5-21-..."), empty when unknown.
std::string UserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    std::string result;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(user->User.Sid, &text)) {
            result = Narrow(text);
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return result;
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole of a small file, or nothing when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    const Folder folder = Folder::Open(ParentFolder(path));
    File file = folder.valid() ? folder.openForReading(BaseNameOf(path)) : File();
    if (!file.valid())
        return false;
    file.setBlocking();
    char buffer[4096];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0 || text.size() > 65536)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The original path a .trashinfo record names (decoded), empty when none.
std::string TrashInfoPath(const std::string& text)
{
    const std::size_t start = text.starts_with("Path=") ? 0 : text.find("\nPath=");
    if (start == std::string::npos)
        return {};
    const std::size_t value = text.find('=', start) + 1;
    std::size_t end = text.find('\n', value);
    std::string path = text.substr(value, end == std::string::npos ? std::string::npos : end - value);
    if (!path.empty() && path.back() == '\r')
        path.pop_back();
    return PercentDecoded(path);
}

// The original path of a "$I" record of the Recycle Bin: version 1 holds it in
// 260 characters after 24 bytes, version 2 after its length at byte 24.
std::wstring RecycledPath(const std::string& record)
{
    if (record.size() < 28)
        return {};
    std::uint64_t version = 0;
    std::memcpy(&version, record.data(), 8);
    std::size_t begin = 24;
    std::size_t characters = 0;
    if (version == 1) {
        characters = (record.size() - begin) / 2;
    } else if (version == 2) {
        std::uint32_t length = 0;
        std::memcpy(&length, record.data() + 24, 4);
        begin = 28;
        characters = std::min<std::size_t>(length, (record.size() - begin) / 2);
    } else {
        return {};
    }
    std::wstring path(characters, L'\0');
    std::memcpy(path.data(), record.data() + begin, characters * 2);
    const std::size_t nul = path.find(L'\0');
    if (nul != std::wstring::npos)
        path.resize(nul);
    return path;
}

bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

}  // namespace

std::optional<TrashCan> TrashFor(const Folder& folder)
{
    if (folder.selfStatus().error)
        return std::nullopt;
    if (UnderWine()) {
        const std::string trash = WineTrashFolder();
        const std::string files = trash.empty() ? std::string() : CorePathOfUnix(trash + "/files");
        const std::string info = trash.empty() ? std::string() : CorePathOfUnix(trash + "/info");
        if (files.empty() || info.empty() || !CreateFolders(files) || !CreateFolders(info))
            return std::nullopt;
        return TrashCan{{}, files, info};
    }
    // A drive letter of a fixed drive: removable, network and optical drives
    // have no Recycle Bin, and the shell would delete their files for good.
    const std::string path = AbsolutePath(folder.path());
    if (path.size() < 3 || path[1] != ':')
        return std::nullopt;
    const std::wstring root{static_cast<wchar_t>(path[0]), L':', L'\\'};
    if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED)
        return std::nullopt;
    const std::string sid = UserSid();
    if (sid.empty())
        return std::nullopt;
    const std::string top = path.substr(0, 2) + "/";
    const std::string bin = top + "$Recycle.Bin/" + sid;
    return TrashCan{top, bin, bin};
}

bool TrashInfoNames(const std::string& infoPath, const std::string& originalPath)
{
    std::string record;
    if (!ReadSmallFile(infoPath, record))
        return false;
    if (infoPath.ends_with(".trashinfo")) {
        if (!UnderWine())
            return false;
        const std::string recorded = TrashInfoPath(record);
        return !recorded.empty() && recorded == UnixPathOf(originalPath);
    }
    const std::wstring recorded = RecycledPath(record);
    return !recorded.empty() && SamePathIgnoringCase(recorded, ShellPath(originalPath));
}

bool IsTrashedFile(const EntryStatus& item, std::uint64_t device, std::uint64_t inode)
{
    return item.exists() && item.inode == inode && (UnderWine() || item.device == device);
}

std::optional<TrashedFile> FindInTrash(const TrashCan& can, std::uint64_t device, std::uint64_t inode,
                                       const std::string& originalPath)
{
    const Folder files = Folder::Open(can.files);
    if (!files.valid())
        return std::nullopt;
    const bool wine = UnderWine();
    for (const FolderEntry& entry : files.list()) {
        if (!wine && !entry.name.starts_with("$R"))
            continue;
        if (!IsTrashedFile(files.status(entry.name, false), device, inode))
            continue;
        const std::string record = wine ? JoinPath(can.info, entry.name + ".trashinfo")
                                        : JoinPath(can.info, "$I" + entry.name.substr(2));
        TrashedFile trashed{files.pathOf(entry.name), record};
        if (TrashInfoNames(trashed.info, originalPath))
            return trashed;
    }
    return std::nullopt;
}

SystemError MoveToTrash(const Folder& folder, const std::string& name, const TrashCan& can, TrashedFile& trashed)
{
    const std::string original = AbsolutePath(folder.pathOf(name));
    const EntryStatus before = folder.status(name, false);
    if (before.error)
        return before.error;
    // The shell takes neither "\\?\" paths nor longer ones than MAX_PATH.
    std::wstring from = ShellPath(original);
    if (from.size() >= MAX_PATH)
        return SystemErrorOf(SystemErrorKind::NameTooLong);
    from.push_back(L'\0');   // the list of paths ends in two NULs
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // No questions and no error windows; but where the file would be deleted
    // for good (a bin set to remove files at once, a file larger than the bin)
    // the shell asks first.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    const int result = SHFileOperationW(&operation);
    if (result != 0 || operation.fAnyOperationsAborted) {
        // The shell's own codes are no system errors: what is known is that the
        // file is still there, or not.
        return FileExists(original) || FolderExists(original) ? SystemErrorOf(SystemErrorKind::AccessDenied)
                                                               : SystemErrorOf(SystemErrorKind::Other);
    }
    if (const auto found = FindInTrash(can, before.device, before.inode, original)) {
        trashed = *found;
        return {};
    }
    // Gone from its folder but not found in the bin: the run must not note it as
    // recycled (an undo would look for it in vain).
    return SystemErrorOf(SystemErrorKind::NotFound);
}

}  // namespace vantor
