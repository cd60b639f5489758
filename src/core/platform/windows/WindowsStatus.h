#pragma once
// Entry statuses from the system's own records; for the Windows sources of the
// platform layer only.
#include <windows.h>

// Codes newer than the mingw-w64 headers at hand.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

#include <cstdint>

#include <string>

#include "platform/EntryStatus.h"
#include "platform/FolderListing.h"

namespace vantor {

// The status of the entry open on handle (a file or folder, or a link itself
// when it was opened as one).
EntryStatus StatusOfHandle(HANDLE handle);
// The status of an entry that could not be looked at, for the system error code.
EntryStatus FailedStatus(DWORD errorCode);

// Nanoseconds since 1970 for a FILETIME (100 ns since 1601), and back.
std::int64_t UnixNanoseconds(const FILETIME& time);
FILETIME FileTimeOf(std::int64_t unixNanoseconds);

// The mode bits the core reads for an entry with these attributes: no write bit
// for a read-only one (Windows keeps who may write in ACLs, not in bits).
std::uint32_t ModeOfAttributes(DWORD attributes);

// The long path of the entry open on handle (links resolved); empty on failure.
std::wstring FinalPathOfHandle(HANDLE handle);

// Opens an entry by its long path for looking at it (attributes only): links
// followed or not. INVALID_HANDLE_VALUE on failure, GetLastError() telling why.
HANDLE OpenForAttributes(const std::wstring& longPath, bool followLinks);

// A folder's entry as a listing shows it (folderPath is the folder's long path):
// links followed for its kind, size and time, as stat follows them (a link whose
// target is gone is a system entry); hidden by the hidden attribute or a name
// that begins with ".".
FolderEntry ListedEntry(const WIN32_FIND_DATAW& found, const std::wstring& folderPath);

}  // namespace vantor
