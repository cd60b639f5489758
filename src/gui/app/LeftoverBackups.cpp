/*
 * Goes over the backup folders twice: first to gather orphaned backups along with the temporaries
 * found through the undo history, then to ask about rewrites that were cut short. The user answers
 * file by file for the rewrites, but once for the whole list of leftovers. Questions and failures
 * go through Dialogs(), and a failed restore or removal is told without stopping the ones after
 * it.
 */
#include "app/LeftoverBackups.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/Dialogs.h"
#include "app/MessageText.h"
#include "app/TextConversion.h"
#include "platform/FileRewrite.h"
#include "undo/UndoHistory.h"

namespace {

// Each backup of a cut-short rewrite: told, with the offer to put the original
// back. No keeps the backup and tells no more about it as such.
void OfferRestores(const std::string& backupFolder)
{
    // With no leftover backup in the folder the loop does not run and the user is asked nothing.
    for (const vantor::LeftoverBackup& leftover : vantor::FindLeftoverBackups(backupFolder)) {
        const QString told =
            QCoreApplication::translate("LeftoverBackups",
                                        "Vantor ended while rewriting \"%1\". The file may hold part of its new "
                                        "content; its original content is kept in \"%2\".")
                .arg(ToQt(leftover.original), ToQt(leftover.backup));
        const QString offer = QCoreApplication::translate("LeftoverBackups", "Put the original content back now?");
        // Only Yes leads on to the restore; No forgets the backup and moves to the next file.
        if (!Dialogs().askYesNo(FromQt(told + QLatin1String("\n\n") + offer))) {
            (void)vantor::ForgetLeftoverBackup(leftover);
            continue;
        }
        // The returned error tests true on failure, so a restore that worked passes without a
        // message.
        if (const vantor::SystemError error = vantor::RestoreLeftoverBackup(leftover)) {
            const QString failed =
                QCoreApplication::translate("LeftoverBackups",
                                            "The original content of \"%1\" could not be put back. %2. It stays "
                                            "in \"%3\".")
                    .arg(ToQt(leftover.original), SystemErrorText(error), ToQt(leftover.backup));
            Dialogs().showMessage(FromQt(failed));
        }
    }
}

}  // namespace

void ReportLeftovers(const std::string& historyFolder, std::vector<std::string> backupFolders)
{
    // An empty list, which is also the default argument, means the program's own backup folders.
    if (backupFolders.empty())
        backupFolders = vantor::RewriteBackupFolders();
    // Looked for before the restores: a backup kept by No is no leftover of this start.
    std::vector<std::string> leftovers = vantor::LeftoverTemporaries(historyFolder);
    for (const std::string& folder : backupFolders) {
        const std::vector<std::string> orphans = vantor::FindOrphanedBackups(folder);
        leftovers.insert(leftovers.end(), orphans.begin(), orphans.end());
    }
    // The list of leftovers is complete by now, so the answers given here do not change what the
    // second question shows.
    for (const std::string& folder : backupFolders)
        OfferRestores(folder);
    if (leftovers.empty())
        return;

    const QString question = QCoreApplication::translate(
        "LeftoverBackups",
        "Vantor ended during a run and left files behind: new contents that were still waiting to take their "
        "file's place, and backups that no rewrite needs any more. The files themselves are as the run left "
        "them.\n\nRemove what was left behind?");
    // The count goes to translate() as an int, which fills in %n and picks the plural form.
    const int count = static_cast<int>(leftovers.size());
    const QString heading = QCoreApplication::translate("LeftoverBackups", "%n files left behind", nullptr, count);
    PreviewList list;
    list.heading = FromQt(heading);
    list.columns = {FromQt(QCoreApplication::translate("LeftoverBackups", "File"))};
    // One cell per row matches the single column above; no row is marked.
    for (const std::string& path : leftovers)
        list.rows.push_back({{path}, false});
    if (!Dialogs().askYesNoWithList(FromQt(question), list))
        return;
    // Failures are gathered first, so that the user gets one box for them and not one per file.
    QStringList failed;
    for (const std::string& path : leftovers)
        if (const vantor::SystemError error = vantor::RemoveLeftover(path))
            failed << QCoreApplication::translate("LeftoverBackups", "%1 (%2)").arg(ToQt(path), SystemErrorText(error));
    if (!failed.isEmpty())
        Dialogs().showMessage(FromQt(QCoreApplication::translate("LeftoverBackups", "These could not be removed:")
                                     + QLatin1Char('\n') + failed.join(QLatin1Char('\n'))));
}
