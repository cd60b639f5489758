// The result text area's input: keys (and which shortcuts it takes from the
// window), the input method, the mouse and its wheel, the context menu and the focus.
#include "widgets/ResultTextArea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

// ---- keys ---------------------------------------------------------------------

namespace {

// An empty text, as an F-key gives, and control characters such as Esc's do not count as typed.
// Surrogates are let through because each half of a pair is looked at alone and is not printable
// by itself, though the pair may be an ordinary emoji.
bool IsTyped(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint() && c != QLatin1Char('\t') && !c.isSurrogate())
            return false;
    return true;
}

// The platform's keys for a command, and the ones every editor here takes
// whatever the platform says.
bool Is(QKeyEvent* event, QKeySequence::StandardKey key, std::initializer_list<QKeyCombination> also = {})
{
    if (event->matches(key))
        return true;
    // The keypad flag is dropped so that the keypad's Insert or Delete works like the main one.
    // The other modifiers must match exactly: Ctrl+Shift+C is not Ctrl+C here.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    for (const QKeyCombination keys : also)
        if (event->key() == keys.key() && modifiers == keys.keyboardModifiers())
            return true;
    return false;
}

}  // namespace

// Decides for event() which keys the text area claims before the window's shortcuts see them. A
// key claimed here arrives in keyPressEvent, so a key added there that could also be a window
// shortcut has to be added here too.
bool ResultTextArea::isShortcutWeTake(QKeyEvent* event) const
{
    // Shift is ignored, so one case covers both Left and Shift+Left, or Ctrl+Z and Ctrl+Shift+Z.
    // Alt and Meta stay in the value and make both tests below fail.
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape)
        return false;
    if (modifiers == Qt::NoModifier) {
        // Typing, moving and deleting are the text's own keys; F-keys and the
        // like stay the window's.
        switch (event->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
        case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Backspace:
        case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Insert:
            return true;
        default:
            return IsTyped(event->text());
        }
    }
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A: case Qt::Key_C: case Qt::Key_V: case Qt::Key_X: case Qt::Key_Y: case Qt::Key_Z:
        case Qt::Key_Insert: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Backspace: case Qt::Key_Delete:
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool ResultTextArea::event(QEvent* event)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key come back as an ordinary key press instead of triggering the window's action.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isShortcutWeTake(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// The branches are tried in order and the first match wins. The clipboard and undo commands come
// first, so Shift+Delete cuts before the Delete branch is reached. A handled key falls through to
// accept() at the end; the last branch ignores the event and returns.
void ResultTextArea::keyPressEvent(QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Shift is split off because for the moving keys it only chooses between moving the caret and
    // extending the selection; plain and ctrl therefore hold with or without it.
    const auto withoutShift = modifiers & ~Qt::ShiftModifier;
    const bool ctrl = withoutShift == Qt::ControlModifier;
    const bool plain = withoutShift == Qt::NoModifier;

    if (Is(event, QKeySequence::Undo, {Qt::ControlModifier | Qt::Key_Z})) {
        undo();
    } else if (Is(event, QKeySequence::Redo,
                  {Qt::ControlModifier | Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z})) {
        redo();
    } else if (Is(event, QKeySequence::Copy, {Qt::ControlModifier | Qt::Key_C, Qt::ControlModifier | Qt::Key_Insert})) {
        copy();
    } else if (Is(event, QKeySequence::Cut, {Qt::ControlModifier | Qt::Key_X, Qt::ShiftModifier | Qt::Key_Delete})) {
        cut();
    } else if (Is(event, QKeySequence::Paste,
                  {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert})) {
        paste();
    } else if (Is(event, QKeySequence::SelectAll, {Qt::ControlModifier | Qt::Key_A})) {
        selectAll();
    } else if ((plain || ctrl) && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // By the line's direction: in a right-to-left line Right goes back in the text.
        const bool forward = (event->key() == Qt::Key_Right) != (store_.lineCount() > 0 && isRightToLeft(caret_.line));
        // Without Shift, an arrow key first collapses a selection to its edge: with columns 3 to 7
        // selected, moving forward puts the caret at 7, not 8, and moving back puts it at 3. Ctrl
        // steps by words whether or not there is a selection.
        TextPosition target;
        if (ctrl)
            target = wordEdge(caret_, forward);
        else if (hasSelection() && !shift)
            target = forward ? std::max(caret_, anchor_) : std::min(caret_, anchor_);
        else
            target = forward ? nextCharacter(caret_) : previousCharacter(caret_);
        setCaretPosition(target, shift);
    } else if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const bool down = event->key() == Qt::Key_Down;
        keepColumn();
        // The column is noted before the move and written back after it, so a run of Up and Down
        // keys aims at the same x even when it passes through a shorter row.
        const qreal keptX = wantedX_;
        TextPosition target = rowMove(caret_, down ? 1 : -1);
        // On the first or last row nothing moves, and a selection stays; with
        // Shift the selection goes on to the start or end of the text.
        if (target == caret_ && shift && store_.lineCount() > 0) {
            setCaretPosition(down ? store_.end() : TextPosition{}, true);   // a new column too
        } else if (target != caret_ || store_.lineCount() == 0) {
            moveCaret(target, shift);
            wantedX_ = keptX;
        }
    } else if (plain && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        pageMove(event->key() == Qt::Key_PageDown, shift);
    } else if ((plain || ctrl) && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        // Home and End work on the whole line, not the displayed row: in a line wrapped into three
        // rows, Home on the third goes to column 0 on the first. With no lines the target stays
        // the default position, and no line is asked for its length.
        const bool end = event->key() == Qt::Key_End;
        TextPosition target;
        if (ctrl)
            target = end ? store_.end() : TextPosition{};
        else if (store_.lineCount() > 0)
            target = {caret_.line, end ? store_.lineLength(caret_.line) : 0};
        setCaretPosition(target, shift);
    } else if ((plain || (ctrl && !shift)) && event->key() == Qt::Key_Backspace) {
        // Shift+Backspace deletes as Backspace does.
        if (hasSelection())
            deleteSelection();
        else {
            // Within a line the step back is one UTF-16 unit, not one cursor position, so a letter
            // followed by a combining accent loses the accent first. At column 0 there is no unit
            // left on the line, and previousCharacter gives the start.
            const TextPosition from = ctrl ? wordEdge(caret_, false)
                : caret_.column > 0 ? TextPosition{caret_.line, caret_.column - 1} : previousCharacter(caret_);
            // Backspace takes one character, both halves of a surrogate pair.
            TextPosition start = from;
            // With "a" and an emoji on the line and the caret at column 3, the unit at column 2 is
            // a low surrogate, so the deletion starts at column 1 and takes both halves. A word
            // start from wordEdge is left as it is.
            if (!ctrl && caret_.column > 1 && store_.line(caret_.line).at(caret_.column - 1).isLowSurrogate())
                start.column = caret_.column - 2;
            // The caret is clamped into the text before its offset is asked for. The offset is
            // taken before the removal, while both positions still refer to the old text.
            caret_ = anchor_ = store_.clamp(caret_);
            const qint64 offset = store_.offsetOf(std::min(start, caret_));
            // As in QPlainTextEdit, a word is deleted from its start: the place
            // the page keys kept stays while the caret stays at that start.
            if (ctrl && pageCaretYKept_ && offset < pageCaretOffset_ && store_.offsetOf(caret_) == pageCaretOffset_)
                pageCaretOffset_ = offset;
            // A word deleted is an undo step of its own; characters join.
            const QString removed = store_.removeText(start, caret_, ctrl ? LineStore::Merge::No : LineStore::Merge::Typing);
            // The caret is set on the shortened text before the change is reported, so whoever is
            // told finds a caret that fits. The report carries the offset, the removed text and an
            // empty inserted text.
            caret_ = anchor_ = store_.clamp(start);
            tellTextChanged(offset, removed, QString());
            textChanged();
        }
    } else if ((plain || ctrl) && !shift && event->key() == Qt::Key_Delete) {
        if (hasSelection())
            deleteSelection();
        else {
            // Delete removes forward, so the caret is the start of the range and its offset is the
            // one reported. Unlike Backspace, a plain Delete takes a whole step of nextCharacter.
            const TextPosition to = ctrl ? wordEdge(caret_, true) : nextCharacter(caret_);
            const qint64 offset = store_.offsetOf(caret_);
            // A word is deleted from its end back to the caret, which moves it:
            // the place the page keys kept is dropped, as after Backspace.
            if (ctrl && to != caret_)
                pageCaretYKept_ = false;
            const QString removed = store_.removeText(caret_, to, ctrl ? LineStore::Merge::No : LineStore::Merge::Typing);
            caret_ = anchor_ = store_.clamp(caret_);
            tellTextChanged(offset, removed, QString());
            textChanged();
        }
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Merging is broken on both sides so that the new line joins neither the typing before it
        // nor the typing after it: "ab", Enter, "cd" are undone in three steps.
        store_.breakMerge();
        replaceSelection(QStringLiteral("\n"), LineStore::Merge::No);
        store_.breakMerge();
    } else if (event->key() != Qt::Key_Escape && plain && IsTyped(event->text())) {
        // Typed characters may merge with the ones before them, so a run of letters is undone
        // together. The same call replaces a selection if there is one.
        replaceSelection(event->text(), LineStore::Merge::Typing);
    } else {
        event->ignore();   // Esc and the window's own keys go on to the window
        return;
    }
    event->accept();
}

void ResultTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    // The text being composed shows inline at the caret until it is committed.
    // A committed text is an undo step of its own, as in Qt's editors.
    const QString commit = PlainLines(event->commitString());
    // One event can carry both a committed text and a new composition. The commit goes in first,
    // so that the new composition is shown after it at the moved caret.
    if (!commit.isEmpty()) {
        store_.breakMerge();
        replaceSelection(commit, LineStore::Merge::No);
    }
    preedit_ = event->preeditString();
    // The cursor stands at the end of the composed text unless the input method says otherwise:
    // for five units it is 5, or 2 if a Cursor attribute starts at 2. An empty composition clears
    // the shown text and sets 0.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = attribute.start;
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

// The input method sees only the caret's line as the surrounding text, so the cursor and anchor
// positions are columns in that line, not offsets in the whole text.
QVariant ResultTextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle: {
        const QFontMetricsF metrics(font());
        // This corner rectangle is the answer when the caret has no visible place: an empty text,
        // a line above the view or one below it.
        QRectF rect(kMargin, kMargin, 1, metrics.height());
        if (store_.lineCount() > 0 && caret_.line >= topLine_) {
            qreal y = kMargin;
            qsizetype line = topLine_;
            const QTextLayout* first = layouts_.layoutFor(line);
            // The view can begin inside a wrapped line, so y starts above the margin by the height
            // of the rows scrolled off. With rows 16 high and topRow_ at 2, that is 32 less.
            if (topRow_ > 0 && topRow_ < first->lineCount())
                y -= first->lineAt(topRow_).y();
            // Line heights are added up from the top line, stopping at the bottom of the view, so
            // a caret far below does not cause every line in between to be laid out.
            for (; line < caret_.line && y < viewport()->height(); ++line)
                y += LayoutHeight(*layouts_.layoutFor(line));
            if (line == caret_.line) {
                const QTextLine row = layouts_.layoutFor(line)->lineForTextPosition(static_cast<int>(caret_.column));
                if (row.isValid())
                    rect = QRectF(kMargin + row.cursorToX(static_cast<int>(caret_.column)), y + row.y(), 1,
                                  row.height());
            }
        }
        // The rectangle was worked out in the viewport's coordinates, but the query is answered
        // for the whole widget, whose frame may shift the viewport.
        return rect.toRect().translated(viewport()->pos());
    }
    case Qt::ImSurroundingText:
        return store_.lineCount() > 0 ? store_.line(caret_.line) : QString();
    case Qt::ImCursorPosition:
        return static_cast<int>(caret_.column);
    case Qt::ImAnchorPosition:
        // An anchor on another line has no column in the surrounding text, so the caret's column
        // is given, as if nothing were selected.
        return static_cast<int>(anchor_.line == caret_.line ? anchor_.column : caret_.column);
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse and menu --------------------------------------------------------------

void ResultTextArea::wheelEvent(QWheelEvent* event)
{
    // By displayed rows, so that a line wrapped into more rows than the view
    // holds can be read through; the scroll bar counts whole lines.
    const QPoint degrees = event->angleDelta();
    // Sideways scrolling and the wheel with Ctrl or Shift are left to the base class and do not
    // touch the remainder kept for rows.
    if (degrees.y() == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A wheel notch is 120 units, but touchpads send less, so the rest is carried over. With three
    // lines a notch, deltas of 50, 50 and 50 scroll nothing, nothing and three rows, leaving 30.
    // Division rounds toward zero, so it works alike in both directions. A positive delta means
    // up, hence the minus sign below.
    wheelRemainder_ += degrees.y();
    const int rows = wheelRemainder_ / 120 * QApplication::wheelScrollLines();
    wheelRemainder_ %= 120;
    if (rows != 0)
        scrollRows(-rows);
    event->accept();
}

namespace {

// Punctuation that ends a word, as Qt's text layout has it.
bool IsWordSeparator(QChar c)
{
    // The underscore is not in the list, so foo_bar is one word, while in foo-bar the word from
    // the start ends before the hyphen.
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

}  // namespace

TextPosition ResultTextArea::wordStartAt(TextPosition position) const
{
    // The start of the word the position is in or after.
    const QTextLayout* layout = layouts_.layoutFor(position.line);
    const QString text = layout->text();
    int at = static_cast<int>(position.column);
    if (at == 0)
        return position;
    // Past the end of a line that closes with a space or a separator there is no word to go back
    // to, so the position itself is returned.
    if (at == text.size() && (text.at(at - 1).isSpace() || IsWordSeparator(text.at(at - 1))))
        return position;
    // previousCursorPosition looks only at what lies before the place it is given. In "foo bar" a
    // position at the b, column 4, would go back to 0; starting from 5 it gives 4, the start of
    // the word the position is in.
    if (at < text.size())
        ++at;
    return {position.line, layout->previousCursorPosition(at, QTextLayout::SkipWords)};
}

// Expects the start of a word, as wordStartAt gives it. A run of separators counts as a word: in
// "a->b", from column 1 the end is 3. On a space or at the end of the line the position comes back
// unchanged, which callers read as no word.
TextPosition ResultTextArea::wordEndAt(TextPosition position) const
{
    const QString text = layouts_.layoutFor(position.line)->text();
    qsizetype at = position.column;
    if (at >= text.size())
        return position;
    if (IsWordSeparator(text.at(at))) {
        for (++at; at < text.size() && IsWordSeparator(text.at(at));)
            ++at;
    } else {
        while (at < text.size() && !text.at(at).isSpace() && !IsWordSeparator(text.at(at)))
            ++at;
    }
    return {position.line, at};
}

void ResultTextArea::offerSelection() const
{
    QClipboard* clipboard = QApplication::clipboard();
    // Only platforms with a primary selection, such as X11, take the text; elsewhere selecting
    // leaves the clipboard alone.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// Extends the selection to the mouse by the unit of the click that began it. For words and lines,
// clickedFrom_ and clickedTo_ hold what was first clicked, and it stays selected whichever way the
// mouse goes.
void ResultTextArea::selectWithMouse(QPoint point)
{
    const TextPosition target = positionAt(point);
    if (mouseUnit_ == MouseUnit::Line) {
        // By whole lines, each with its line break, from the line first clicked.
        TextPosition lineStart{target.line, 0};
        TextPosition lineEnd = target.line + 1 < store_.lineCount() ? TextPosition{target.line + 1, 0}
                                                                    : TextPosition{target.line, store_.lineLength(target.line)};
        if (target < clickedFrom_) {
            moveCaretKeepingSelection(clickedTo_, lineStart);
        } else {
            moveCaretKeepingSelection(clickedFrom_, std::max(lineEnd, clickedTo_));
        }
        return;
    }
    if (mouseUnit_ == MouseUnit::Word) {
        // Inside the word first clicked, that word; elsewhere to the nearer edge
        // of the word under the mouse, while the mouse is over that word.
        if (target >= clickedFrom_ && target <= clickedTo_) {
            moveCaretKeepingSelection(clickedFrom_, clickedTo_);
            return;
        }
        const TextPosition start = wordStartAt(target);
        const TextPosition end = wordEndAt(start);
        // With no word under the mouse, or a word wrapped over two rows, whose ends have x values
        // that cannot be compared, the selection stays as it was.
        if (start == end || layouts_.rowOf(start) != layouts_.rowOf(end))
            return;
        const QTextLayout* layout = layouts_.layoutFor(target.line);
        const QTextLine row = layout->lineAt(layouts_.rowOf(start));
        const qreal x = point.x() - kMargin;
        const qreal startX = row.cursorToX(static_cast<int>(start.column));
        const qreal endX = row.cursorToX(static_cast<int>(end.column));
        if (x < std::min(startX, endX) || x > std::max(startX, endX))
            return;
        // With columns 4 to 7 clicked, a word further on extends from 4 and a word before extends
        // from 7, so the first word is kept in both cases.
        const TextPosition anchor = target < clickedTo_ ? clickedTo_ : clickedFrom_;
        moveCaretKeepingSelection(anchor, x - startX < endX - x ? start : end);
        return;
    }
    setCaretPosition(target, true);
}

// Sets both ends of the selection in one step, where setCaretPosition takes only the caret. Both
// are clamped first, and if neither end changes nothing is repainted or reported. The column kept
// for Up and Down is dropped even then.
void ResultTextArea::moveCaretKeepingSelection(TextPosition anchor, TextPosition caret)
{
    wantedX_ = -1;
    const TextPosition oldCaret = caret_;
    const TextPosition oldAnchor = anchor_;
    anchor_ = store_.clamp(anchor);
    caret_ = store_.clamp(caret);
    if (oldCaret == caret_ && oldAnchor == anchor_)
        return;
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    tellCaretMoved();
    tellSelectionChanged();
}

void ResultTextArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The middle button's press is accepted because its paste happens on the release; other
        // buttons are left unaccepted.
        event->setAccepted(event->button() == Qt::MiddleButton);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!preedit_.isEmpty()) {
        preedit_.clear();   // a click ends the composing, as in every Qt editor
        viewport()->update();
    }
    const QPoint point = event->position().toPoint();
    selectingWithMouse_ = true;
    // Qt reports the third click as an ordinary press, so it is recognised by the timer and the
    // point left by the double click: soon enough and close enough. The timer is then invalidated,
    // so a fourth click counts as a single one.
    if (tripleClickTimer_.isValid() && tripleClickTimer_.elapsed() < QApplication::doubleClickInterval()
        && (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()
        && store_.lineCount() > 0) {
        // Triple click: the whole line with its line break.
        tripleClickTimer_.invalidate();
        const qsizetype line = positionAt(point).line;
        clickedFrom_ = {line, 0};
        clickedTo_ = line + 1 < store_.lineCount() ? TextPosition{line + 1, 0}
                                                   : TextPosition{line, store_.lineLength(line)};
        mouseUnit_ = MouseUnit::Line;
        moveCaretKeepingSelection(clickedFrom_, clickedTo_);
        return;
    }
    tripleClickTimer_.invalidate();
    // Shift+click after a double or triple click goes on extending by words or lines. Any other
    // press that gets here returns to single characters.
    if ((event->modifiers() & Qt::ShiftModifier) && mouseUnit_ != MouseUnit::Character) {
        selectWithMouse(point);
        return;
    }
    mouseUnit_ = MouseUnit::Character;
    setCaretPosition(positionAt(point), event->modifiers() & Qt::ShiftModifier);
}

void ResultTextArea::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only after a press that began a selection here; a double click that opened a
    // line does not set the flag, so moving afterwards selects nothing.
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The point is kept for autoScroll, which has no mouse event to read it from.
    lastMousePoint_ = event->position().toPoint();
    // Held above or below the view, the selection goes on and the view scrolls.
    if (viewport()->rect().contains(lastMousePoint_))
        autoScrollTimer_->stop();
    else if (!autoScrollTimer_->isActive())
        autoScrollTimer_->start();
    dragTo(lastMousePoint_);
}

void ResultTextArea::dragTo(QPoint point)
{
    if (point.y() < 0 && mouseUnit_ == MouseUnit::Character && store_.lineCount() > 0) {
        // Above the view, the target is one row up from the top row, at the mouse's x. Each call
        // therefore goes up by one row. The x is written back after the move, as with the Up key.
        wantedX_ = point.x() - kMargin;
        const qreal keptX = wantedX_;
        moveCaret(rowMove(positionAt(QPoint(point.x(), 0)), -1), true);   // dragged above: scroll up
        wantedX_ = keptX;
        tellSelectionChanged();
        return;
    }
    selectWithMouse(point);
}

// Repeats the last drag while the mouse is held still outside the view, so the selection keeps
// growing without new move events.
void ResultTextArea::autoScroll()
{
    if (!selectingWithMouse_) {   // the release ends it
        autoScrollTimer_->stop();
        return;
    }
    dragTo(lastMousePoint_);
}

void ResultTextArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        autoScrollTimer_->stop();
        // The selection is offered once, when the button is released, not on each move of the
        // drag.
        if (selectingWithMouse_)
            offerSelection();
        selectingWithMouse_ = false;
    } else if (event->button() == Qt::MiddleButton) {
        // Middle-click pastes the primary selection where it is clicked.
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            return;
        setCaretPosition(positionAt(event->position().toPoint()));
        const QString text = clipboard->text(QClipboard::Selection);
        if (!text.isEmpty())
            insertPlainText(text);
    }
}

void ResultTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || store_.lineCount() == 0)
        return;
    const QPoint point = event->position().toPoint();
    const TextPosition at = positionAt(point);
    // A found line opens where it was found; other lines select a word.
    if (lineOpener_ && store_.sourceOf(at.line).valid()) {
        setCaretPosition(at);
        // An opener that returns false did not handle the line, and the double click goes on to
        // select a word. On true it ends here, before a selection or the wait for a third click
        // begins.
        if (lineOpener_(at.line))
            return;
    }
    selectingWithMouse_ = true;
    mouseUnit_ = MouseUnit::Word;
    tripleClickTimer_.start();
    tripleClickPoint_ = point;
    if (store_.lineLength(at.line) == 0) {
        // An empty line has no word, but the clicked range is still set, so that a drag from here
        // has a place to extend from.
        clickedFrom_ = clickedTo_ = at;
        setCaretPosition(at);
        return;
    }
    // The end is searched from the start just found, so the order matters. In "foo bar", a double
    // click at column 5 gives 4 and then 7.
    clickedFrom_ = wordStartAt(at);
    clickedTo_ = wordEndAt(clickedFrom_);
    moveCaretKeepingSelection(clickedFrom_, clickedTo_);
    offerSelection();
}

QMenu* ResultTextArea::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (!lineActions_.isEmpty()) {
        // Adding the line actions to the menu does not hand them over, so they outlive it and can
        // be shown again in the next one.
        menu->addActions(lineActions_);
        menu->addSeparator();
    }
    // Returns the action so that each entry can be given an object name, which stays the same when
    // the visible text is translated. Whether an entry is enabled is decided once, as the menu is
    // built.
    const auto add = [this, menu](const QString& text, const QKeySequence& keys, bool enabled, auto slot) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        action->setShortcut(keys);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(enabled);
        return action;
    };
    const bool clipboardHasText = QApplication::clipboard()->mimeData() != nullptr
        && QApplication::clipboard()->mimeData()->hasText();
    add(tr("&Undo"), QKeySequence::Undo, canUndo(), [this] { undo(); })->setObjectName(QStringLiteral("undo"));
    add(tr("&Redo"), QKeySequence::Redo, canRedo(), [this] { redo(); })->setObjectName(QStringLiteral("redo"));
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, hasSelection(), [this] { cut(); })->setObjectName(QStringLiteral("cut"));
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), [this] { copy(); })->setObjectName(QStringLiteral("copy"));
    add(tr("&Paste"), QKeySequence::Paste, clipboardHasText, [this] { paste(); })
        ->setObjectName(QStringLiteral("paste"));
    add(tr("Delete"), QKeySequence(), hasSelection(), [this] { deleteSelection(); })
        ->setObjectName(QStringLiteral("delete"));
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, store_.lineCount() > 0, [this] { selectAll(); })
        ->setObjectName(QStringLiteral("selectAll"));
    return menu;
}

// A menu opened by mouse applies to the line under it, one opened by the keyboard to the caret's
// line. menuLine_ holds that line while the menu exists.
void ResultTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    // A click's menu comes through the viewport, in its coordinates.
    menuLine_ = event->reason() == QContextMenuEvent::Mouse ? positionAt(event->pos()).line : caret_.line;
    QMenu* menu = createContextMenu(this);
    // popup() returns at once, so the menu has to outlive this function; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The line actions are triggered before the menu goes; then the caret's line counts again.
    connect(menu, &QObject::destroyed, this, [this] { menuLine_ = -1; });
    menu->popup(event->globalPos());
}

void ResultTextArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The contents are drawn on the viewport, a child widget, so that is the one to repaint when
    // the focus changes.
    viewport()->update();
}

void ResultTextArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
