#include "app/LeftoverBackups.h"

#include "app/Dialogs.h"
#include "platform/FileRewrite.h"

void ReportLeftoverBackups(const std::string& backupFolder)
{
    const std::string folder = backupFolder.empty() ? vantor::RewriteBackupFolder() : backupFolder;
    for (const vantor::LeftoverBackup& leftover : vantor::FindLeftoverBackups(folder)) {
        Dialogs().showMessage("Vantor ended while rewriting \"" + leftover.original
                              + "\". The file may hold part of its new content; its original content is kept in \""
                              + leftover.backup + "\".");
        (void)vantor::ForgetLeftoverBackup(leftover);
    }
}
