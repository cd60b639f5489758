/*
 * Builds the core's exceptions. Each constructor or factory packs a MessageKind and its arguments
 * into a Message and hands it to VantorError, which derives what() from it through EnglishText.
 * Failures of the system pass through SystemFailure, which puts the SystemError into the message
 * before the exception exists. That order matters because what() is fixed at construction.
 */
#include "util/Errors.h"

#include <utility>

namespace vantor {

// The base class is initialised before message_, so EnglishText still reads the full message, and
// only then is it moved from.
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

std::string IoErrorText(const SystemError& error)
{
    // Two kinds share one text. A kind without a case shows its number, so code 28 gives "I/O
    // error 28".
    switch (error.kind) {
    case SystemErrorKind::NotFound: return "File not found";
    case SystemErrorKind::AccessDenied:
    case SystemErrorKind::NotPermitted: return "File access denied";
    default: return "I/O error " + std::to_string(error.code);
    }
}

InOutError InOutError::from(const SystemError& error)
{
    // The argument list stays empty, which makes EnglishText leave out the " (path)" part.
    return InOutError(SystemFailure(MessageKind::IoError, {}, error));
}

InOutError InOutError::from(const SystemError& error, const std::string& path)
{
    return InOutError(SystemFailure(MessageKind::IoError, {path}, error));
}

Message SystemFailure(MessageKind kind, std::vector<std::string> args, const SystemError& error)
{
    Message message{kind, std::move(args)};
    message.systemError = error;
    return message;
}

FileOpenError::FileOpenError(const std::string& path, const SystemError& error)
    : VantorError(SystemFailure(MessageKind::CannotOpenFile, {path}, error)), path_(path)
{
}

FileCreateError::FileCreateError(const std::string& path, const SystemError& error)
    : VantorError(SystemFailure(MessageKind::CannotCreateFile, {path}, error)), path_(path)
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

PatternTooComplexError::PatternTooComplexError(const std::string& name, std::int64_t found)
    : VantorError(Message{MessageKind::PatternTooComplexInFile, {name}}), found_(found)
{
}

// The text for this kind prints message.number, so the index is not passed as an argument.
ListIndexError::ListIndexError(long index)
    : VantorError(Message{MessageKind::ListIndexOutOfBounds, {}, index})
{
}

}  // namespace vantor
