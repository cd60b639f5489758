// Program entry: the application, its windows in their fixed order, the event loop.
#include "app/Forms.h"
#include "app/LeftoverBackups.h"
#include "app/Translations.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "platform/TextCase.h"

int main(int argc, char** argv)
{
    vantor::UseSystemLocale();
    VantorApplication application(argc, argv);
    InstallTranslations(application);
    CreateForms();
    MainForm->show();
    ReportLeftoverBackups();
    const int result = application.exec();
    DestroyForms();
    return result;
}
