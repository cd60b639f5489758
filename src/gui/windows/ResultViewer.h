#pragma once
#include "app/WindowGeometry.h"
// The result viewer: an editable list of result lines with its menu commands
// (close, print, save, the editor) and the found lines' actions (open at the
// line, show in the folder). Other code only shows, hides and clears it and
// adds lines.
#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "operations/RunBatch.h"
#include "widgets/LineSources.h"
#include "windows/ResultsSaving.h"

class QAction;
class QCloseEvent;
class ResultTextArea;
class MessageWindow;

class ResultViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit ResultViewer(QWidget* parent = nullptr);
    ~ResultViewer() override;

    // Shows the window and brings it to the front; a hidden window is cleared first.
    void showViewer();
    // Hides the window; the lines stay and nothing is saved.
    void hideViewer();
    void clearLines();
    // Appends one line after the last line. The text holds it at once; the
    // scroll bar and the view catch up at the next turn of the event loop.
    // 'source': the file (addSourceFile) and line it was found at.
    void addLine(std::string_view line, LineSource source = {});
    // Lines packed in one text, each ending at its 'ends' entry, with a source
    // each or none: as addLine line by line.
    void addLines(std::string_view text, std::span<const std::size_t> ends, std::span<const LineSource> sources);
    std::uint32_t addSourceFile(const QString& path);
    // Brings the scroll bar and the view up to date with the lines added.
    void flushLines() const;
    // The lines as the text holds them (an empty viewer has none).
    QStringList lines() const;
    // The lines as the window displays them, long lines wrapped into several.
    std::vector<std::string> displayedLines() const;

    // Reads "fMemo" of section "Form3_1" and applies it; a field that is not a whole
    // number throws ConvertError after the fields before it were applied.
    void restoreSettings();
    // Clears the lines when the window goes from hidden to shown.
    void clearWhenShownAgain();
    // Writes "fMemo" when the window is in its normal state.
    void saveSettings();
    void closeClicked();
    // Prints the displayed lines under the print heading.
    void printLines();
    // The printout's heading, asked for at each print; until set, the process's
    // current folder.
    void setPrintHeading(std::function<std::string()> heading) { printHeading_ = std::move(heading); }
    // Asked first when Esc is pressed in the window: returns true when it took the
    // key (a run was going on and is asked to stop), and the window stays open.
    void setEscapeTaker(std::function<bool()> taker) { escapeTaker_ = std::move(taker); }

    // The found line at the caret (or the context menu's line): open its file in
    // the editor at that line, or show the file in its folder. Errors go to the
    // message window.
    void openAtLine();
    void showInFolder();
    // Asks for a file and a format and saves the lines there (ResultsSaving).
    void saveResults();
    // The editor command dialog; the command is stored once the user accepts it.
    void chooseEditor();
    // Where the viewer's errors and outcomes are told; none: not shown.
    void setMessageWindow(MessageWindow* window) { messageWindow_ = window; }
    // The search of the Find in Files run whose lines are shown: their line
    // numbers are worked out with it when needed.
    void setFoundLineSearch(vantor::RunRequest search);
    // A line's number in its file (LineSource::line, or worked out); 0: not known.
    qint64 lineNumberOf(const LineSource& source);
    // The lines as Save results... takes them, with the search for their numbers.
    ResultsSnapshot snapshot() const;
    // Whether a save is still being written.
    bool saving() const { return saving_ > 0; }

    QAction* closeAction = nullptr;
    QAction* printAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* editorAction = nullptr;
    QAction* openAction = nullptr;
    QAction* showFolderAction = nullptr;
    ResultTextArea* resultText = nullptr;

    // The font of the lines: "Courier New" where it is installed, else the system's
    // fixed-pitch font, at 9 points, asked for as fixed pitch.
    static QFont ViewerFont(bool courierNewInstalled, const QFont& systemFixedFont);
    // The same for this machine's fonts.
    static QFont ViewerFont();

    static constexpr int kDesignLeft = 349;
    static constexpr int kDesignTop = 248;
    static constexpr int kDesignWidth = 395;
    static constexpr int kDesignHeight = 337;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc cancels a run that is going on, else closes the window as "&Close" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The stored and standard sizes are outer sizes, but the frame is only known
    // once the window is shown: remember the outer size and fit it then.

    PendingOuterSize outerSize_;
    std::function<std::string()> printHeading_;
    std::function<bool()> escapeTaker_;
    MessageWindow* messageWindow_ = nullptr;
    int saving_ = 0;
    std::shared_ptr<const vantor::RunRequest> foundLineSearch_;
    std::map<std::uint32_t, std::vector<std::int64_t>> foundLineNumbers_;   // by source file
    void tell(const QString& text);
    // The source of the line the line actions act on; an error told when it has none.
    bool sourceForAction(QString& file, qint64& line);
};
