#include "app/VantorApplication.h"

#include <exception>
#include <new>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/HintPause.h"
#include "app/MessageText.h"
#include "util/Errors.h"

namespace {

// The argument count Qt sees: the program name only (none when the process has no
// arguments at all). QApplication keeps a reference to it for its lifetime.
int& ProgramNameOnly(int argc)
{
    static int count = 0;
    count = argc > 0 ? 1 : 0;
    return count;
}

}  // namespace

VantorApplication::VantorApplication(int& argc, char** argv)
    : QApplication(ProgramNameOnly(argc), argv)
{
    // No display name: on X11 and Wayland Qt would add it to every window title
    // ("Vantor — Vanto").
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setOrganizationName(QStringLiteral("Brenta"));
    InstallHintPause(*this);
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
        Dialogs().showError(FromQt(QCoreApplication::translate("VantorApplication", "Out of memory")));
    } catch (const vantor::VantorError& error) {
        Dialogs().showError(MessageString(error.message()));
    } catch (const std::exception& error) {
        Dialogs().showError(error.what());
    } catch (...) {
        Dialogs().showError(FromQt(QCoreApplication::translate("VantorApplication", "Unknown error")));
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
