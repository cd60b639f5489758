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
    pageCaretY_ = -1;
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
    pageCaretY_ = -1;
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
    // The view moves by a page: down by the rows wholly in view, up by the rows
    // that fill the view above. The caret keeps its place on the screen; where
    // the view cannot move (all the rest in view), it goes to the last or first row.
    const qreal page = viewport()->height();
    const auto height = [this](Row row) { return layouts_.layoutFor(row.line)->lineAt(row.row).height(); };
    const auto margin = [](Row row) { return row.line == 0 && row.row == 0 ? qreal(kMargin) : qreal(0); };
    const Row oldTop{std::min(topLine_, store_.lineCount() - 1), topRow_};
    Row caret{caret_.line, layouts_.rowOf(caret_)};
    // Where the caret's row is below the top of the view.
    qreal caretY = margin(oldTop);
    for (Row row = oldTop; row.line < caret.line || (row.line == caret.line && row.row < caret.row);) {
        caretY += height(row);
        if (!layouts_.nextRow(row))
            break;
    }
    int rows = 0;
    if (down) {
        qreal used = kMargin + height(oldTop);
        for (Row next = oldTop; layouts_.nextRow(next) && used + height(next) <= page; ++rows)
            used += height(next);
        rows = std::max(1, rows + 1);
    } else {
        qreal used = 0;
        for (Row previous = oldTop; layouts_.previousRow(previous) && used + height(previous) <= page; ++rows)
            used += height(previous);
    }
    const int moved = scrollRows(down ? rows : -rows);
    const Row newTop{topLine_, topRow_};
    int caretRows = 0;
    if (moved == 0) {
        caretRows = down ? INT_MAX : INT_MIN + 1;
    } else {
        // Rows passed by the view, counted in pixels: the caret moves until it is
        // as far below the new top as it was below the old one.
        qreal shift = 0;
        Row row = oldTop;
        for (int i = 0; i < std::abs(moved); ++i) {
            if (down) {
                shift += height(row);
                layouts_.nextRow(row);
            } else {
                layouts_.previousRow(row);
                shift -= height(row);
            }
        }
        qreal at = caretY - margin(oldTop) - shift + margin(newTop);   // the caret's row, from the new top
        // Page after page, the caret keeps the place on the screen it had at the first.
        const qreal wanted = pageCaretY_ >= 0 ? pageCaretY_ : caretY;
        Row where = caret;
        if (down) {
            while (at < wanted) {
                const qreal h = height(where);
                if (!layouts_.nextRow(where))
                    break;
                at += h;
                ++caretRows;
            }
        } else {
            while (at > wanted) {
                if (!layouts_.previousRow(where))
                    break;
                at -= height(where);
                --caretRows;
            }
        }
    }
    const qreal keptY = pageCaretY_ >= 0 ? pageCaretY_ : caretY;
    if (caretRows != 0)
        moveCaret(rowMove(caret_, caretRows), keepAnchor);
    wantedX_ = keptX;
    pageCaretY_ = keptY;
}

// ---- edits ------------------------------------------------------------------

void ResultTextArea::textChanged()
{
    pageCaretY_ = -1;
    layouts_.drop();
    updateScrollBars();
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
    if (!store_.canUndo())
        return;
    caret_ = anchor_ = store_.undo();
    tellChanges();
    textChanged();
}

void ResultTextArea::redo()
{
    if (!store_.canRedo())
        return;
    caret_ = anchor_ = store_.redo();
    tellChanges();
    textChanged();
}
