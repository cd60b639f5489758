// The result text area as assistive tools see it: editable text with the text
// and editable-text interfaces, offsets counting into the lines joined by '\n'.
#include "widgets/ResultTextArea.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <climits>

namespace {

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
        if (index == 0)
            area()->setCaretPosition(area()->caretPosition());
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index != 0)
            return;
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
        return static_cast<int>(std::min<qint64>(area()->store().characterCount(), INT_MAX));
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override
    {
        return offset(area()->positionAt(area()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int) override { area()->setCaretPosition(position(startIndex)); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    using QAccessibleWidget::text;

    // Editable text interface: the user's edits, undoable as typed ones are.
    void deleteText(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
        area()->deleteSelection();
    }
    void insertText(int offset, const QString& text) override
    {
        area()->setCaretPosition(position(offset));
        area()->insertPlainText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        setSelection(0, startOffset, endOffset);
        area()->insertPlainText(text);
    }

private:
    ResultTextArea* area() const { return static_cast<ResultTextArea*>(widget()); }
    int offset(TextPosition position) const
    {
        return static_cast<int>(std::min<qint64>(area()->store().offsetOf(position), INT_MAX));
    }
    TextPosition position(int offset) const { return area()->store().positionAt(offset); }
};

}  // namespace

QAccessibleInterface* ResultTextArea::AccessibleInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("ResultTextArea") && object && object->isWidgetType())
        return new ResultTextAreaAccessible(static_cast<ResultTextArea*>(object));
    return nullptr;
}

void ResultTextArea::tellCaretMoved()
{
    // Only the caret is told: assistive tools read the text again through the
    // text interface (an update event would need the replaced text, which the
    // store does not keep around).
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
    changed.setCursorPosition(static_cast<int>(std::min<qint64>(store_.offsetOf(caret_), INT_MAX)));
    QAccessible::updateAccessibility(&changed);
}
