#pragma once
// What the core tells the user, as a kind and its arguments rather than a
// finished sentence: the GUI words each kind in the user's language. The core
// keeps the English wording (EnglishText) for its own texts and for what wants
// English: the tests, the benchmark and the fuzzers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "util/SystemError.h"

namespace vantor {

enum class MessageKind {
    // A run's summary: a result line or a timed message. 'number' is the count;
    // 'cancelled' marks a run stopped by the user.
    LinesFound,               // "<n> lines found"
    FilesFound,               // "<n> files found"
    FilesCopied,              // "* <n> files copied *"
    TaskPerformed,            // "Task performed"
    // Timed messages of a run.
    DirectoryError,           // "Directory Error"
    FreshFileNoCopy,          // "* Fresh file found, no copy *"
    SearchFinished,           // "Search Finished"
    StringNotFound,           // "String Not Found"
    // One item failed; the run goes on. args: the file's name.
    NoSuccess,                // "No success: <name>"
    FileNotFound,             // "File not found"
    // The confirmation before a run that renames or deletes.
    ChangeNamesQuestion,      // "Change Names of Selected Files?"
    DeleteFilesQuestion,      // "Delete all Selected Files?"
    DeleteForGoodQuestion,    // the same, with the warning that the folder has no trash
    // Errors (the error box). 'systemError' is the system's failure where one caused it.
    NotAnInteger,             // args: the text
    NotADriveLetter,
    IoError,                  // systemError; args: the path, or none
    CannotOpenFile,           // args: the path; systemError
    CannotCreateFile,         // args: the path; systemError
    CannotCreateFileKept,     // args: the path, the backup; systemError
    CannotWriteSettings,      // args: the path
    CannotWriteSettingsKept,  // args: the path, the backup
    OutOfMemoryInFile,        // args: the path
    ListIndexOutOfBounds,     // number: the index
    TextNotEncodable,         // the new text has no form in the text's encoding
    TextNotEncodableInFile,   // args: the file's name
    NoVersionInformation,
    JobFileBroken,            // args: the jobs file; number: the line that is not a job
    JobFileTampered,          // args: the jobs file, the job's name
    // Notices: the undo history cannot keep this run (the run goes on).
    TooLargeToUndo,           // the files are larger than the history can keep
    UndoHistoryEnded,         // args: the path, the file at hand; systemError
    // A run over a folder tree: an entry it did not search or change, or one the
    // walk left out of the list. args: the path; number: the SkipReason.
    Skipped,
    // The same for the message window: args are the reasons (as numbers) and the
    // paths in turn; 'number' is how many more there were than listed.
    SkipReport,
    PatternInvalid,           // args: the pattern, the engine's reason; number: the character
    ReplacementGroupUnknown,  // args: the replacement, the reference; number: the character
    PatternTooComplexInFile,  // args: the file's name
    // An item failure of Replace String after a review. args: the file's name.
    FileChangedSinceReview,
    // A text that is already in the user's language (args: the text).
    Plain,
};
// The number of kinds: every kind before it has a wording in each language.
inline constexpr int kMessageKindCount = static_cast<int>(MessageKind::Plain) + 1;

// Why a run over a folder tree did not search or change a listed file, or why
// its walk left an entry out of the list.
enum class SkipReason {
    // Listed files the run did not search or change.
    NotReadable,       // the file could not be read
    Vanished,          // the file is gone since it was listed
    TooLarge,          // too large for a step that holds it in memory
    NotEncodable,      // the new text has no form in the file's encoding
    FolderGone,        // its folder was moved or removed since it was listed
    PatternTooComplex, // the pattern took too many steps on one of its lines (or its name)
    // Entries the walk left out of the list.
    Hidden,            // a hidden file or folder
    Special,           // not a regular file nor a folder (pipe, device, socket, dangling link)
    FolderLink,        // a link to a folder: never followed
    Excluded,          // excluded by a folder mask or an ignore file
    UnreadableFolder,  // a folder that could not be read
};
inline constexpr int kSkipReasonCount = static_cast<int>(SkipReason::UnreadableFolder) + 1;
// The first of the reasons that the walk gives.
inline constexpr SkipReason kFirstLeftOutReason = SkipReason::Hidden;

struct Message {
    MessageKind kind = MessageKind::Plain;
    std::vector<std::string> args;   // names and paths, shown as they are
    std::int64_t number = 0;
    SystemError systemError{};
    bool cancelled = false;
    // A summary of a run over a folder tree: the listed files it did not search
    // or change (" (2 skipped)").
    std::int64_t skipped = 0;
    bool operator==(const Message&) const = default;
};

// A text already in the user's language.
inline Message PlainMessage(std::string text)
{
    return Message{MessageKind::Plain, {std::move(text)}};
}

// The English wording, exactly as the program has always shown it.
std::string EnglishText(const Message& message);
// The English words for a reason ("not readable").
const char* EnglishSkipReason(SkipReason reason);

}  // namespace vantor
