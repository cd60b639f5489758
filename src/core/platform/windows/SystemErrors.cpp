/*
 * Translates between Windows error codes and the kinds of error the core tells apart. One table
 * serves both directions: a code is looked up for its kind, and a kind for the first code listed
 * with it. A SystemError carries the raw code beside the kind, so that SystemReason can still
 * fetch the system's own text for it.
 */
#include "platform/SystemErrors.h"

#include <windows.h>

#include <utility>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsStatus.h"

namespace vantor {

namespace {

// Each kind with the system error codes (GetLastError) that stand for it; the
// first code of a kind is the one SystemErrorOf gives.
constexpr std::pair<SystemErrorKind, DWORD> kCodes[] = {
    {SystemErrorKind::NotFound, ERROR_FILE_NOT_FOUND},
    {SystemErrorKind::NotFound, ERROR_PATH_NOT_FOUND},
    {SystemErrorKind::NotFound, ERROR_INVALID_DRIVE},
    {SystemErrorKind::NotFound, ERROR_BAD_NETPATH},
    {SystemErrorKind::NotFound, ERROR_BAD_NET_NAME},
    {SystemErrorKind::NotFound, ERROR_NOT_READY},
    {SystemErrorKind::AccessDenied, ERROR_ACCESS_DENIED},
    {SystemErrorKind::AccessDenied, ERROR_NETWORK_ACCESS_DENIED},
    {SystemErrorKind::NotPermitted, ERROR_PRIVILEGE_NOT_HELD},
    {SystemErrorKind::NoSpace, ERROR_DISK_FULL},
    {SystemErrorKind::NoSpace, ERROR_HANDLE_DISK_FULL},
    {SystemErrorKind::QuotaExceeded, ERROR_DISK_QUOTA_EXCEEDED},
    {SystemErrorKind::ReadOnly, ERROR_WRITE_PROTECT},
    {SystemErrorKind::Exists, ERROR_FILE_EXISTS},
    {SystemErrorKind::Exists, ERROR_ALREADY_EXISTS},
    {SystemErrorKind::IsAFolder, ERROR_DIRECTORY_NOT_SUPPORTED},
    {SystemErrorKind::NotAFolder, ERROR_DIRECTORY},
    {SystemErrorKind::InputOutput, ERROR_IO_DEVICE},
    {SystemErrorKind::InputOutput, ERROR_CRC},
    {SystemErrorKind::InputOutput, ERROR_GEN_FAILURE},
    {SystemErrorKind::InputOutput, ERROR_READ_FAULT},
    {SystemErrorKind::InputOutput, ERROR_WRITE_FAULT},
    {SystemErrorKind::NameTooLong, ERROR_FILENAME_EXCED_RANGE},
    {SystemErrorKind::LinkLoop, ERROR_CANT_RESOLVE_FILENAME},
    // Another program holds the file open without sharing it.
    {SystemErrorKind::Busy, ERROR_SHARING_VIOLATION},
    {SystemErrorKind::Busy, ERROR_LOCK_VIOLATION},
    {SystemErrorKind::Busy, ERROR_BUSY},
    {SystemErrorKind::FileBusy, ERROR_USER_MAPPED_FILE},
    {SystemErrorKind::TooLarge, ERROR_FILE_TOO_LARGE},
    {SystemErrorKind::InvalidArgument, ERROR_INVALID_PARAMETER},
    {SystemErrorKind::InvalidArgument, ERROR_INVALID_NAME},
    {SystemErrorKind::TooManyOpenFiles, ERROR_TOO_MANY_OPEN_FILES},
    {SystemErrorKind::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY},
    {SystemErrorKind::OutOfMemory, ERROR_OUTOFMEMORY},
    {SystemErrorKind::FolderNotEmpty, ERROR_DIR_NOT_EMPTY},
    {SystemErrorKind::Stale, ERROR_NETNAME_DELETED},
};

}  // namespace

// Code 0 is no error. A code that is not in the table becomes Other but is kept, so its text can
// still be shown.
SystemError SystemErrorFromCode(int code)
{
    if (code == 0)
        return {};
    for (const auto& [kind, known] : kCodes)
        if (known == static_cast<DWORD>(code))
            return {kind, code};
    return {SystemErrorKind::Other, code};
}

// Call it directly after the call that failed: the last error belongs to the thread, and further
// system calls may overwrite it.
SystemError LastSystemError()
{
    return SystemErrorFromCode(static_cast<int>(::GetLastError()));
}

SystemError SystemErrorOf(SystemErrorKind kind)
{
    // The order of the rows matters here: NotFound gives ERROR_FILE_NOT_FOUND because that row
    // comes first. Going from a code to its kind and back can therefore change the code:
    // ERROR_PATH_NOT_FOUND comes back as ERROR_FILE_NOT_FOUND.
    for (const auto& [known, code] : kCodes)
        if (known == kind)
            return {kind, static_cast<int>(code)};
    // Other has no code of its own: the system's general failure stands for it.
    return kind == SystemErrorKind::None ? SystemError{} : SystemErrorFromCode(ERROR_GEN_FAILURE);
}

std::string SystemReason(const SystemError& error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in the variable,
    // hence the cast of a pointer to a pointer; LocalFree must release it. IGNORE_INSERTS leaves
    // placeholders such as %1 as they stand, since no arguments are passed to fill them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length != 0 && text != nullptr)
        reason = Narrow(std::wstring_view(text, length));
    if (text != nullptr)
        ::LocalFree(text);
    // The system's texts end in ".\r\n"; the messages put the reason after a colon.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '
                               || reason.back() == '.'))
        reason.pop_back();
    // A code the system has no text for still gives a reason, such as "Error 12345".
    if (reason.empty())
        reason = "Error " + std::to_string(error.code);
    return reason;
}

}  // namespace vantor
