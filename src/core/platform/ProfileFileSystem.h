#pragma once
// What ProfileFile asks of the operating system (platform/posix,
// platform/windows). Used by platform/ProfileFile.cpp only.
#include <cstdint>
#include <string>

namespace vantor::detail {

enum class ProfileLoad { Ok, Missing, Failed };

// The whole of the regular file at path. Opened without blocking, so that a
// pipe cannot hang the start; anything but a regular file is Failed.
ProfileLoad LoadProfile(const std::string& path, std::string& content);
// The file a write replaces: a link is followed, so the link itself stays.
std::string ProfileWriteTarget(const std::string& path);
// Whether this user may write the file (a read-only file stays as it is).
bool MayWrite(const std::string& path);
// The permissions of a new settings file (0666 less the umask on Linux).
std::uint32_t NewProfileMode();

}  // namespace vantor::detail
