#pragma once
// The system's error codes (errno values here) as the portable error values the
// rest of the program sees (util/SystemError.h).
#include "util/SystemError.h"

namespace vantor {

// The error for one of the system's codes; 0 gives no failure.
SystemError SystemErrorFromCode(int code);
// The error the calling thread's last failed system call left (errno).
SystemError LastSystemError();
// The system's own error of a kind, for a failure the program finds itself (a
// folder where a file should be, a file changed under it); None gives no failure,
// Other an input/output error.
SystemError SystemErrorOf(SystemErrorKind kind);

}  // namespace vantor
