#include "app/LeftoverBackups.h"

#include <QCoreApplication>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "platform/FileRewrite.h"

void ReportLeftoverBackups(const std::string& backupFolder)
{
    const std::string folder = backupFolder.empty() ? vantor::RewriteBackupFolder() : backupFolder;
    for (const vantor::LeftoverBackup& leftover : vantor::FindLeftoverBackups(folder)) {
        Dialogs().showMessage(FromQt(
            QCoreApplication::translate("LeftoverBackups",
                                        "Vantor ended while rewriting \"%1\". The file may hold part of its new "
                                        "content; its original content is kept in \"%2\".")
                .arg(ToQt(leftover.original), ToQt(leftover.backup))));
        (void)vantor::ForgetLeftoverBackup(leftover);
    }
}
