#include "util/Errors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantor {

VantorError::VantorError(Message message)
    : std::runtime_error(EnglishText(message)), message_(std::move(message))
{
}

VantorError::VantorError(const std::string& text)
    : VantorError(Message{MessageKind::Plain, {text}})
{
}

ConvertError ConvertError::notAnInteger(const std::string& text)
{
    return ConvertError(Message{MessageKind::NotAnInteger, {text}});
}

ConvertError ConvertError::notADriveLetter()
{
    return ConvertError(Message{MessageKind::NotADriveLetter, {}});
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

InOutError InOutError::fromErrno(int errorNumber)
{
    Message message{MessageKind::IoError, {}};
    message.errorNumber = errorNumber;
    return InOutError(std::move(message));
}

InOutError InOutError::fromErrno(int errorNumber, const std::string& path)
{
    Message message{MessageKind::IoError, {path}};
    message.errorNumber = errorNumber;
    return InOutError(std::move(message));
}

Message SystemFailure(MessageKind kind, std::vector<std::string> args, int errorNumber)
{
    Message message{kind, std::move(args)};
    message.errorNumber = errorNumber;
    return message;
}

FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : VantorError(SystemFailure(MessageKind::CannotOpenFile, {path}, errorNumber)), path_(path)
{
}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : VantorError(SystemFailure(MessageKind::CannotCreateFile, {path}, errorNumber)), path_(path)
{
}

ProfileWriteError::ProfileWriteError(const std::string& path)
    : VantorError(Message{MessageKind::CannotWriteSettings, {path}})
{
}

OutOfMemoryError::OutOfMemoryError(const std::string& path)
    : VantorError(Message{MessageKind::OutOfMemoryInFile, {path}}), path_(path)
{
}

ListIndexError::ListIndexError(long index)
    : VantorError(Message{MessageKind::ListIndexOutOfBounds, {}, index})
{
}

}  // namespace vantor
