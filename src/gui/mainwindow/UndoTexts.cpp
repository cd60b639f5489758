#include "mainwindow/UndoTexts.h"

#include "app/Dialogs.h"

namespace {

// Singular and plural as English has them; the count stands in for %1.
QString Counted(std::int64_t count, const char* one, const char* many)
{
    return QString::fromLatin1(count == 1 ? one : many).arg(count);
}

}  // namespace

QString UndoDescription(vantor::Option option, std::int64_t changes)
{
    using vantor::Option;
    switch (option) {
    case Option::LowerCaseNames:
        return Counted(changes, "%1 name changed to lower case", "%1 names changed to lower case");
    case Option::FirstLetterUpper:
        return Counted(changes, "%1 name changed to first letter upper case",
                       "%1 names changed to first letter upper case");
    case Option::ReplaceInFileNames:
        return Counted(changes, "%1 name changed by replacing text", "%1 names changed by replacing text");
    case Option::FileNameGroup:
        return Counted(changes, "%1 file renamed into a group", "%1 files renamed into a group");
    case Option::ReplaceString:
        return Counted(changes, "text replaced in %1 file", "text replaced in %1 files");
    case Option::CopyFiles:
        return Counted(changes, "%1 file copied", "%1 files copied");
    case Option::DeleteFiles:
        return Counted(changes, "%1 file deleted", "%1 files deleted");
    default:
        return Counted(changes, "%1 change", "%1 changes");
    }
}

QString UndoHint(vantor::Option option, std::int64_t changes)
{
    return QStringLiteral("Undo: ") + UndoDescription(option, changes);
}

QString NotUndoneText(const vantor::NotUndone& item)
{
    using vantor::NotUndoneReason;
    QString reason;
    switch (item.reason) {
    case NotUndoneReason::ChangedSince: reason = QStringLiteral("changed since"); break;
    case NotUndoneReason::NameTaken: reason = QStringLiteral("name taken"); break;
    case NotUndoneReason::Missing: reason = QStringLiteral("not found"); break;
    case NotUndoneReason::DeletedForGood: reason = QStringLiteral("deleted for good"); break;
    case NotUndoneReason::FolderMoved: reason = QStringLiteral("folder moved or gone"); break;
    case NotUndoneReason::NotKept: reason = QStringLiteral("previous content not kept"); break;
    case NotUndoneReason::Failed: reason = ToQt(item.detail); break;
    }
    return QStringLiteral("Not undone: ") + ToQt(item.name) + QStringLiteral(" (") + reason + QLatin1Char(')');
}
