#include "mainwindow/UndoTexts.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "app/TextConversion.h"

namespace {

// What a run of each option did, worded for one change and for more; English
// picks the form by the count, the translations give both forms in their words.
struct Wording {
    vantor::Option option;
    const char* one;
    const char* many;
};

const Wording kWordings[] = {
    {vantor::Option::LowerCaseNames, QT_TRANSLATE_NOOP("Undo", "%1 name changed to lower case"),
     QT_TRANSLATE_NOOP("Undo", "%1 names changed to lower case")},
    {vantor::Option::FirstLetterUpper, QT_TRANSLATE_NOOP("Undo", "%1 name changed to first letter upper case"),
     QT_TRANSLATE_NOOP("Undo", "%1 names changed to first letter upper case")},
    {vantor::Option::ReplaceInFileNames, QT_TRANSLATE_NOOP("Undo", "%1 name changed by replacing text"),
     QT_TRANSLATE_NOOP("Undo", "%1 names changed by replacing text")},
    {vantor::Option::FileNameGroup, QT_TRANSLATE_NOOP("Undo", "%1 file renamed into a group"),
     QT_TRANSLATE_NOOP("Undo", "%1 files renamed into a group")},
    {vantor::Option::ReplaceString, QT_TRANSLATE_NOOP("Undo", "text replaced in %1 file"),
     QT_TRANSLATE_NOOP("Undo", "text replaced in %1 files")},
    {vantor::Option::CopyFiles, QT_TRANSLATE_NOOP("Undo", "%1 file copied"),
     QT_TRANSLATE_NOOP("Undo", "%1 files copied")},
    {vantor::Option::DeleteFiles, QT_TRANSLATE_NOOP("Undo", "%1 file deleted"),
     QT_TRANSLATE_NOOP("Undo", "%1 files deleted")},
};

QString Translated(const char* text)
{
    return QCoreApplication::translate("Undo", text);
}

}  // namespace

QString UndoDescription(vantor::Option option, std::int64_t changes)
{
    for (const Wording& wording : kWordings)
        if (wording.option == option)
            return Translated(changes == 1 ? wording.one : wording.many).arg(changes);
    // Only the options above change files; the history holds no other.
    return QString::number(changes);
}

QString UndoHint(vantor::Option option, std::int64_t changes)
{
    return QCoreApplication::translate("Undo", "Undo: %1").arg(UndoDescription(option, changes));
}

QString UndoneNotice(vantor::Option option, std::int64_t changes)
{
    return QCoreApplication::translate("Undo", "Undone: %1").arg(UndoDescription(option, changes));
}

QString NothingToUndo()
{
    return QCoreApplication::translate("Undo", "Nothing to undo");
}

QString NotUndoneText(const vantor::NotUndone& item)
{
    using vantor::NotUndoneReason;
    QString reason;
    switch (item.reason) {
    case NotUndoneReason::ChangedSince: reason = QCoreApplication::translate("Undo", "changed since"); break;
    case NotUndoneReason::NameTaken: reason = QCoreApplication::translate("Undo", "name taken"); break;
    case NotUndoneReason::Missing: reason = QCoreApplication::translate("Undo", "not found"); break;
    case NotUndoneReason::DeletedForGood: reason = QCoreApplication::translate("Undo", "deleted for good"); break;
    case NotUndoneReason::FolderMoved: reason = QCoreApplication::translate("Undo", "folder moved or gone"); break;
    case NotUndoneReason::NotKept:
        reason = QCoreApplication::translate("Undo", "previous content not kept");
        break;
    case NotUndoneReason::Failed: reason = ToQt(item.detail); break;
    }
    return QCoreApplication::translate("Undo", "Not undone: %1 (%2)").arg(ToQt(item.name), reason);
}

QString NotUndoneReport(const std::vector<vantor::NotUndone>& items)
{
    QStringList lines;
    const auto listed = std::min<std::size_t>(items.size(), kMostNotUndoneListed);
    for (std::size_t i = 0; i < listed; ++i)
        lines << NotUndoneText(items[i]);
    // The same English for one and for more; other languages word them apart.
    static const struct {
        const char* source;
        const char* comment;
    } kMore[] = {QT_TRANSLATE_NOOP3("Undo", "... and %1 more not undone", "one file"),
                 QT_TRANSLATE_NOOP3("Undo", "... and %1 more not undone", "more files")};
    const std::size_t more = items.size() - listed;
    if (more > 0) {
        const auto& text = kMore[more == 1 ? 0 : 1];
        lines << QCoreApplication::translate("Undo", text.source, text.comment).arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}
