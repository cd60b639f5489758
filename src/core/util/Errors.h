#pragma once
// Error classes raised by the core. Each carries what the user is told, as a
// message kind with its arguments (the GUI words it in the user's language), and
// its English text as what(). The GUI catches them in one place.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "util/Messages.h"

namespace vantor {

class VantorError : public std::runtime_error {
public:
    explicit VantorError(Message message);
    // A text already in the user's language (MessageKind::Plain).
    explicit VantorError(const std::string& text);
    const Message& message() const { return message_; }
private:
    Message message_;
};

// A text that should be a whole number is not: "'%s' is not a valid integer value",
// or another conversion message such as "Not a valid drive letter".
class ConvertError : public VantorError {
public:
    using VantorError::VantorError;
    static ConvertError notAnInteger(const std::string& text);
    static ConvertError notADriveLetter();
};

// An input/output failure of the system, with the failure that caused it.
class InOutError : public VantorError {
public:
    static InOutError from(const SystemError& error);   // "File not found", "File access denied", "I/O error %d"
    static InOutError from(const SystemError& error, const std::string& path);  // same text + " (path)"
    const SystemError& systemError() const { return message().systemError; }
private:
    using VantorError::VantorError;
};

// A file could not be opened: "Cannot open file \"path\". reason".
class FileOpenError : public VantorError {
public:
    FileOpenError(const std::string& path, const SystemError& error);
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

// A file could not be created or written: "Cannot create file \"path\". reason".
class FileCreateError : public VantorError {
public:
    FileCreateError(const std::string& path, const SystemError& error);
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

// A settings write failed: "Unable to write to path".
class ProfileWriteError : public VantorError {
public:
    explicit ProfileWriteError(const std::string& path);
};

// A message with the system's failure as the reason it names.
Message SystemFailure(MessageKind kind, std::vector<std::string> args, const SystemError& error);

// Memory ran out while a file was read or rewritten (a line or a file too large
// to hold): "Out of memory while processing file \"path\"". The file is left as it was.
class OutOfMemoryError : public VantorError {
public:
    explicit OutOfMemoryError(const std::string& path);
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

// A pattern took too many steps on a line of a file (or on a name): that file is
// left as it was and a run goes on with the next (MessageKind::PatternTooComplexInFile).
// 'found': the lines a search had found and shown in the file before that line.
class PatternTooComplexError : public VantorError {
public:
    explicit PatternTooComplexError(const std::string& name, std::int64_t found = 0);
    std::int64_t found() const { return found_; }
private:
    std::int64_t found_;
};

// An index outside a list: "List index out of bounds (%d)".
class ListIndexError : public VantorError {
public:
    explicit ListIndexError(long index);
};

// "File not found" / "File access denied" / "I/O error %d" (the system's code).
std::string IoErrorText(const SystemError& error);

}  // namespace vantor
