#pragma once
// A run as the windows show it: result lines go to the result viewer, notices to
// the message window, item failures and questions to modal boxes.
#include "operations/UserInterface.h"

class TForm3;
class GuiDialogs;

class WindowRunObserver : public vantor::RunObserver {
public:
    WindowRunObserver(TForm3& viewer, GuiDialogs& dialogs) : viewer_(viewer), dialogs_(dialogs) {}

    void resultLine(std::string_view line) override;
    void notice(const std::string& text) override;
    void itemFailed(const std::string& text) override;
    bool ask(const std::string& question) override;

private:
    TForm3& viewer_;
    GuiDialogs& dialogs_;
};
