// The result text area's caret, selection and edits: moving by characters,
// words and rows, and the user's changes to the text through the store, which
// keeps them for undo.
#include "widgets/ResultTextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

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
    caret_ = store_.clamp(position);
    if (!keepAnchor)
        anchor_ = caret_;
    store_.breakMerge();
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    tellCaretMoved();
}

QString ResultTextArea::selectedText() const
{
    return store_.text(caret_, anchor_);
}

void ResultTextArea::selectAll()
{
    anchor_ = {};
    caret_ = store_.end();
    store_.breakMerge();
    viewport()->update();
}

TextPosition ResultTextArea::previousCharacter(TextPosition position) const
{
    if (position.column > 0) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, store_.line(position.line));
        finder.setPosition(static_cast<int>(position.column));
        const qsizetype previous = finder.toPreviousBoundary();
        return {position.line, std::max<qsizetype>(0, previous)};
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
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, store_.line(position.line));
        finder.setPosition(static_cast<int>(position.column));
        const qsizetype next = finder.toNextBoundary();
        return {position.line, next < 0 ? length : next};
    }
    if (position.line + 1 < store_.lineCount())
        return {position.line + 1, 0};
    return position;
}

TextPosition ResultTextArea::wordEdge(TextPosition position, bool forward) const
{
    if (store_.lineCount() == 0)
        return position;
    const QString text = store_.line(position.line);
    if (forward ? position.column >= text.size() : position.column == 0)
        return forward ? nextCharacter(position) : previousCharacter(position);
    // Ctrl+arrows stop at the start of words, as editors do.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(static_cast<int>(position.column));
    for (;;) {
        const qsizetype at = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (at < 0)
            return {position.line, forward ? text.size() : 0};
        if ((finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || at == 0 || at == text.size())
            return {position.line, at};
    }
}

TextPosition ResultTextArea::rowMove(TextPosition from, int rows) const
{
    if (store_.lineCount() == 0)
        return {};
    const QTextLine fromRow = layouts_.layoutFor(from.line)->lineForTextPosition(static_cast<int>(from.column));
    if (!fromRow.isValid())
        return from;
    Row row{from.line, fromRow.lineNumber()};
    for (int i = 0; i < std::abs(rows); ++i) {
        if (!(rows > 0 ? layouts_.nextRow(row) : layouts_.previousRow(row)))
            return rows > 0 ? TextPosition{row.line, store_.lineLength(row.line)} : TextPosition{row.line, 0};
    }
    const QTextLine target = layouts_.layoutFor(row.line)->lineAt(row.row);
    return {row.line, target.xToCursor(wantedX_)};
}

// ---- edits ------------------------------------------------------------------

void ResultTextArea::textChanged()
{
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
    if (hasSelection()) {
        const TextPosition from = std::min(caret_, anchor_);
        store_.beginGroup();
        store_.removeText(caret_, anchor_);
        caret_ = store_.insertText(from, text);
        store_.endGroup();
        if (text.isEmpty())
            caret_ = store_.clamp(from);
    } else if (!text.isEmpty()) {
        caret_ = store_.insertText(caret_, text, merge);
    }
    anchor_ = caret_;
    textChanged();
}

void ResultTextArea::insertPlainText(const QString& text)
{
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
    textChanged();
}

void ResultTextArea::redo()
{
    if (!store_.canRedo())
        return;
    caret_ = anchor_ = store_.redo();
    textChanged();
}
