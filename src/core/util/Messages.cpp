/*
 * Turns a Message into English text, which VantorError also uses for what(). EnglishText picks the
 * wording by kind and fills it from the arguments, the number or the system error; what each of
 * these means depends on the kind, so whoever builds a message must follow the order read here.
 * Run results go through Summary, and skipped files through EnglishSkipReason, after their reason
 * numbers have been checked. I/O failures take their text from IoErrorText, so this code and the
 * error classes depend on each other.
 */
#include "util/Messages.h"

#include "util/Errors.h"

namespace vantor {

namespace {

const std::string& Arg(const Message& message, std::size_t index)
{
    // Static, so the returned reference stays valid after the call. A missing argument reads as
    // empty text, which lets EnglishText fetch two arguments for every kind, even one that has
    // none.
    static const std::string none;
    return index < message.args.size() ? message.args[index] : none;
}

std::string Summary(const Message& message)
{
    const std::string count = std::to_string(message.number);
    switch (message.kind) {
    case MessageKind::LinesFound: return count + " lines found";
    case MessageKind::FilesFound: return count + " files found";
    case MessageKind::FilesCopied: return "* " + count + " files copied *";
    // TaskPerformed arrives here; it has no count to show.
    default: return "Task performed";
    }
}

// A reason given as its number in a text; an unknown one reads as "not readable".
SkipReason ReasonNumbered(const std::string& text)
{
    int value = 0;
    for (const char c : text) {
        // Checking value before the next digit is added stops a long number before it can
        // overflow. A sign or a space also ends in NotReadable.
        if (c < '0' || c > '9' || value > kSkipReasonCount)
            return SkipReason::NotReadable;
        value = value * 10 + (c - '0');
    }
    // Empty text leaves value at 0, which would pass as a real reason, so it is ruled out
    // separately. kSkipReasonCount itself is already outside the range.
    return !text.empty() && value < kSkipReasonCount ? static_cast<SkipReason>(value) : SkipReason::NotReadable;
}

}  // namespace

std::string EnglishText(const Message& message)
{
    const std::string& first = Arg(message, 0);
    const std::string& second = Arg(message, 1);
    switch (message.kind) {
    case MessageKind::LinesFound:
    case MessageKind::FilesFound:
    case MessageKind::FilesCopied:
    case MessageKind::TaskPerformed:
        // The suffixes are independent and keep this order: 12 lines with 3 skipped in a cancelled
        // run give "12 lines found (3 skipped) (cancelled)".
        return Summary(message) + (message.skipped > 0 ? " (" + std::to_string(message.skipped) + " skipped)" : "")
            + (message.cancelled ? " (cancelled)" : "");
    case MessageKind::DirectoryError: return "Directory Error";
    case MessageKind::FreshFileNoCopy: return "* Fresh file found, no copy *";
    case MessageKind::SearchFinished: return "Search Finished";
    case MessageKind::StringNotFound: return "String Not Found";
    case MessageKind::NoSuccess: return "No success: " + first;
    case MessageKind::FileNotFound: return "File not found";
    case MessageKind::ChangeNamesQuestion: return "Change Names of Selected Files?";
    case MessageKind::DeleteFilesQuestion: return "Delete all Selected Files?";
    case MessageKind::DeleteForGoodQuestion:
        return "Delete all Selected Files?\n\nThis folder has no trash: the files will be deleted for good.";
    case MessageKind::NotAnInteger: return "'" + first + "' is not a valid integer value";
    case MessageKind::NotADriveLetter: return "Not a valid drive letter";
    case MessageKind::IoError:
        // Tests whether an argument exists, not whether it is empty: one argument "a.txt" gives
        // "File not found (a.txt)", none gives just "File not found".
        return IoErrorText(message.systemError) + (message.args.empty() ? std::string() : " (" + first + ")");
    case MessageKind::CannotOpenFile:
        return "Cannot open file \"" + first + "\". " + SystemReason(message.systemError);
    case MessageKind::CannotCreateFile:
        return "Cannot create file \"" + first + "\". " + SystemReason(message.systemError);
    case MessageKind::JobFileBroken:
        // For this kind, number is a line in the job file.
        return "The job file \"" + first + "\" is broken at line " + std::to_string(message.number);
    case MessageKind::JobFileTampered:
        // The file comes first in the arguments and the job second, the reverse of their order in
        // the sentence.
        return "The job \"" + second + "\" in \"" + first + "\" was changed outside Vantor and is not used";
    case MessageKind::TooLargeToUndo:
        return "These files are larger than the undo history can keep, so this run cannot be undone.";
    case MessageKind::UndoHistoryEnded:
        // The first argument is the history, the second the point from which undoing is no longer
        // possible.
        return "Cannot write the undo history \"" + first + "\". " + SystemReason(message.systemError)
            + ". This run cannot be undone from \"" + second + "\" on.";
    case MessageKind::CannotCreateFileKept:
        // The second argument says where the original content can still be found, so it must be
        // filled in for this kind.
        return "Cannot create file \"" + first + "\". " + SystemReason(message.systemError)
            + ". Its original content is kept in \"" + second + "\".";
    case MessageKind::CannotWriteSettings: return "Unable to write to " + first;
    case MessageKind::CannotWriteSettingsKept:
        return "Unable to write to " + first + ". Its previous content is kept in " + second;
    case MessageKind::OutOfMemoryInFile: return "Out of memory while processing file \"" + first + "\"";
    case MessageKind::ListIndexOutOfBounds:
        return "List index out of bounds (" + std::to_string(message.number) + ")";
    case MessageKind::TextNotEncodable: return "Cannot write the new text in the encoding of the text";
    case MessageKind::TextNotEncodableInFile:
        return "Cannot write the new text in the encoding of file \"" + first + "\"";
    case MessageKind::NoVersionInformation: return "Fixed file info not available";
    case MessageKind::Skipped:
        // Here number holds the reason. It is checked against both ends before the cast, and a
        // value outside the range reads as "not readable".
        return first + " ("
            + EnglishSkipReason(message.number >= 0 && message.number < kSkipReasonCount
                                    ? static_cast<SkipReason>(message.number)
                                    : SkipReason::NotReadable)
            + ")";
    case MessageKind::SkipReport: {
        std::string text;
        // The arguments come in pairs, the reason's number as text and then the name, so the loop
        // steps by two. Requiring i + 1 to be inside the list drops a last entry that has no
        // partner.
        for (std::size_t i = 0; i + 1 < message.args.size(); i += 2) {
            // The line break goes before each entry but the first, so the text does not end in
            // one.
            if (!text.empty())
                text += '\n';
            text += message.args[i + 1] + " ("
                + EnglishSkipReason(ReasonNumbered(message.args[i])) + ")";
        }
        // number counts entries that are not among the arguments: two pairs and a number of 4 give
        // two lines and then "... and 4 more".
        if (message.number > 0)
            text += "\n... and " + std::to_string(message.number) + " more";
        return text;
    }
    case MessageKind::PatternInvalid:
        // number is the position in the pattern, and the second argument is the explanation put
        // after the colon.
        return "The pattern \"" + first + "\" is not valid at character " + std::to_string(message.number) + ": "
            + second;
    case MessageKind::ReplacementGroupUnknown:
        // The second argument is the group as it should appear in the sentence; number is a
        // character position.
        return "The replacement \"" + first + "\" refers to " + second
            + ", a group the pattern does not have (character " + std::to_string(message.number) + ")";
    case MessageKind::FileChangedSinceReview:
        return "The file \"" + first + "\" changed since the review; it was left as it was";
    case MessageKind::PatternTooComplexInFile:
        return "The pattern takes too many steps on a line of file \"" + first
            + "\"; the file was left as it was";
    case MessageKind::Plain: return first;
    }
    // Reached only by a kind without a case. The switch has no default, so compilers that check
    // enum switches can warn when a new kind is not handled.
    return first;
}

const char* EnglishSkipReason(SkipReason reason)
{
    // The results are string literals, so they stay valid for the whole run and the caller frees
    // nothing. A new reason needs a case here, or it falls through to the empty text at the end.
    switch (reason) {
    case SkipReason::NotReadable: return "not readable";
    case SkipReason::Vanished: return "vanished";
    case SkipReason::TooLarge: return "too large";
    case SkipReason::NotEncodable: return "encoding not writable";
    case SkipReason::FolderGone: return "folder moved or removed";
    case SkipReason::PatternTooComplex: return "pattern too complex";
    case SkipReason::Hidden: return "hidden";
    case SkipReason::Special: return "special file";
    case SkipReason::FolderLink: return "folder link";
    case SkipReason::Excluded: return "excluded";
    case SkipReason::UnreadableFolder: return "folder not readable";
    }
    return "";
}

}  // namespace vantor
