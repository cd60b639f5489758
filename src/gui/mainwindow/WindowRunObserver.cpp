/*
 * Passes what a run reports on to the user: result lines to the viewer, notices to a timed
 * message, failures and questions to the dialogs. Before a confirmation the run's preview is
 * turned into a heading and lines, shown along with the question.
 */
#include "mainwindow/WindowRunObserver.h"

#include "app/Dialogs.h"
#include "windows/TForm3.h"
#include "windows/TMsgForm.h"

void WindowRunObserver::resultLine(std::string_view line)
{
    viewer_.addLine(line);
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

// Renames take precedence over deletions; with neither, heading and lines stay empty.
PreviewList PreviewListOf(const vantor::RunPreview& preview)
{
    PreviewList list;
    if (!preview.renames.empty()) {
        std::size_t changes = 0;
        for (const vantor::NameChange& change : preview.renames) {
            std::string line = change.from + " \u2192 " + change.to;
            if (change.clashes)
                line += "  (name taken: stays as it is)";
            else
                ++changes;
            list.lines.push_back(std::move(line));
        }
        // Clashing names are listed but not counted as changes: five renames with two clashes give
        // "3 names change, 2 stay (name taken):".
        list.heading = std::to_string(changes) + (changes == 1 ? " name changes" : " names change");
        const std::size_t clashes = preview.renames.size() - changes;
        if (clashes != 0)
            list.heading += ", " + std::to_string(clashes) + (clashes == 1 ? " stays" : " stay") + " (name taken)";
        list.heading += ":";
    } else if (!preview.deletions.empty()) {
        const std::size_t count = preview.deletions.size();
        list.heading = std::to_string(count) + (count == 1 ? " file:" : " files:");
        list.lines = preview.deletions;
    }
    return list;
}

bool WindowRunObserver::confirm(const std::string& question, const vantor::RunPreview& preview)
{
    const PreviewList list = PreviewListOf(preview);
    // Without a preview, as when an undo asks about dropping its run, the plain question is
    // enough.
    if (list.lines.empty())
        return dialogs_.askYesNo(question);
    return dialogs_.askYesNoWithList(question, list.heading, list.lines);
}
