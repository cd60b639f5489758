#pragma once
// Names at the Windows boundary: the core holds UTF-8, the system takes UTF-16.
// For the Windows sources of the platform layer only.
//
// The conversion is lossless both ways for every name the file system can hold:
// a lone surrogate (which NTFS allows in a name) is carried in UTF-8's three-byte
// form for its code point, so a name read from a folder opens again by the same
// bytes. Bytes that are no UTF-8 become U+FFFD.
#include <string>
#include <string_view>

namespace vantor {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The path in the system's long form: absolute, backslashes, "." and ".."
// resolved, and "\\?\" (or "\\?\UNC\" for a share) in front, so that it is not
// cut at 260 characters and names ending in a dot or a space stay as they are.
// A path already in that form is kept.
std::wstring LongPath(const std::string& path);
// A folder's long path joined with a bare name.
std::wstring LongPathOf(const std::wstring& folder, const std::string& name);
// A long path back as the core writes paths: "C:/folder/name" ("//server/share/..."
// for a share), UTF-8.
std::string CorePath(std::wstring_view longPath);

}  // namespace vantor
