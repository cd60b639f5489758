#pragma once
// A failure that the operating system reported, as the layers above the platform
// see it: what kind of failure it was, and the system's own code for it. Only the
// platform layer makes these from the system's codes (platform/SystemErrors.h);
// everything else decides by the kind and passes the code on to the messages.
#include <cstdint>
#include <string>

namespace vantor {

// One kind for each failure the program tells apart or words itself.
enum class SystemErrorKind : std::uint8_t {
    None,               // no failure
    NotFound,           // no such file or folder
    AccessDenied,       // permission denied
    NotPermitted,       // the operation is not permitted
    NoSpace,            // no space left on the device
    QuotaExceeded,      // the user's disk quota is used up
    ReadOnly,           // a read-only file system
    Exists,             // the name is taken
    IsAFolder,          // a folder where a file was wanted
    NotAFolder,         // a file where a folder was wanted
    InputOutput,        // the device failed
    NameTooLong,
    LinkLoop,           // too many symbolic links
    Busy,               // the device or resource is busy
    FileBusy,           // the file is busy (a running program)
    TooLarge,           // the file grew beyond what the file system allows
    InvalidArgument,
    TooManyOpenFiles,
    OutOfMemory,
    FolderNotEmpty,
    Stale,              // a network file handle went stale
    Other,              // anything else; the code tells what
};

struct SystemError {
    SystemErrorKind kind = SystemErrorKind::None;
    int code = 0;   // the system's own code for the failure; 0 with None

    // True when there was a failure.
    explicit operator bool() const { return kind != SystemErrorKind::None; }
    bool operator==(const SystemError&) const = default;
};

// The system's own wording of the failure, in the C library's language (defined
// by the platform layer, which alone knows what the codes mean).
std::string SystemReason(const SystemError& error);

}  // namespace vantor
