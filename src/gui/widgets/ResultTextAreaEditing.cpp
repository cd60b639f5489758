// The result text area's caret, selection and edits: moving by characters,
// words and rows, and the user's changes to the text through the store, which
// keeps them for undo.
#include "widgets/ResultTextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QTextLayout>

#include <algorithm>
#include <climits>

QString ResultTextArea::PlainLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// ---- caret and selection ---------------------------------------------------

void ResultTextArea::setCaretPosition(TextPosition position, bool keepAnchor)
{
    wantedX_ = -1;
    moveCaret(position, keepAnchor);
}

void ResultTextArea::moveCaret(TextPosition position, bool keepAnchor)
{
    // The caret's place kept by the page keys is forgotten once the caret moves.
    if (store_.clamp(position) != caret_)
        pageCaretYKept_ = false;
    caret_ = store_.clamp(position);
    if (!keepAnchor)
        anchor_ = caret_;
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    tellCaretMoved();
    if (keepAnchor) {
        tellSelectionChanged();
        offerSelection();   // selecting with the keys sets the primary selection too
    }
}

QString ResultTextArea::selectedText() const
{
    return store_.text(caret_, anchor_);
}

void ResultTextArea::selectAll()
{
    wantedX_ = -1;
    anchor_ = {};
    caret_ = store_.end();
    viewport()->update();
    tellSelectionChanged();
    offerSelection();
}

// Characters and words are the layout's cursor positions, as in every Qt
// text editor: graphemes (an emoji with its joiners is one), and words ended by
// white space and punctuation.
TextPosition ResultTextArea::previousCharacter(TextPosition position) const
{
    if (position.column > 0) {
        const QTextLayout* layout = layouts_.layoutFor(position.line);
        return {position.line,
                layout->previousCursorPosition(static_cast<int>(position.column), QTextLayout::SkipCharacters)};
    }
    if (position.line > 0)
        return {position.line - 1, store_.lineLength(position.line - 1)};
    return position;
}

TextPosition ResultTextArea::nextCharacter(TextPosition position) const
{
    if (store_.lineCount() == 0)
        return position;
    const qsizetype length = store_.lineLength(position.line);
    if (position.column < length) {
        const QTextLayout* layout = layouts_.layoutFor(position.line);
        return {position.line,
                layout->nextCursorPosition(static_cast<int>(position.column), QTextLayout::SkipCharacters)};
    }
    if (position.line + 1 < store_.lineCount())
        return {position.line + 1, 0};
    return position;
}

TextPosition ResultTextArea::wordEdge(TextPosition position, bool forward) const
{
    if (store_.lineCount() == 0)
        return position;
    const qsizetype length = store_.lineLength(position.line);
    if (forward ? position.column >= length : position.column == 0)
        return forward ? nextCharacter(position) : previousCharacter(position);
    const QTextLayout* layout = layouts_.layoutFor(position.line);
    const int column = static_cast<int>(position.column);
    return {position.line, forward ? layout->nextCursorPosition(column, QTextLayout::SkipWords)
                                   : layout->previousCursorPosition(column, QTextLayout::SkipWords)};
}

bool ResultTextArea::isRightToLeft(qsizetype line) const
{
    // The line's direction is that of its first strong character, as a
    // paragraph's is; the layout holds the line's text already.
    return line < store_.lineCount() && layouts_.layoutFor(line)->text().isRightToLeft();
}

TextPosition ResultTextArea::rowMove(TextPosition from, int rows) const
{
    if (store_.lineCount() == 0)
        return {};
    const QTextLine fromRow = layouts_.layoutFor(from.line)->lineForTextPosition(static_cast<int>(from.column));
    if (!fromRow.isValid())
        return from;
    Row row{from.line, fromRow.lineNumber()};
    // On the first or last row the caret stays; a longer move stops there.
    for (int i = 0; i < std::abs(rows); ++i) {
        if (!(rows > 0 ? layouts_.nextRow(row) : layouts_.previousRow(row))) {
            if (i == 0)
                return from;
            break;
        }
    }
    const QTextLine target = layouts_.layoutFor(row.line)->lineAt(row.row);
    return {row.line, target.xToCursor(wantedX_)};
}

void ResultTextArea::keepColumn()
{
    if (store_.lineCount() > 0 && wantedX_ < 0) {
        const QTextLine row = layouts_.layoutFor(caret_.line)->lineForTextPosition(static_cast<int>(caret_.column));
        wantedX_ = row.isValid() ? row.cursorToX(static_cast<int>(caret_.column)) : 0;
    }
}

void ResultTextArea::pageMove(bool down, bool keepAnchor)
{
    if (store_.lineCount() == 0)
        return;
    keepColumn();
    const qreal keptX = wantedX_;
    ensureCaretVisible();
    const qsizetype count = store_.lineCount();
    const qreal viewHeight = viewport()->height();
    const Row top{std::min(topLine_, count - 1), topRow_};
    const qreal offset = viewOffset();
    // Page after page, the caret keeps the place on the screen it had at the first.
    if (!pageCaretYKept_)
        pageCaretY_ = caretTopFromViewTop(caret_) - offset;
    qreal lastY = pageCaretY_;
    TextPosition caret = caret_;
    if (down) {
        // The view moves down by the lines wholly in view, then by the rows of
        // the next line that are; with all the rest in view it stays, and the
        // caret goes to the last row.
        const qreal bottom = offset + viewHeight;
        qsizetype line = top.line;
        qreal used = 0;
        bool atEnd = false;
        while (used + blockHeight(line) <= bottom) {
            if (line + 1 >= count) {
                atEnd = true;
                lastY = bottom;
                break;
            }
            used += blockHeight(line);
            ++line;
        }
        if (!atEnd) {
            const QTextLayout* layout = layouts_.layoutFor(line);
            const qreal left = bottom - used;
            int row = 0;
            for (; row < layout->lineCount() - 1; ++row) {
                if (layout->lineAt(row).naturalTextRect().bottom() > left)
                    break;   // the first row that did not wholly fit
            }
            setViewTop({line, row});
        }
        lastY += viewOffset();
        for (;;) {
            const TextPosition next = rowMove(caret, 1);
            if (next == caret)
                break;
            caret = next;
            if (caretTopFromViewTop(caret) >= lastY)
                break;
        }
    } else {
        // The view moves up by a page: its new top is the first row that
        // starts a view's height above the old one.
        const qreal pageTop = offset - viewHeight;
        qsizetype line = top.line;
        qreal used = 0;
        while (used >= pageTop) {
            if (line == 0) {
                if (top.line == 0 && top.row == 0)
                    lastY = 0;   // at the start already: the caret goes to the first row
                break;
            }
            --line;
            used -= blockHeight(line);
        }
        const QTextLayout* layout = layouts_.layoutFor(line);
        const qreal from = pageTop - used;
        const int rows = layout->lineCount();
        int row = 0;
        while (row < rows && layout->lineAt(row).naturalTextRect().top() < from)
            ++row;
        if (row == rows) {
            if (line + 1 < count && line + 1 != top.line) {
                ++line;
                row = 0;
            } else {
                row = std::max(0, rows - 1);
            }
        }
        setViewTop({line, row});
        lastY += viewOffset();
        for (;;) {
            const TextPosition next = rowMove(caret, -1);
            if (next == caret)
                break;
            caret = next;
            if (caretTopFromViewTop(caret) <= lastY)
                break;
        }
    }
    const qreal keptY = pageCaretY_;
    if (caret != caret_) {
        moveCaret(caret, keepAnchor);
    } else {
        ensureCaretVisible();
        if (keepAnchor && hasSelection())
            offerSelection();
    }
    wantedX_ = keptX;
    pageCaretY_ = keptY;
    pageCaretYKept_ = true;
    pageCaretOffset_ = store_.offsetOf(caret_);
}

// ---- edits ------------------------------------------------------------------

void ResultTextArea::textChanged()
{
    // An edit that leaves the caret at its offset (Delete) keeps the place the
    // page keys kept, as an edit that moves it does not.
    if (pageCaretYKept_ && store_.offsetOf(caret_) != pageCaretOffset_)
        pageCaretYKept_ = false;
    // The edited line's rows, as laid out before the edit.
    const int rowsBefore = layouts_.keptRowCount(caret_.line);
    const std::optional<Row> counted = furthestTop_;
    const bool sameLines = store_.lineCount() == linesCounted_;
    layouts_.drop();
    updateScrollBars();
    // A row that only grew or shrank leaves the furthest top as counted before.
    if (counted && sameLines && rowsBefore >= 0 && store_.lineCount() > 0
        && layouts_.rowCount(caret_.line) == rowsBefore)
        furthestTop_ = counted;
    // Fewer rows than before can leave the view beyond its furthest top.
    if (store_.lineCount() > 0) {
        const Row last = furthestTop();
        if (topLine_ > last.line || (topLine_ == last.line && topRow_ > last.row))
            setTop(last);
    }
    wantedX_ = -1;
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    tellCaretMoved();
}

void ResultTextArea::replaceSelection(const QString& text, LineStore::Merge merge)
{
    const TextPosition from = std::min(caret_, anchor_);
    const qint64 offset = store_.offsetOf(from);
    QString removed;
    if (hasSelection()) {
        store_.beginGroup();
        removed = store_.removeText(caret_, anchor_);
        caret_ = store_.insertText(from, text);
        store_.endGroup();
        if (text.isEmpty())
            caret_ = store_.clamp(from);
    } else if (!text.isEmpty()) {
        caret_ = store_.insertText(caret_, text, merge);
    }
    anchor_ = caret_;
    tellTextChanged(offset, removed, text);
    textChanged();
    if (!removed.isEmpty())
        tellSelectionChanged();   // the selection is gone with its text
}

void ResultTextArea::insertPlainText(const QString& text)
{
    // A paste is an undo step of its own, which typing on may join.
    replaceSelection(PlainLines(text), LineStore::Merge::No);
}

void ResultTextArea::deleteSelection()
{
    if (hasSelection())
        replaceSelection(QString(), LineStore::Merge::No);
}

void ResultTextArea::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void ResultTextArea::cut()
{
    if (!hasSelection())
        return;
    copy();
    deleteSelection();
}

void ResultTextArea::paste()
{
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        insertPlainText(text);
}

void ResultTextArea::undo()
{
    // With nothing to take back the caret's row still comes into view, as in Qt's editors.
    if (!store_.canUndo()) {
        ensureCaretVisible();
        return;
    }
    caret_ = anchor_ = store_.undo();
    tellChanges();
    textChanged();
}

void ResultTextArea::redo()
{
    // With nothing to take back the caret's row still comes into view, as in Qt's editors.
    if (!store_.canRedo()) {
        ensureCaretVisible();
        return;
    }
    caret_ = anchor_ = store_.redo();
    tellChanges();
    textChanged();
}
