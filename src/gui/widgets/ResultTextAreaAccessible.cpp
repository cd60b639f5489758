// The result text area as assistive tools see it: editable text with the text
// and editable-text interfaces, offsets counting into the lines joined by '\n'.
// Every query reads only the lines it is about (the store's offset index finds
// them), so a million lines answer as fast as ten; a "line" is a displayed row.
#include "widgets/ResultTextArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// Translates between the int offsets assistive tools use and the area's line and column positions,
// in both directions. Queries turn an offset into a position, ask the store or the row layouts,
// and turn the answer back; unitAt finds the raw unit around an offset and the text queries trim
// it. Changes go through the area's own caret and edit methods, so they scroll, notify and undo as
// the user's do. In the other direction, the tell methods below turn the area's changes into
// accessibility events, and do nothing but bookkeeping while no tool is active.
class ResultTextAreaAccessible : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit ResultTextAreaAccessible(ResultTextArea* area)
        : QAccessibleWidget(area, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is a bare void pointer and the class has several bases, so each cast must
        // name the exact interface asked for; returning plain 'this' would hand out the wrong
        // subobject.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // Text interface: offsets into the lines joined by '\n'.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The outputs are zeroed first, so an unknown index or a missing selection reads as the
        // empty range 0 to 0. The caret may stand before the anchor, hence the ordering below.
        if (index != 0 || !area()->hasSelection())
            return;
        const TextPosition caret = area()->caretPosition();
        const TextPosition anchor = area()->anchorPosition();
        *startOffset = offset(std::min(caret, anchor));
        *endOffset = offset(std::max(caret, anchor));
    }
    int selectionCount() const override { return area()->hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        // Setting the caret where it already is, without keeping the anchor, pulls the anchor onto
        // it: the selection goes and the text stays.
        if (index == 0)
            area()->setCaretPosition(area()->caretPosition());
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index != 0)
            return;
        // The order matters: the first call puts caret and anchor at the start, the second moves
        // the caret alone. The caret thus ends at endOffset, even when that is the smaller of the
        // two.
        area()->setCaretPosition(position(startOffset));
        area()->setCaretPosition(position(endOffset), true);
    }
    int cursorPosition() const override { return offset(area()->caretPosition()); }
    void setCursorPosition(int position) override { area()->setCaretPosition(this->position(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        return area()->store().text(position(startOffset), position(endOffset));
    }
    int characterCount() const override
    {
        // The interface counts in int while the store counts in 64 bits, so a longer text is
        // reported as INT_MAX characters instead of wrapping to a negative number.
        return static_cast<int>(std::min<qint64>(area()->store().characterCount(), INT_MAX));
    }
    QRect characterRect(int offset) const override
    {
        // The area answers in viewport coordinates and assistive tools expect screen coordinates.
        // A null rectangle is returned before the mapping, which would otherwise give it a place
        // on the screen.
        const QRect rect = area()->characterRect(position(offset));
        if (rect.isNull())
            return {};
        return QRect(area()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    // As in Qt's plain text editor: a line is the displayed row without the
    // blank it wraps at and without the line break, the caret's row also at the
    // end of the text; a word at a blank or a line's end is the word before it.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        // unitAt's units include line breaks and wrapping blanks; they are trimmed only here. With
        // "ab cd\nef", a paragraph query at 1 gets 0 to 6 from unitAt and answers 0 to 5, "ab cd".
        auto [from, to] = unitAt(offset, type);
        if (type == QAccessible::LineBoundary)
            to = rowTextEnd(from, to);
        else if ((type == QAccessible::SentenceBoundary || type == QAccessible::ParagraphBoundary) && from < to
                 && text(to - 1, to) == QLatin1String("\n"))
            --to;   // without the line break
        else if (type == QAccessible::WordBoundary)
            std::tie(from, to) = wordBefore(offset, from, to);
        *startOffset = from;
        *endOffset = to;
        return from < to ? text(from, to) : QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        // The offset just before a unit's start belongs to the unit before it, so textAtOffset is
        // asked there. In "ab cd", the word at 4 starts at 3; offset 2 is the blank, which
        // resolves to "ab".
        int start = unitAt(offset, type).first;
        if (type == QAccessible::WordBoundary)
            start = wordBefore(offset, start, unitAt(offset, type).second).first;
        if (start <= 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return textAtOffset(start - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        // The untrimmed end is needed to get past the line break. In "ab cd\nef" the first
        // paragraph ends at 6, where "ef" starts; the trimmed end 5 is still in the first
        // paragraph and would return it again.
        int end = unitAt(offset, type).second;
        if (type == QAccessible::WordBoundary) {
            // The next word: past the blanks and line breaks after this one.
            const int count = characterCount();
            while (end < count) {
                const QString next = text(end, end + 1);
                if (next.isEmpty() || !(next.at(0).isSpace()))
                    break;
                ++end;
            }
        }
        if (end >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return textAtOffset(end, type, startOffset, endOffset);
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return offset(area()->positionAt(area()->viewport()->mapFromGlobal(point)));
    }
    // Moving the caret is what scrolls, since the area brings the caret's row into view. It also
    // drops the selection, and the end index is not used.
    void scrollToSubstring(int startIndex, int) override { area()->setCaretPosition(position(startIndex)); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        // No text attributes are reported, and the range given is empty at the offset asked for.
        return {};
    }
    using QAccessibleWidget::text;

    // Editable text interface: the user's edits, undoable as typed ones are.
    void deleteText(int startOffset, int endOffset) override
    {
        // deleteSelection acts only on a selection, so equal offsets merely move the caret.
        setSelection(0, startOffset, endOffset);
        area()->deleteSelection();
    }
    void insertText(int offset, const QString& text) override
    {
        // Moving the caret first drops any selection, which insertPlainText would otherwise
        // replace.
        area()->setCaretPosition(position(offset));
        area()->insertPlainText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // The removal and the insertion happen in one undo group, so a single undo restores the
        // old text. With equal offsets there is no selection and the text is simply inserted.
        setSelection(0, startOffset, endOffset);
        area()->insertPlainText(text);
    }

private:
    ResultTextArea* area() const { return static_cast<ResultTextArea*>(widget()); }

    // The character, word, displayed row, line or whole text around an offset;
    // a line's break belongs to its last row and counts as a unit of its own
    // for characters and words.
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType type) const
    {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        // An empty text ends here with 0 to 0, before a line or a layout is asked for that may not
        // exist.
        if (type == QAccessible::NoBoundary || count == 0)
            return {0, count};
        const LineStore& store = area()->store();
        const TextPosition at = position(offset);
        // Offsets within a line differ from columns by the line's start. In "ab cd\nef", offset 7
        // is column 1 of the second line, so that line starts at 6. Its end is 8, as the last line
        // has no break to add.
        const int lineStart = offset - static_cast<int>(at.column);
        const int lineLength = static_cast<int>(store.lineLength(at.line));
        const bool lastLine = at.line + 1 >= store.lineCount();
        const int lineEnd = lineStart + lineLength + (lastLine ? 0 : 1);
        if (offset >= count && (type == QAccessible::CharBoundary || type == QAccessible::WordBoundary))
            return {count, count};
        switch (type) {
        case QAccessible::CharBoundary:
        case QAccessible::WordBoundary:
            if (at.column >= lineLength)
                return {offset, offset + 1};   // the line break
            if (type == QAccessible::CharBoundary) {
                // The layout steps over whole graphemes, so a character stored as two UTF-16 units
                // at offset 3 gives 3 to 5, not half of it.
                const QTextLayout* layout = area()->layoutOf(at.line);
                return {offset, lineStart + layout->nextCursorPosition(static_cast<int>(at.column),
                                                                      QTextLayout::SkipCharacters)};
            } else {
                const QString line = store.line(at.line);
                QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
                finder.setPosition(static_cast<int>(at.column));
                // At a boundary the column itself is the start; stepping back from there would
                // give the preceding word. The finder returns -1 when it finds no boundary, which
                // the limits here and on the end turn into the line's edges.
                const int start = finder.isAtBoundary() ? static_cast<int>(at.column)
                                                        : std::max(0, static_cast<int>(finder.toPreviousBoundary()));
                finder.setPosition(start);
                int end = static_cast<int>(finder.toNextBoundary());
                if (end < 0)
                    end = lineLength;
                return {lineStart + start, lineStart + end};
            }
        case QAccessible::LineBoundary: {
            // Only the row that reaches the end of the line's text takes the line break with it;
            // earlier wrapped rows end where the next one begins.
            const auto [from, to] = area()->rowAround(at);
            const int end = lineStart + static_cast<int>(to.column);
            return {lineStart + static_cast<int>(from.column),
                    end == lineStart + lineLength ? lineEnd : end};
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        default:
            return {lineStart, lineEnd};
        }
    }
    // Where a row's text ends: before the line break, and before the blank the
    // row wraps at.
    int rowTextEnd(int from, int to) const
    {
        // An empty row leaves here because the check of its last character needs at least one. One
        // blank at most is dropped below, and a blank that ends the whole text is kept.
        if (to <= from)
            return to;
        const QString row = text(from, to);
        int end = to;
        if (row.endsWith(QLatin1Char('\n')))
            --end;
        else if (row.at(row.size() - 1).isSpace() && end < characterCount())
            --end;   // a wrapped row's last blank
        return end;
    }
    // At a blank, a tab or a line's end, the word before it in the line, if any.
    std::pair<int, int> wordBefore(int offset, int from, int to) const
    {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        const TextPosition at = position(offset);
        const QString line = area()->store().line(at.line);
        int column = static_cast<int>(std::min<qsizetype>(at.column, line.size()));
        // Inside a word the unit already found stands. In "ab cd", offset 2 is a blank: the column
        // stays 2, the boundary before it is 0, and the answer is 0 to 2, "ab".
        if (column < line.size() && !line.at(column).isSpace())
            return {from, to};
        while (column > 0 && line.at(column - 1).isSpace())
            --column;
        const int lineStart = offset - static_cast<int>(at.column);
        // Only blanks, or nothing, come before the offset in this line. A blank within the line
        // keeps its own unit; at the line's end, as on an empty line, the answer is an empty range
        // at the offset.
        if (column == 0)
            return from < to && offset < count && at.column < line.size() ? std::pair{from, to}
                                                                           : std::pair{offset, offset};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
        finder.setPosition(column);
        const qsizetype start = finder.toPreviousBoundary();
        return {lineStart + static_cast<int>(std::max<qsizetype>(0, start)), lineStart + column};
    }
    int offset(TextPosition position) const
    {
        return static_cast<int>(std::min<qint64>(area()->store().offsetOf(position), INT_MAX));
    }
    TextPosition position(int offset) const { return area()->store().positionAt(offset); }
};

}  // namespace

QAccessibleInterface* ResultTextArea::AccessibleInterface(const QString& className, QObject* object)
{
    // The static_cast relies on both the class name and the widget check. For other classes null
    // lets Qt go on looking for an interface elsewhere.
    if (className == QLatin1String("ResultTextArea") && object && object->isWidgetType())
        return new ResultTextAreaAccessible(static_cast<ResultTextArea*>(object));
    return nullptr;
}

void ResultTextArea::tellCaretMoved()
{
    // The check comes first so that caret moves cost no offset lookup while no assistive tool
    // listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(
        this, static_cast<int>(std::min<qint64>(store_.offsetOf(caret_), INT_MAX)));
    QAccessible::updateAccessibility(&moved);
}

void ResultTextArea::tellSelectionChanged()
{
    if (!QAccessible::isActive())
        return;
    const auto [from, to] = std::minmax(caret_, anchor_);
    QAccessibleTextSelectionEvent changed(this, static_cast<int>(std::min<qint64>(store_.offsetOf(from), INT_MAX)),
                                          static_cast<int>(std::min<qint64>(store_.offsetOf(to), INT_MAX)));
    // The range is ordered and cannot show which end the caret is at. Selecting backwards from 9
    // to 4 tells the range 4 to 9 with the cursor at 4.
    changed.setCursorPosition(static_cast<int>(std::min<qint64>(store_.offsetOf(caret_), INT_MAX)));
    QAccessible::updateAccessibility(&changed);
}

namespace {

int Offset(qint64 offset)
{
    return static_cast<int>(std::min<qint64>(offset, INT_MAX));
}

}  // namespace

void ResultTextArea::tellTextChanged(qint64 offset, const QString& removed, const QString& inserted)
{
    // Edits and undo call this before textChanged reports the caret, so tools learn of the new
    // text before an offset into it.
    if (!QAccessible::isActive() || (removed.isEmpty() && inserted.isEmpty()))
        return;
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, Offset(offset), inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, Offset(offset), removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, Offset(offset), removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void ResultTextArea::tellChanges()
{
    // Each recorded change becomes its own event, in the store's order, as a pure insertion or a
    // pure removal.
    for (const LineStore::Change& change : store_.lastChanges())
        tellTextChanged(change.offset, change.inserted ? QString() : change.text,
                        change.inserted ? change.text : QString());
}

void ResultTextArea::tellLinesAppended()
{
    // The mark is taken and reset before the checks, so lines appended while no tool was active
    // are not told later as if they were new.
    const qint64 from = std::exchange(untoldFrom_, -1);
    if (from < 0 || !QAccessible::isActive() || from >= store_.characterCount())
        return;
    tellTextChanged(from, QString(), store_.text(store_.positionAt(from), store_.end()));
}

void ResultTextArea::tellCleared(qint64 characters)
{
    if (!QAccessible::isActive())
        return;
    // The removed text is gone with the store: its length is told, as blanks.
    constexpr qint64 kMostTold = 1 << 20;
    // The cap bounds the memory spent: a cleared text of 5,000,000 characters is told as 1,048,576
    // blanks. With zero characters the string is empty and no event is sent.
    tellTextChanged(0, QString(static_cast<qsizetype>(std::min(characters, kMostTold)), QLatin1Char(' ')), QString());
}
