#pragma once
// A run as the windows show it: result lines go to the result viewer, notices to
// the message window, item failures and questions to modal boxes.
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
    void notice(const std::string& text) override;
    void itemFailed(const std::string& text) override;
    bool ask(const std::string& question) override;
    bool confirm(const std::string& question, const vantor::RunPreview& preview) override;
    // The run's own texts, worded in the user's language.
    void summaryLine(const vantor::Message& message) override;
    void noticeMessage(const vantor::Message& message) override;
    void itemFailedMessage(const vantor::Message& message) override;
    bool confirmMessage(const vantor::Message& question, const vantor::RunPreview& preview) override;

private:
    ResultViewer& viewer_;
    MessageWindow* messageWindow_;
    GuiDialogs& dialogs_;
};
