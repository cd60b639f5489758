#include "util/Errors.h"

#include <cerrno>
#include <cstring>

namespace vantor {

ConvertError ConvertError::notAnInteger(const std::string& text)
{
    return ConvertError("'" + text + "' is not a valid integer value");
}

std::string IoErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return "File not found";
    case EACCES:
    case EPERM: return "File access denied";
    default: return "I/O error " + std::to_string(errorNumber);
    }
}

std::string SystemReason(int errorNumber)
{
    return std::strerror(errorNumber);
}

InOutError::InOutError(int errorNumber, const std::string& message)
    : VantorError(message), errorNumber_(errorNumber)
{
}

InOutError InOutError::fromErrno(int errorNumber)
{
    return InOutError(errorNumber, IoErrorText(errorNumber));
}

InOutError InOutError::fromErrno(int errorNumber, const std::string& path)
{
    return InOutError(errorNumber, IoErrorText(errorNumber) + " (" + path + ")");
}

FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : VantorError("Cannot open file \"" + path + "\". " + SystemReason(errorNumber)), path_(path)
{
}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : VantorError("Cannot create file \"" + path + "\". " + SystemReason(errorNumber)), path_(path)
{
}

ProfileWriteError::ProfileWriteError(const std::string& path)
    : VantorError("Unable to write to " + path)
{
}

OutOfMemoryError::OutOfMemoryError(const std::string& path)
    : VantorError("Out of memory while processing file \"" + path + "\""), path_(path)
{
}

ListIndexError::ListIndexError(long index)
    : VantorError("List index out of bounds (" + std::to_string(index) + ")")
{
}

}  // namespace vantor
