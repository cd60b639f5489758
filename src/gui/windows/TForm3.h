#pragma once
#include "app/WindowGeometry.h"
// The result viewer: an editable list of result lines with two menu commands,
// close and print. Other code only shows, hides and clears it and adds lines.
#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>


class QAction;
class QCloseEvent;
class QPlainTextEdit;
class QTimer;

class TForm3 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // Shows the window and brings it to the front; a hidden window is cleared first.
    void showViewer();
    // Hides the window; the lines stay and nothing is saved.
    void hideViewer();
    void clearLines();
    // Appends one line after the last line. The line reaches the text at the next
    // timer tick, or at once when the lines waiting have grown large: one
    // insertion per batch instead of one per line.
    void addLine(std::string_view line);
    // Puts the lines still waiting into the text now, after its last line.
    void flushLines() const;
    // The lines as the text holds them, the waiting ones included (an empty
    // viewer has none).
    QStringList lines() const;
    // The lines as the window displays them, long lines wrapped into several.
    std::vector<std::string> displayedLines() const;

    // Waiting lines are put into the text once they hold this many characters.
    static constexpr qsizetype kFlushCharacters = 128 * 1024;
    // ... or after this long.
    static constexpr int kFlushIntervalMs = 20;

    // Reads "fMemo" of section "Form3_1" and applies it; a field that is not a whole
    // number throws ConvertError after the fields before it were applied.
    void FormCreate();
    // Clears the lines when the window goes from hidden to shown.
    void FormShow();
    // Writes "fMemo" when the window is in its normal state.
    void SaveSettings();
    void Close1Click();
    // Prints the displayed lines under the main window's folder as the heading.
    void Print1Click();

    QAction* Close1 = nullptr;
    QAction* Print1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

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
    // Esc closes the window as "&Close" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The stored and designed sizes are outer sizes, but the frame is only known
    // once the window is shown: remember the outer size and fit it then.

    PendingOuterSize outerSize_;

    // Lines added and not yet in the text, each preceded by a line break
    // (the first one's is dropped when the text is empty).
    mutable QString pending_;
    QTimer* flushTimer_ = nullptr;
};
