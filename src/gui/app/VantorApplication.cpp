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
