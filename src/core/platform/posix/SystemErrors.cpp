/*
 * Maps errno values to the program's error kinds and back through one table, which both directions
 * search from the top. A new kind needs just a row there to work both ways.
 */
#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantor {

namespace {

// Each kind with the errno that stands for it.
constexpr std::pair<SystemErrorKind, int> kCodes[] = {
    {SystemErrorKind::NotFound, ENOENT},
    {SystemErrorKind::AccessDenied, EACCES},
    {SystemErrorKind::NotPermitted, EPERM},
    {SystemErrorKind::NoSpace, ENOSPC},
    {SystemErrorKind::QuotaExceeded, EDQUOT},
    {SystemErrorKind::ReadOnly, EROFS},
    {SystemErrorKind::Exists, EEXIST},
    {SystemErrorKind::IsAFolder, EISDIR},
    {SystemErrorKind::NotAFolder, ENOTDIR},
    {SystemErrorKind::InputOutput, EIO},
    {SystemErrorKind::NameTooLong, ENAMETOOLONG},
    {SystemErrorKind::LinkLoop, ELOOP},
    {SystemErrorKind::Busy, EBUSY},
    {SystemErrorKind::FileBusy, ETXTBSY},
    {SystemErrorKind::TooLarge, EFBIG},
    {SystemErrorKind::InvalidArgument, EINVAL},
    {SystemErrorKind::TooManyOpenFiles, EMFILE},
    {SystemErrorKind::OutOfMemory, ENOMEM},
    {SystemErrorKind::FolderNotEmpty, ENOTEMPTY},
    {SystemErrorKind::Stale, ESTALE},
};

}  // namespace

SystemError SystemErrorFromCode(int code)
{
    if (code == 0)
        return {};
    for (const auto& [kind, known] : kCodes)
        if (known == code)
            return {kind, code};
    // An unlisted code keeps its number, so SystemReason can still describe it.
    return {SystemErrorKind::Other, code};
}

SystemError LastSystemError()
{
    // Must run straight after the failed call, since a later library call may overwrite errno.
    return SystemErrorFromCode(errno);
}

SystemError SystemErrorOf(SystemErrorKind kind)
{
    for (const auto& [known, code] : kCodes)
        if (known == kind)
            return {kind, code};
    // Other has no code of its own: the system's general failure stands for it.
    return kind == SystemErrorKind::None ? SystemError{} : SystemErrorFromCode(EIO);
}

std::string SystemReason(const SystemError& error)
{
    // strerror may reuse its buffer on the next call, so the text is returned as a string of its
    // own.
    return std::strerror(error.code);
}

}  // namespace vantor
