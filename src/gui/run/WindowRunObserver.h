#pragma once
// A run as the windows show it, worded in the user's language: result and
// summary lines go to the result viewer, notices to the message window, item
// failures and questions to modal boxes.
#include <span>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "operations/UserInterface.h"
#include "run/BackgroundRun.h"
#include "widgets/LineSources.h"

class ResultViewer;
class MessageWindow;

// The list under a confirmation: the renames as old and new name, the clashes
// first and marked, or the files to delete; no rows when there is nothing to list.
PreviewList PreviewListOf(const vantor::RunPreview& preview);

class WindowRunObserver : public vantor::RunObserver, public ResultLineBatches {
public:
    // Without a message window the notices are not shown.
    WindowRunObserver(ResultViewer& viewer, MessageWindow* messageWindow, GuiDialogs& dialogs)
        : viewer_(viewer), messageWindow_(messageWindow), dialogs_(dialogs) {}

    void resultLine(std::string_view line) override;
    void summaryLine(const vantor::Message& message) override;
    void notice(const vantor::Message& message) override;
    void itemFailed(const vantor::Message& message) override;
    bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override;
    void sourceFile(const std::string& path) override;
    void resultLines(std::string_view text, std::span<const std::size_t> ends,
                     std::span<const FoundLineSources::Origin> origins) override;

private:
    std::vector<std::uint32_t> viewerFiles_;   // the viewer's id of each file of the run
    std::vector<LineSource> batchSources_;     // a batch's sources as the viewer names them
    ResultViewer& viewer_;
    MessageWindow* messageWindow_;
    GuiDialogs& dialogs_;
};
