/*
 * Words what the Undo button, its notices and its refusals say, all in the "Undo" translation
 * context. UndoDescription is the base: it takes the wording from the option table, and the
 * button's hint and the notice after an undo put their own prefix before it. NotUndoneReport
 * builds on NotUndoneText in the same way, one line for each refusal up to a limit. Nothing here
 * keeps state between calls.
 */
#include "mainwindow/UndoTexts.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "app/TextConversion.h"
#include "operations/Options.h"

namespace {

// For texts that come from the option table at run time; the literals in this file go to translate
// directly, where Qt's text extraction finds them.
QString Translated(const char* text)
{
    return QCoreApplication::translate("Undo", text);
}

}  // namespace

QString UndoDescription(const std::string& optionId, std::int64_t changes)
{
    // The option table words each changing option's runs, for one change and for
    // more; English picks the form by the count, the translations give both forms
    // in their words.
    const vantor::OptionDescription* option = vantor::FindOption(optionId);
    // An option that is known but has no undo wording is treated like an unknown one and gives the
    // bare number.
    if (option != nullptr && option->undo.one != nullptr)
        return Translated(changes == 1 ? option->undo.one : option->undo.many).arg(changes);
    // An option this version does not know (a later version's history): the count.
    return QString::number(changes);
}

QString UndoHint(const std::string& optionId, std::int64_t changes)
{
    return QCoreApplication::translate("Undo", "Undo: %1").arg(UndoDescription(optionId, changes));
}

QString UndoneNotice(const std::string& optionId, std::int64_t changes)
{
    return QCoreApplication::translate("Undo", "Undone: %1").arg(UndoDescription(optionId, changes));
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
    // The only reason whose words come with the item instead of from the translations.
    case NotUndoneReason::Failed: reason = ToQt(item.detail); break;
    }
    // Both values go into one arg call, which fills the places in a single pass: a file name
    // containing "%2" stays as it is.
    return QCoreApplication::translate("Undo", "Not undone: %1 (%2)").arg(ToQt(item.name), reason);
}

// An empty list gives an empty string.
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
    // With 23 refusals, 20 are listed and the last line counts the other 3; with 20 or fewer, more
    // is 0 and that line is left out.
    const std::size_t more = items.size() - listed;
    if (more > 0) {
        const auto& text = kMore[more == 1 ? 0 : 1];
        lines << QCoreApplication::translate("Undo", text.source, text.comment).arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

QString DropKeptRunQuestion()
{
    return QCoreApplication::translate("Undo",
                                       "Some changes of this run were not undone. The run stays in the undo history "
                                       "with the previous contents it keeps, so that Undo can try again.\n\n"
                                       "Remove the run from the undo history now? Its kept contents are then "
                                       "deleted.");
}
