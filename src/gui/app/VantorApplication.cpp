#include "app/VantorApplication.h"

#include <exception>
#include <new>

#include "app/Dialogs.h"

VantorApplication::VantorApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    setOrganizationName(QStringLiteral("Brenta"));
    ApplyDesktopIdentity();
}

QIcon ProgramWindowIcon()
{
    Q_INIT_RESOURCE(vantor);
    return QIcon::fromTheme(QString::fromLatin1(kDesktopName),
                            QIcon(QStringLiteral(":/org.brenta.Vantor.png")));
}

void ApplyDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopName));
    QApplication::setWindowIcon(ProgramWindowIcon());
}

bool VantorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        Dialogs().showError("Out of memory");
    } catch (const std::exception& error) {
        Dialogs().showError(error.what());
    } catch (...) {
        Dialogs().showError("Unknown error");
    }
}

bool RunGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
