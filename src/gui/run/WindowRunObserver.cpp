/*
 * Shows a run in the windows: lines go to the result viewer, notices to the message window, and
 * failures and questions to dialogs. For tracked searches, sourceFile registers files with the
 * viewer, and resultLines translates the run's file numbers into the viewer's ids, so a file must
 * be registered before a line refers to it. PreviewListOf turns planned renames or deletions into
 * rows that remember their place in the preview, which lets confirm return ticks to the right
 * rename.
 */
#include "run/WindowRunObserver.h"

#include <QCoreApplication>
#include <QFile>

#include <climits>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/MessageText.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

void WindowRunObserver::resultLine(std::string_view line)
{
    viewer_.addLine(line);
}

void WindowRunObserver::sourceFile(const std::string& path)
{
    // The position in viewerFiles_ is the run's file number less one: the second file registered
    // is file 2 and sits at index 1.
    viewerFiles_.push_back(viewer_.addSourceFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

void WindowRunObserver::resultLines(std::string_view text, std::span<const std::size_t> ends,
                                    std::span<const FoundLineSources::Origin> origins)
{
    // Kept as a member so that its storage is reused from batch to batch. Without origins it stays
    // empty, and the viewer gets no sources.
    batchSources_.clear();
    batchSources_.reserve(origins.size());
    for (const FoundLineSources::Origin& origin : origins) {
        // File 0 means no source; a number beyond the registered files is treated the same way,
        // which keeps the index in range.
        batchSources_.push_back(origin.file == 0 || origin.file > viewerFiles_.size()
                                    ? LineSource{}
                                    : LineSource{viewerFiles_[origin.file - 1], origin.line, origin.namesFile});
    }
    viewer_.addLines(text, ends, batchSources_);
}

void WindowRunObserver::summaryLine(const vantor::Message& message)
{
    viewer_.addLine(MessageString(message));
}

void WindowRunObserver::notice(const vantor::Message& message)
{
    ShowTimedMessage(messageWindow_, MessageString(message));
}

void WindowRunObserver::itemFailed(const vantor::Message& message)
{
    dialogs_.showMessage(MessageString(message));
}

namespace {

// Gives the free function below a tr() with a translation context of its own.
class Preview {
    Q_DECLARE_TR_FUNCTIONS(Preview)
};

// Qt's plural forms take an int, so a larger count is capped rather than wrapped to a negative
// number.
int Count(std::size_t count)
{
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

}  // namespace

PreviewList PreviewListOf(const vantor::RunPreview& preview)
{
    PreviewList list;
    if (!preview.renames.empty()) {
        list.columns = {FromQt(Preview::tr("Old name")), FromQt(Preview::tr("New name"))};
        const std::string clashMark = FromQt(Preview::tr("  (name taken: stays as it is)"));
        // The clashes first, each in the run's order: they are what the user must see.
        std::size_t clashes = 0;
        // Two passes put the clashes on top, while i keeps the place in preview.renames. If only
        // the second of three renames clashes, the rows carry the origins 1, 0, 2.
        for (std::size_t i = 0; i < preview.renames.size(); ++i) {
            const vantor::NameChange& change = preview.renames[i];
            if (change.clashes) {
                list.rows.push_back({{change.from, change.to + clashMark}, true, i});
                ++clashes;
            }
        }
        for (std::size_t i = 0; i < preview.renames.size(); ++i) {
            const vantor::NameChange& change = preview.renames[i];
            if (!change.clashes)
                list.rows.push_back({{change.from, change.to}, false, i});
        }
        // English has its singular as a text of its own (no English translation is
        // loaded); every language gives both texts all of its plural forms.
        const std::size_t changes = preview.renames.size() - clashes;
        const QString changing = changes == 1 ? Preview::tr("%n name changes", nullptr, 1)
                                              : Preview::tr("%n names change", nullptr, Count(changes));
        // tr() fills in %n, then arg() puts the finished first part at %1. Two changes and one
        // clash read "2 names change, 1 stays (name taken):".
        const QString heading = clashes == 0
            ? Preview::tr("%1:", "a heading: %1 tells what the list holds").arg(changing)
            : (clashes == 1 ? Preview::tr("%1, %n stays (name taken):", "%1: the names that change", 1)
                            : Preview::tr("%1, %n stay (name taken):", "%1: the names that change", Count(clashes)))
                  .arg(changing);
        list.heading = FromQt(heading);
    } else if (!preview.deletions.empty()) {
        // Deletions are listed only when the preview holds no renames.
        const std::size_t count = preview.deletions.size();
        list.heading = FromQt(count == 1 ? Preview::tr("%n file:", nullptr, 1)
                                         : Preview::tr("%n files:", nullptr, Count(count)));
        list.columns = {FromQt(Preview::tr("Name"))};
        for (std::size_t i = 0; i < preview.deletions.size(); ++i)
            list.rows.push_back({{preview.deletions[i]}, false, i});
    }
    return list;
}

bool WindowRunObserver::confirm(const vantor::Message& question, const vantor::RunPreview& preview)
{
    const std::string text = MessageString(question);
    const PreviewList list = PreviewListOf(preview);
    // With nothing to list, a plain question box is enough.
    if (list.rows.empty())
        return dialogs_.askYesNo(text);
    // A non-null ticked asks for a choice per rename; deletions are confirmed as a whole.
    if (preview.ticked && !preview.renames.empty()) {
        // The rows stand clashes first; each row's tick goes back to its rename.
        std::vector<bool> rowsTicked;
        // On No, the caller's ticks are left as they were.
        if (!dialogs_.askYesNoWithChecks(text, list, rowsTicked))
            return false;
        // Starts with all ticked, so a rename whose row has no reported tick counts as chosen.
        // With origins 1, 0, 2, the tick of row 0 lands on rename 1.
        preview.ticked->assign(preview.renames.size(), true);
        for (std::size_t row = 0; row < list.rows.size() && row < rowsTicked.size(); ++row)
            (*preview.ticked)[list.rows[row].origin] = rowsTicked[row];
        return true;
    }
    return dialogs_.askYesNoWithList(text, list);
}
