#pragma once
// The user's language: the program's translation and Qt's own (message box
// buttons, print dialog, calendar) for the one locale the process runs in.
#include <QString>

class QCoreApplication;

struct InstalledTranslations {
    QString language;     // the program's translation that was loaded ("de_DE"), or empty: English
    bool qtBase = false;  // Qt's translation for that language was loaded too
};

// Where the program's .qm files are looked for, in order: beside the executable
// (portable copies), the installed data folder, the build tree.
QStringList TranslationFolders();

// Installs the translators for the locale of the process (LC_MESSAGES as the C
// library resolved it, languages as the desktop lists them). Under the C or
// POSIX locale, or a language without a translation, nothing is installed and
// every text stays English. Call once, after the application object exists.
InstalledTranslations InstallTranslations(QCoreApplication& application);
