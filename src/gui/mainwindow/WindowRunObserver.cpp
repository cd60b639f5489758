#include "mainwindow/WindowRunObserver.h"

#include "app/Dialogs.h"
#include "windows/TForm3.h"
#include "windows/TMsgForm.h"

void WindowRunObserver::resultLine(std::string_view line)
{
    viewer_.addLine(std::string(line));
}

void WindowRunObserver::notice(const std::string& text)
{
    ShowTimedMessage(text);
}

void WindowRunObserver::itemFailed(const std::string& text)
{
    dialogs_.showMessage(text);
}

bool WindowRunObserver::ask(const std::string& question)
{
    return dialogs_.askYesNo(question);
}
