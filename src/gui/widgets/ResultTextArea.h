#pragma once
// The result viewer's text area: a plain text editor over a LineStore that lays
// out only the lines in view (LineLayoutCache). The vertical scroll bar counts
// lines. Appending a line copies it into the store; the scroll bar and the view
// catch up at most once per kUpdateIntervalMs, however fast lines come.
// ResultTextArea.cpp holds the text and the view, ResultTextAreaEditing.cpp the
// caret, selection and edits, ResultTextAreaInput.cpp keys, mouse, input method
// and menu, ResultTextAreaAccessible.cpp what assistive tools see.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "widgets/LineLayoutCache.h"
#include "widgets/LineStore.h"

class QAction;
class QAccessibleInterface;
class QMenu;
class QTimer;

class ResultTextArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultTextArea(QWidget* parent = nullptr);
    ~ResultTextArea() override;

    const LineStore& store() const { return store_; }
    qsizetype lineCount() const { return store_.lineCount(); }
    QStringList lines() const { return store_.lines(); }

    // A result line (in the process's 8-bit encoding) after the last line: no
    // undo record, and the view follows it while the last line is in view.
    // 'source': the file and line it came from (LineStore::addSourceFile).
    void appendLine(std::string_view local8Bit, LineSource source = {});
    void appendLine(const QString& text, LineSource source = {});
    // Result lines packed in one text, each ending at its 'ends' entry, with a
    // source each or none (LineStore::appendLines).
    void appendLines(std::string_view local8Bit, std::span<const std::size_t> ends,
                     std::span<const LineSource> sources);
    std::uint32_t addSourceFile(const QString& path) { return store_.addSourceFile(path); }
    LineSource sourceOf(qsizetype line) const { return store_.sourceOf(line); }
    // Replaces every line by 'text' (lines split at '\n'), no undo record.
    void setPlainText(const QString& text);
    // Drops the lines and the undo history.
    void clear();
    // Brings the scroll bar and the view up to date with the lines appended.
    void updateNow();
    // Whether lines were appended that the scroll bar and the view do not show yet.
    bool updatePending() const;

    bool isReadOnly() const { return false; }
    // The width lines are wrapped at: the viewport's, less the margins.
    int wrapWidth() const;
    // Every line wrapped at 'width' as the view would show it, row by row, in
    // order; 'row' returns false to stop. Lines that fit are measured, not laid out.
    void forEachRow(int width, const std::function<bool(const QString& row)>& row) const;
    // The rows at the current width.
    QStringList displayedRows() const;
    // Wraps lines at 'width' as the view does, one line at a time.
    LineWrapper wrapperAt(int width) const;

    // The caret and the selection (the anchor is the caret without a selection).
    TextPosition caretPosition() const { return caret_; }
    TextPosition anchorPosition() const { return anchor_; }
    void setCaretPosition(TextPosition position, bool keepAnchor = false);
    bool hasSelection() const { return caret_ != anchor_; }
    // The text an input method is composing, shown at the caret, not yet in the text.
    QString preeditText() const { return preedit_; }
    QString selectedText() const;
    void selectAll();
    // The user's edits, as the keys and menu do them.
    void insertPlainText(const QString& text);
    void cut();
    void copy() const;
    void paste();
    void deleteSelection();
    bool canUndo() const { return store_.canUndo(); }
    bool canRedo() const { return store_.canRedo(); }
    void undo();
    void redo();

    // Where a point of the viewport is in the text.
    TextPosition positionAt(QPoint point) const;
    // Where a character is drawn, in viewport coordinates (the line break's
    // place after the line's end); empty when there is no such character.
    QRect characterRect(TextPosition position) const;
    // The top of a line's first row in viewport coordinates; far from the view
    // it is estimated by rows of the font's height.
    qreal lineTop(qsizetype line) const;
    // The layout of a line at the view's width.
    const QTextLayout* layoutOf(qsizetype line) const { return layouts_.layoutFor(line); }
    // The displayed row that holds the position, as the start and end of its text.
    std::pair<TextPosition, TextPosition> rowAround(TextPosition position) const;
    // The line at the top of the view, and the row of it shown first.
    qsizetype firstVisibleLine() const;
    int firstVisibleRow() const { return topRow_; }
    // The context menu's commands, for the menu and for tests; the window's
    // own actions for the line (setLineActions) come first.
    QMenu* createContextMenu(QWidget* parent);
    void setLineActions(QList<QAction*> actions) { lineActions_ = std::move(actions); }
    // Called by a double click on a line that has a source, instead of
    // selecting a word; returns whether it took the click.
    void setLineOpener(std::function<bool(qsizetype line)> opener) { lineOpener_ = std::move(opener); }
    // The line the line actions act on: the one the context menu was opened
    // on while it is open, else the caret's.
    qsizetype actionLine() const { return menuLine_ >= 0 ? menuLine_ : caret_.line; }

    static constexpr int kMargin = 4;
    // Appended lines reach the scroll bar and the screen this often at most.
    static constexpr int kUpdateIntervalMs = 20;
    // A drag held above or below the view scrolls it this often.
    static constexpr int kAutoScrollIntervalMs = 50;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    // Tab is typed into the text, as in a plain text editor; it does not move the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    using Row = LineLayoutCache::Row;
    // The accessible interface of a ResultTextArea (ResultTextAreaAccessible.cpp),
    // installed as a factory by the first area made.
    static QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);
    // Text from the clipboard or an input method as lines: every kind of line
    // break becomes '\n'.
    static QString PlainLines(QString text);
    void setTop(Row top);
    // Moves the view by displayed rows (down when positive); returns the rows moved.
    int scrollRows(int rows);
    void updateScrollBars();
    // The vertical bar's range and value for the current top.
    void applyBarRange();
    // A line's rows when it is taller than the view, else 0.
    int tallRows(qsizetype line) const;
    void scheduleUpdate();
    // Scrolls as a plain text editor does when the caret's row is not wholly
    // in view: to put it at the top when above, at the bottom when below.
    void ensureCaretVisible();
    // The view's geometry as the page keys see it: a line's height (the last
    // line's with the margin below), how far the top row is below the start of
    // its line (less the margin at the start of the text), where a line and the
    // caret's row begin counted from the top line's start, and the furthest
    // top, to which setViewTop holds the view.
    qreal blockHeight(qsizetype line) const;
    qreal viewOffset(Row top) const;
    // The same for the view's top, with the fraction of a pixel it was left at.
    qreal viewOffset() const;
    qreal lineTopFromViewTop(qsizetype line) const;
    qreal caretTopFromViewTop(TextPosition position) const;
    Row lastViewTop() const;
    // The furthest top as counted when the rows were last counted: as in a
    // plain text editor, they are counted again when their number or the
    // number of lines changes, not when a row only grows or shrinks (a
    // character of another font's height typed or deleted).
    Row furthestTop() const;
    void setViewTop(Row top);
    // Where the top line begins in viewport coordinates.
    qreal topLineY() const;
    void textChanged();
    void tellCaretMoved();
    void moveCaret(TextPosition position, bool keepAnchor);
    TextPosition rowMove(TextPosition from, int rows) const;
    TextPosition previousCharacter(TextPosition position) const;
    TextPosition nextCharacter(TextPosition position) const;
    TextPosition wordEdge(TextPosition position, bool forward) const;
    // Whether the line runs right to left (by its first strong character).
    bool isRightToLeft(qsizetype line) const;
    // Remembers the caret's x for Up, Down and the page keys.
    void keepColumn();
    void pageMove(bool down, bool keepAnchor);
    void replaceSelection(const QString& text, LineStore::Merge merge);
    // Mouse selection: by characters, by the words a double click started, or
    // by the lines a triple click started; and the primary selection it sets.
    TextPosition wordStartAt(TextPosition position) const;
    TextPosition wordEndAt(TextPosition position) const;
    void selectWithMouse(QPoint point);
    void dragTo(QPoint point);
    void autoScroll();
    void moveCaretKeepingSelection(TextPosition anchor, TextPosition caret);
    void offerSelection() const;
    void tellSelectionChanged();
    // Tells assistive tools of text removed and inserted at an offset, and of
    // what the last undo or redo changed.
    void tellTextChanged(qint64 offset, const QString& removed, const QString& inserted);
    void tellChanges();
    void tellLinesAppended();
    void tellCleared(qint64 characters);
    bool isShortcutWeTake(QKeyEvent* event) const;

    LineStore store_;
    TextPosition caret_;
    TextPosition anchor_;
    qreal wantedX_ = -1;            // the column kept on Up and Down
    qreal pageCaretY_ = 0;          // the caret's place on the screen kept on Page Up and Down
    bool pageCaretYKept_ = false;   // while the page keys alone moved the caret
    qint64 pageCaretOffset_ = 0;    // where they left it
    qsizetype topLine_ = 0;
    qsizetype lastTopLine_ = 0;     // the last line that can be at the top, the rest filling the view
    qsizetype tallTop_ = -1;        // the line at the top when its rows count on the bar
    int tallTopRows_ = 0;
    int topRow_ = 0;
    qreal topFraction_ = 0;         // the fraction of a pixel the view stands below its top row
    mutable std::optional<Row> furthestTop_;   // as last counted; none: to be counted
    qsizetype linesCounted_ = 0;    // the lines when the rows were last counted
    bool settingTop_ = false;
    QTimer* updateTimer_ = nullptr;
    QElapsedTimer sinceUpdate_;
    bool selectingWithMouse_ = false;
    enum class MouseUnit { Character, Word, Line };
    MouseUnit mouseUnit_ = MouseUnit::Character;
    TextPosition clickedFrom_;      // the word or line a double or triple click selected
    TextPosition clickedTo_;
    QElapsedTimer tripleClickTimer_;
    QPoint tripleClickPoint_;
    qint64 untoldFrom_ = -1;        // where appended lines begin that assistive tools were not told of
    QPoint lastMousePoint_;
    QTimer* autoScrollTimer_ = nullptr;
    int wheelRemainder_ = 0;        // eighths of a degree not yet scrolled
    QString preedit_;               // an input method's text being composed, shown at the caret
    int preeditCursor_ = 0;
    LineLayoutCache layouts_;
    QList<QAction*> lineActions_;
    std::function<bool(qsizetype line)> lineOpener_;
    qsizetype menuLine_ = -1;       // the line a context menu was opened on, while it is open
};
