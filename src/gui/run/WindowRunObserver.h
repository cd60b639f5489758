#pragma once
// A run as the windows show it, worded in the user's language: result and
// summary lines go to the result viewer, notices to the message window, item
// failures and questions to modal boxes.
#include <string>
#include <vector>

#include "operations/UserInterface.h"

class ResultViewer;
class MessageWindow;
class GuiDialogs;

// The list under a confirmation: its heading and its lines ("old → new", a clash
// marked), or nothing to list.
struct PreviewList {
    std::string heading;
    std::vector<std::string> lines;
};
PreviewList PreviewListOf(const vantor::RunPreview& preview);

class WindowRunObserver : public vantor::RunObserver {
public:
    // Without a message window the notices are not shown.
    WindowRunObserver(ResultViewer& viewer, MessageWindow* messageWindow, GuiDialogs& dialogs)
        : viewer_(viewer), messageWindow_(messageWindow), dialogs_(dialogs) {}

    void resultLine(std::string_view line) override;
    void summaryLine(const vantor::Message& message) override;
    void notice(const vantor::Message& message) override;
    void itemFailed(const vantor::Message& message) override;
    bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override;

private:
    ResultViewer& viewer_;
    MessageWindow* messageWindow_;
    GuiDialogs& dialogs_;
};
