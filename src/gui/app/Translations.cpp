#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstring>

namespace {

// The C library's locale for messages: "C" and "POSIX" (and their UTF-8 forms)
// mean English whatever the desktop's language list says, as for the C library's
// own texts.
bool EnglishMessages()
{
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr)
        return true;
    return std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0
        || std::strncmp(messages, "C.", 2) == 0;
}

}  // namespace

QStringList TranslationFolders()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    QStringList folders{executableFolder + QStringLiteral("/translations"),
                        QDir::cleanPath(executableFolder + QStringLiteral("/../" VANTOR_DATA_SUBDIR "/translations"))};
#ifdef VANTOR_BUILD_TRANSLATIONS_DIR
    folders << QStringLiteral(VANTOR_BUILD_TRANSLATIONS_DIR);
#endif
    return folders;
}

InstalledTranslations InstallTranslations(QCoreApplication& application)
{
    InstalledTranslations installed;
    if (EnglishMessages())
        return installed;
    const QLocale locale = QLocale::system();
    auto* program = new QTranslator(&application);
    for (const QString& folder : TranslationFolders()) {
        if (program->load(locale, QStringLiteral("vantor"), QStringLiteral("_"), folder))
            break;
    }
    if (program->isEmpty()) {
        delete program;
        return installed;
    }
    QCoreApplication::installTranslator(program);
    installed.language = program->language();
    // Qt's own texts in the same language as the program's, never in another.
    auto* qtBase = new QTranslator(&application);
    if (qtBase->load(QLocale(installed.language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtBase);
        installed.qtBase = true;
    } else {
        delete qtBase;
    }
    return installed;
}
