/*
 * Words a message by its kind: MessageText() picks the sentence and fills it from the message's
 * number, arguments and system error. Run summaries, skip reasons and I/O errors are worded by
 * helpers, and the reason for a system error comes from SystemErrorText(), which turns to the
 * core's text when it has no translated one. Where a text has both %n and numbered places, tr()
 * fills %n first and arg() the others after it. No state is kept between calls, so the wording
 * depends only on the arguments and the installed translator.
 */
#include "app/MessageText.h"

#include <QLocale>
#include <QStringList>

#include <climits>
#include <cstdlib>

#include "app/TextConversion.h"
#include "util/Errors.h"
#include "util/FolderSummary.h"

namespace {

// Exists for its tr(), which looks texts up in the context "SystemError". The QT_TRANSLATE_NOOP
// entries in SystemErrorText() name the same context; if the two differed, the translations would
// not be found. It is a different type from vantor::SystemError.
class SystemError {
    Q_DECLARE_TR_FUNCTIONS(SystemError)
};

// Qt's plural forms take an int; a count beyond it keeps the form of the largest.
int PluralCount(std::int64_t count)
{
    // A count of 3,000,000,000 becomes 2,147,483,647; a plain cast could make it negative.
    return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

// An argument the message does not carry reads as an empty text, so callers may ask for any index.
QString Arg(const vantor::Message& message, std::size_t index)
{
    return index < message.args.size() ? ToQt(message.args[index]) : QString();
}

// The message's number is both the count shown and the choice of the plural form. Without a
// translation the form does not vary: a count of 1 reads "1 lines found".
QString Summary(const vantor::Message& message)
{
    const int n = PluralCount(message.number);
    switch (message.kind) {
    case vantor::MessageKind::LinesFound: return Messages::tr("%n lines found", nullptr, n);
    case vantor::MessageKind::FilesFound: return Messages::tr("%n files found", nullptr, n);
    case vantor::MessageKind::FilesCopied: return Messages::tr("* %n files copied *", nullptr, n);
    // Of the kinds that MessageText() sends here, this is TaskPerformed, which shows no count.
    default: return Messages::tr("Task performed");
    }
}

// The system's reason for the kinds that name one.
QString Reason(const vantor::Message& message)
{
    return SystemErrorText(message.systemError);
}

// Shorter wording than SystemErrorText(), used for the IoError kind. Errors other than the three
// named keep their system number, so code 5 reads "I/O error 5".
QString TranslatedIoErrorText(const vantor::SystemError& error)
{
    switch (error.kind) {
    case vantor::SystemErrorKind::NotFound: return Messages::tr("File not found");
    case vantor::SystemErrorKind::AccessDenied:
    case vantor::SystemErrorKind::NotPermitted: return Messages::tr("File access denied");
    default: return Messages::tr("I/O error %1").arg(error.code);
    }
}

// The second text given to tr() is part of the key by which a translation is found, so rewording
// it loses the existing translations. It also tells a translator whether the reason is about a
// skipped file or an entry left out of the list.
QString SkipReasonText(vantor::SkipReason reason)
{
    using vantor::SkipReason;
    switch (reason) {
    case SkipReason::NotReadable: return Messages::tr("not readable", "why a file was skipped");
    case SkipReason::Vanished: return Messages::tr("vanished", "why a file was skipped");
    case SkipReason::TooLarge: return Messages::tr("too large", "why a file was skipped");
    case SkipReason::NotEncodable: return Messages::tr("encoding not writable", "why a file was skipped");
    case SkipReason::FolderGone: return Messages::tr("folder moved or removed", "why a file was skipped");
    case SkipReason::PatternTooComplex: return Messages::tr("pattern too complex", "why a file was skipped");
    case SkipReason::Hidden: return Messages::tr("hidden", "why an entry was left out of the list");
    case SkipReason::Special: return Messages::tr("special file", "why an entry was left out of the list");
    case SkipReason::FolderLink: return Messages::tr("folder link", "why an entry was left out of the list");
    case SkipReason::Excluded: return Messages::tr("excluded", "why an entry was left out of the list");
    case SkipReason::UnreadableFolder:
        return Messages::tr("folder not readable", "why an entry was left out of the list");
    }
    // Reached only by a value that has no case above.
    return QString();
}

QString SkippedEntryText(const QString& path, vantor::SkipReason reason)
{
    // Both places are filled in one call, so a path that itself contains "%2" is shown as it is.
    // Two chained calls would put the reason into the path.
    return Messages::tr("%1 (%2)", "a skipped or left-out path and why").arg(path, SkipReasonText(reason));
}

// Reads a reason that a SkipReport carries as decimal text. Text that does not begin with a number
// gives 0 and so counts as the reason with that value.
vantor::SkipReason ReasonOf(const std::string& number)
{
    const int value = std::atoi(number.c_str());
    // The range is checked before the cast, so that a number such as -1 becomes NotReadable and
    // not a value outside the enumeration.
    return value >= 0 && value < vantor::kSkipReasonCount ? static_cast<vantor::SkipReason>(value)
                                                            : vantor::SkipReason::NotReadable;
}

}  // namespace

// Each case must agree with the order in which the message's creator stored its arguments. Texts
// with several places are filled by one arg() call, so that a percent sign in a file name is not
// taken for a place.
QString MessageText(const vantor::Message& message)
{
    using vantor::MessageKind;
    // Fetched before the kind is known; for kinds with fewer arguments these are simply empty.
    const QString first = Arg(message, 0);
    const QString second = Arg(message, 1);
    switch (message.kind) {
    case MessageKind::LinesFound:
    case MessageKind::FilesFound:
    case MessageKind::FilesCopied:
    case MessageKind::TaskPerformed: {
        QString summary = Summary(message);
        // The additions wrap the summary from the inside out: 12 files copied with 3 skipped in a
        // cancelled run give "* 12 files copied * (3 skipped) (cancelled)". A skipped count of 0
        // is not mentioned.
        if (message.skipped > 0)
            summary = Messages::tr("%1 (%n skipped)", "a summary of a run over a folder tree that skipped files",
                                   PluralCount(message.skipped))
                          .arg(summary);
        if (message.cancelled)
            return Messages::tr("%1 (cancelled)", "a summary of a run the user stopped").arg(summary);
        return summary;
    }
    case MessageKind::DirectoryError: return Messages::tr("Directory Error");
    case MessageKind::FreshFileNoCopy: return Messages::tr("* Fresh file found, no copy *");
    case MessageKind::SearchFinished: return Messages::tr("Search Finished");
    case MessageKind::StringNotFound: return Messages::tr("String Not Found");
    case MessageKind::NoSuccess: return Messages::tr("No success: %1", "a file that kept its name").arg(first);
    case MessageKind::FileNotFound: return Messages::tr("File not found");
    case MessageKind::ChangeNamesQuestion: return Messages::tr("Change Names of Selected Files?");
    case MessageKind::DeleteFilesQuestion: return Messages::tr("Delete all Selected Files?");
    // The first sentence is the same source text as in DeleteFilesQuestion, so both questions
    // share one translation.
    case MessageKind::DeleteForGoodQuestion:
        return Messages::tr("Delete all Selected Files?") + QStringLiteral("\n\n")
            + Messages::tr("This folder has no trash: the files will be deleted for good.");
    case MessageKind::NotAnInteger: return Messages::tr("'%1' is not a valid integer value").arg(first);
    case MessageKind::NotADriveLetter: return Messages::tr("Not a valid drive letter");
    case MessageKind::IoError:
        // Without an argument there is no file to name, and the error text stands alone instead of
        // being followed by empty brackets.
        if (message.args.empty())
            return TranslatedIoErrorText(message.systemError);
        return Messages::tr("%1 (%2)", "an error and the file it happened to").arg(TranslatedIoErrorText(message.systemError), first);
    case MessageKind::CannotOpenFile:
        return Messages::tr("Cannot open file \"%1\". %2").arg(first, Reason(message));
    case MessageKind::CannotCreateFile:
        return Messages::tr("Cannot create file \"%1\". %2").arg(first, Reason(message));
    // The number is a line here; it is a list index, a character position or a count of paths for
    // other kinds.
    case MessageKind::JobFileBroken:
        return Messages::tr("The job file \"%1\" is broken at line %2").arg(first, QString::number(message.number));
    // The sentence names the job before the file, but the arguments come the other way round: the
    // file is first and the job second.
    case MessageKind::JobFileTampered:
        return Messages::tr("The job \"%2\" in \"%1\" was changed outside Vantor and is not used")
            .arg(first, second);
    case MessageKind::TooLargeToUndo:
        return Messages::tr("These files are larger than the undo history can keep, so this run cannot be "
                            "undone.");
    // The first argument is the history that could not be written, the second the point from which
    // undoing is no longer possible.
    case MessageKind::UndoHistoryEnded:
        return Messages::tr("Cannot write the undo history \"%1\". %2. This run cannot be undone from \"%3\" on.")
            .arg(first, Reason(message), second);
    case MessageKind::CannotCreateFileKept:
        return Messages::tr("Cannot create file \"%1\". %2. Its original content is kept in \"%3\".")
            .arg(first, Reason(message), second);
    case MessageKind::CannotWriteSettings: return Messages::tr("Unable to write to %1").arg(first);
    case MessageKind::CannotWriteSettingsKept:
        return Messages::tr("Unable to write to %1. Its previous content is kept in %2").arg(first, second);
    case MessageKind::OutOfMemoryInFile: return Messages::tr("Out of memory while processing file \"%1\"").arg(first);
    case MessageKind::ListIndexOutOfBounds:
        return Messages::tr("List index out of bounds (%1)").arg(QString::number(message.number));
    case MessageKind::TextNotEncodable: return Messages::tr("Cannot write the new text in the encoding of the text");
    case MessageKind::TextNotEncodableInFile:
        return Messages::tr("Cannot write the new text in the encoding of file \"%1\"").arg(first);
    case MessageKind::NoVersionInformation: return Messages::tr("Fixed file info not available");
    // The reason travels in the number here, not as text in the arguments as for SkipReport, but a
    // number out of range is treated the same way.
    case MessageKind::Skipped: {
        const int value = static_cast<int>(message.number);
        const vantor::SkipReason reason = value >= 0 && value < vantor::kSkipReasonCount
            ? static_cast<vantor::SkipReason>(value)
            : vantor::SkipReason::NotReadable;
        return SkippedEntryText(first, reason);
    }
    case MessageKind::SkipReport: {
        QStringList lines;
        // The arguments come in pairs, the reason's number and then the path. Comparing i + 1 with
        // the size drops an unpaired last one: of five arguments the pairs at 0 and 2 are used. It
        // also holds for an empty list, where size() - 1 would wrap around.
        for (std::size_t i = 0; i + 1 < message.args.size(); i += 2)
            lines.push_back(SkippedEntryText(ToQt(message.args[i + 1]), ReasonOf(message.args[i])));
        // The number counts the paths beyond those in the arguments; at 0 the closing line is left
        // out.
        if (message.number > 0)
            lines.push_back(Messages::tr("... and %n more", "more skipped or left-out paths than listed",
                                         PluralCount(message.number)));
        return lines.join(QLatin1Char('\n'));
    }
    // The second argument, the explanation, goes in as it comes and is not looked up for
    // translation here.
    case MessageKind::PatternInvalid:
        return Messages::tr("The pattern \"%1\" is not valid at character %2: %3")
            .arg(first, QString::number(message.number), second);
    case MessageKind::ReplacementGroupUnknown:
        return Messages::tr("The replacement \"%1\" refers to %2, a group the pattern does not have (character %3)")
            .arg(first, second, QString::number(message.number));
    case MessageKind::FileChangedSinceReview:
        return Messages::tr("The file \"%1\" changed since the review; it was left as it was").arg(first);
    case MessageKind::PatternTooComplexInFile:
        return Messages::tr("The pattern takes too many steps on a line of file \"%1\"; the file was left as it was")
            .arg(first);
    // The text is passed on unchanged, without a look-up in the translations.
    case MessageKind::Plain: return first;
    }
    return first;
}

// Goes through the locale's 8-bit encoding, so a character of the translation that this encoding
// lacks does not survive.
std::string MessageString(const vantor::Message& message)
{
    return FromQt(MessageText(message));
}

QString SystemErrorText(const vantor::SystemError& error)
{
    // The sources are the C library's English texts, so that a program without a
    // translation says exactly what strerror says.
    using Kind = vantor::SystemErrorKind;
    // Stays null for the kinds without a text of the program's own, which go straight to the
    // core's wording at the end.
    const char* own = nullptr;
    // QT_TRANSLATE_NOOP only marks the text for the translation files and yields the English
    // literal; the look-up itself happens after the switch.
    switch (error.kind) {
    case Kind::NotFound: own = QT_TRANSLATE_NOOP("SystemError", "No such file or directory"); break;
    case Kind::AccessDenied: own = QT_TRANSLATE_NOOP("SystemError", "Permission denied"); break;
    case Kind::NotPermitted: own = QT_TRANSLATE_NOOP("SystemError", "Operation not permitted"); break;
    case Kind::NoSpace: own = QT_TRANSLATE_NOOP("SystemError", "No space left on device"); break;
    case Kind::QuotaExceeded: own = QT_TRANSLATE_NOOP("SystemError", "Disk quota exceeded"); break;
    case Kind::ReadOnly: own = QT_TRANSLATE_NOOP("SystemError", "Read-only file system"); break;
    case Kind::Exists: own = QT_TRANSLATE_NOOP("SystemError", "File exists"); break;
    case Kind::IsAFolder: own = QT_TRANSLATE_NOOP("SystemError", "Is a directory"); break;
    case Kind::NotAFolder: own = QT_TRANSLATE_NOOP("SystemError", "Not a directory"); break;
    case Kind::InputOutput: own = QT_TRANSLATE_NOOP("SystemError", "Input/output error"); break;
    case Kind::NameTooLong: own = QT_TRANSLATE_NOOP("SystemError", "File name too long"); break;
    case Kind::LinkLoop: own = QT_TRANSLATE_NOOP("SystemError", "Too many levels of symbolic links"); break;
    case Kind::Busy: own = QT_TRANSLATE_NOOP("SystemError", "Device or resource busy"); break;
    case Kind::FileBusy: own = QT_TRANSLATE_NOOP("SystemError", "Text file busy"); break;
    case Kind::TooLarge: own = QT_TRANSLATE_NOOP("SystemError", "File too large"); break;
    case Kind::InvalidArgument: own = QT_TRANSLATE_NOOP("SystemError", "Invalid argument"); break;
    case Kind::TooManyOpenFiles: own = QT_TRANSLATE_NOOP("SystemError", "Too many open files"); break;
    case Kind::OutOfMemory: own = QT_TRANSLATE_NOOP("SystemError", "Cannot allocate memory"); break;
    case Kind::FolderNotEmpty: own = QT_TRANSLATE_NOOP("SystemError", "Directory not empty"); break;
    case Kind::Stale: own = QT_TRANSLATE_NOOP("SystemError", "Stale file handle"); break;
    case Kind::None:
    case Kind::Other: break;
    }
    if (own != nullptr) {
        const QString translated = SystemError::tr(own);
        // tr() returns its source text when it finds no translation, so an unchanged text counts
        // as untranslated. A translation that equals the English text is treated the same way and
        // also ends in SystemReason().
        if (translated != QLatin1String(own))
            return translated;
    }
    return ToQt(vantor::SystemReason(error));
}

// Kilobytes are shown whole; the larger units get one decimal place.
QString ShownSizeText(std::int64_t kiloBytes)
{
    const vantor::ShownSize size = vantor::ShownSizeOf(kiloBytes);
    if (size.unit == vantor::ShownSize::Unit::KB)
        return Messages::tr("%1 KB").arg(QString::number(size.whole));
    // The separator is the translation's: untranslated languages read "1.6 GB" as
    // English does, whatever their locale writes; German and Finnish write a comma.
    const QString separator = Messages::tr(".", "the decimal separator of sizes such as 1.6 GB");
    // The number is put together from its two integer parts, whole 1 and tenths 6 giving "1.6", so
    // neither the locale's number format nor rounding plays a part. This relies on tenths being a
    // single digit.
    const QString number = QString::number(size.whole) + separator + QString::number(size.tenths);
    if (size.unit == vantor::ShownSize::Unit::MB)
        return Messages::tr("%1 MB").arg(number);
    return Messages::tr("%1 GB").arg(number);
}

// The file count chooses the plural form and the size goes in as finished text, so the brackets
// hold the unit and separator that ShownSizeText() chose.
QString FileListSummary(std::size_t fileCount, std::int64_t kiloBytes)
{
    return Messages::tr("%n files  (%1)", "the summary line under a file list", PluralCount(static_cast<std::int64_t>(fileCount)))
        .arg(ShownSizeText(kiloBytes));
}

QString TreeBeingReadSummary()
{
    return Messages::tr("Reading the folder tree...", "the summary line under a file list while its tree is read");
}

// The plural form follows the total and not the number done, as in "1 of 12 files".
QString ProgressLine(std::size_t done, std::size_t total, const std::string& name)
{
    const int n = PluralCount(static_cast<std::int64_t>(total));
    if (name.empty())
        return Messages::tr("%1 of %n files", "progress of a run", n).arg(QString::number(done));
    // The number and the name go in together, so a file called "%1.txt" keeps its name in the
    // line.
    return Messages::tr("%1 of %n files: %2", "progress of a run; %2 is the file at hand", n)
        .arg(QString::number(done), ToQt(name));
}
