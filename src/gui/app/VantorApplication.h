#pragma once
// The application object: one place where an exception that escapes an event
// handler becomes the standard error box; the program then goes on.
#include <QApplication>
#include <QIcon>
#include <functional>

class VantorApplication : public QApplication {
public:
    // Qt is given the program name alone: the program has no command line, so Qt's
    // own options (-style, -reverse, -qwindowtitle...) must not change it. Window
    // titles read exactly as set (no application name is added to them), and
    // hints hide after the hint-hide pause.
    VantorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The name of the installed desktop file (without ".desktop") and of the theme icon.
inline constexpr char kDesktopName[] = "org.brenta.Vantor";
// The program's icon: the installed theme icon, else the one built into the program.
QIcon ProgramWindowIcon();
// Tells the desktop which menu entry the running program belongs to and gives every
// window the program's icon.
void ApplyDesktopIdentity();

// Runs action; an exception it throws is shown in the standard error box.
// Returns false when an exception was shown. Handlers that are called directly
// (not through the event loop, e.g. from tests) use it too.
bool RunGuarded(const std::function<void()>& action);
// Shows the text of the exception that is being handled in the error box.
void ShowCurrentException();
