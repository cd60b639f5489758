// Program entry: the application, its windows in their fixed order, the event loop.
#include "app/LeftoverBackups.h"
#include "app/SettingsFolder.h"
#include "app/Translations.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/TextCase.h"
#include "undo/UndoHistory.h"

int main(int argc, char** argv)
{
    vantor::UseSystemLocale();
    VantorApplication application(argc, argv);
    InstallTranslations(application);
    // Gone before the application is.
    const ProgramWindows windows;
    windows.main->show();
    ReportLeftovers(vantor::UndoHistoryFolder(PortableMode() ? SettingsFolder() : std::string()));
    return application.exec();
}
