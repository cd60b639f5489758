#include "widgets/ResultTextArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace {

// More layouts than this are never in view at once; beyond it they are dropped
// and made again for the lines in view.
constexpr std::size_t kMostLayouts = 1024;

qreal LayoutHeight(const QTextLayout& layout)
{
    if (layout.lineCount() == 0)
        return 0;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

// Text from the clipboard or an input method as lines: every kind of line
// break becomes '\n'.
QString PlainLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

bool IsTyped(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint() && c != QLatin1Char('\t') && !c.isSurrogate())
            return false;
    return true;
}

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

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ResultTextArea") && object && object->isWidgetType())
        return new ResultTextAreaAccessible(static_cast<ResultTextArea*>(object));
    return nullptr;
}

}  // namespace

ResultTextArea::ResultTextArea(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setRange(0, 0);   // lines wrap: nothing to scroll sideways
    verticalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setSingleStep(1);
    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    connect(updateTimer_, &QTimer::timeout, this, &ResultTextArea::updateNow);
    sinceUpdate_.start();
}

ResultTextArea::~ResultTextArea() = default;

// ---- lines ----------------------------------------------------------------

void ResultTextArea::appendLine(std::string_view local8Bit)
{
    store_.appendLine(local8Bit);
    scheduleUpdate();
}

void ResultTextArea::appendLine(const QString& text)
{
    store_.appendLine(text);
    scheduleUpdate();
}

void ResultTextArea::setPlainText(const QString& text)
{
    clear();
    if (!text.isEmpty())
        store_.appendLine(text);
    updateNow();
}

void ResultTextArea::clear()
{
    store_.clear();
    caret_ = anchor_ = {};
    wantedX_ = -1;
    dropLayouts();
    setTop({0, 0});
    updateScrollBars();
    viewport()->update();
}

void ResultTextArea::scheduleUpdate()
{
    // Laying out the last lines for the scroll bar and painting take most
    // of a millisecond: done for every batch of lines they would cost more than
    // the lines themselves. The first lines after a pause show at once.
    if (updateTimer_->isActive())
        return;
    const qint64 since = sinceUpdate_.elapsed();
    updateTimer_->start(since >= kUpdateIntervalMs ? 0 : static_cast<int>(kUpdateIntervalMs - since));
}

bool ResultTextArea::updatePending() const
{
    return updateTimer_->isActive();
}

void ResultTextArea::updateNow()
{
    updateTimer_->stop();
    sinceUpdate_.restart();
    // The view follows the new lines while it shows the end, as an editor does
    // when lines are appended one by one.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    updateScrollBars();
    if (atEnd)
        setTop({bar->maximum(), 0});
    viewport()->update();
}

// ---- layout -----------------------------------------------------------------

int ResultTextArea::wrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * kMargin);
}

std::unique_ptr<QTextLayout> ResultTextArea::makeLayout(const QString& text, int width) const
{
    auto layout = std::make_unique<QTextLayout>(text, font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine row = layout->createLine();
        if (!row.isValid())
            break;
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout->endLayout();
    return layout;
}

QTextLayout* ResultTextArea::layoutFor(qsizetype line) const
{
    if (layoutWidth_ != wrapWidth()) {
        layouts_.clear();
        layoutWidth_ = wrapWidth();
    }
    auto found = layouts_.find(line);
    if (found != layouts_.end())
        return found->second.get();
    auto layout = makeLayout(store_.line(line), layoutWidth_);
    QTextLayout* result = layout.get();
    layouts_.emplace(line, std::move(layout));
    return result;
}

void ResultTextArea::dropLayouts() const
{
    layouts_.clear();
}

int ResultTextArea::rowCount(qsizetype line) const
{
    return std::max(1, layoutFor(line)->lineCount());
}

int ResultTextArea::rowOf(TextPosition position) const
{
    if (store_.lineCount() == 0)
        return 0;
    const QTextLine row = layoutFor(position.line)->lineForTextPosition(static_cast<int>(position.column));
    return row.isValid() ? row.lineNumber() : 0;
}

bool ResultTextArea::nextRow(Row& row) const
{
    if (row.row + 1 < rowCount(row.line)) {
        ++row.row;
        return true;
    }
    if (row.line + 1 < store_.lineCount()) {
        row = {row.line + 1, 0};
        return true;
    }
    return false;
}

bool ResultTextArea::previousRow(Row& row) const
{
    if (row.row > 0) {
        --row.row;
        return true;
    }
    if (row.line > 0) {
        row = {row.line - 1, rowCount(row.line - 1) - 1};
        return true;
    }
    return false;
}

void ResultTextArea::setTop(Row top)
{
    topLine_ = std::clamp<qsizetype>(top.line, 0, std::max<qsizetype>(0, store_.lineCount() - 1));
    topRow_ = top.row;
    settingTop_ = true;
    verticalScrollBar()->setValue(static_cast<int>(std::min<qsizetype>(topLine_, INT_MAX)));
    settingTop_ = false;
    viewport()->update();
}

qsizetype ResultTextArea::firstVisibleLine() const
{
    return topLine_;
}

void ResultTextArea::updateScrollBars()
{
    if (layouts_.size() > kMostLayouts)
        dropLayouts();
    // The bar counts lines; at its end the last line stands at the bottom, so
    // its maximum is the lines less those that fit below the last one's top.
    const qsizetype count = store_.lineCount();
    const qreal height = viewport()->height() - 2 * kMargin;
    qsizetype fitting = 0;
    qreal used = 0;
    for (qsizetype line = count - 1; line >= 0; --line) {
        const qreal lineHeight = LayoutHeight(*layoutFor(line));
        if (fitting > 0 && used + lineHeight > height)
            break;
        used += lineHeight;
        ++fitting;
    }
    QScrollBar* bar = verticalScrollBar();
    const qsizetype maximum = std::max<qsizetype>(0, count - std::max<qsizetype>(1, fitting));
    settingTop_ = true;
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(maximum, INT_MAX)));
    bar->setPageStep(static_cast<int>(std::max<qsizetype>(1, fitting)));
    settingTop_ = false;
    if (topLine_ >= count && count > 0)
        setTop({count - 1, 0});
    else if (count == 0)
        topLine_ = topRow_ = 0;
    horizontalScrollBar()->setRange(0, 0);
}

void ResultTextArea::wheelEvent(QWheelEvent* event)
{
    // By displayed rows, so that a line wrapped into more rows than the view
    // holds can be read through; the scroll bar counts whole lines.
    const QPoint degrees = event->angleDelta();
    if (degrees.y() == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    wheelRemainder_ += degrees.y();
    const int rows = wheelRemainder_ / 120 * QApplication::wheelScrollLines();
    wheelRemainder_ %= 120;
    if (rows != 0)
        scrollRows(-rows);
    event->accept();
}

void ResultTextArea::scrollRows(int rows)
{
    if (store_.lineCount() == 0)
        return;
    const qreal available = std::max<qreal>(1, viewport()->height() - 2 * kMargin);
    // Whether the rows from 'top' on fill the view: scrolling down stops where
    // the last row is at the bottom.
    const auto fills = [this, available](Row top) {
        qreal used = 0;
        for (Row row = top;;) {
            used += layoutFor(row.line)->lineAt(row.row).height();
            if (used > available)
                return true;
            if (!nextRow(row))
                return false;
        }
    };
    Row top{std::min(topLine_, store_.lineCount() - 1), topRow_};
    for (int i = 0; i < std::abs(rows); ++i) {
        Row next = top;
        if (rows > 0 ? !nextRow(next) || !fills(next) : !previousRow(next))
            break;
        top = next;
    }
    setTop(top);
}

void ResultTextArea::scrollContentsBy(int, int)
{
    if (!settingTop_) {
        topLine_ = verticalScrollBar()->value();
        topRow_ = 0;
    }
    viewport()->update();
}

ResultTextArea::Wrapper::Wrapper(const ResultTextArea& area, int width)
    : area_(area), width_(width), metrics_(area.font(), area.viewport())
{
    // Most lines fit the width: measuring them is cheap, laying them out is not.
    // With a font whose printable ASCII all advance alike (the viewer's is fixed
    // pitch), such a line's width is its length times that advance.
    advance_ = metrics_.horizontalAdvance(QLatin1Char('M'));
    for (char c = ' '; advance_ > 0 && c <= '~'; ++c)
        if (metrics_.horizontalAdvance(QLatin1Char(c)) != advance_)
            advance_ = 0;
}

void ResultTextArea::Wrapper::wrap(const QString& text, std::vector<QString>& rows) const
{
    bool fits = text.isEmpty();
    if (!fits) {
        bool plainAscii = true;
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
                plainAscii = false;
                break;
            }
        }
        if (plainAscii && advance_ > 0)
            fits = (text.size() + 1) * advance_ <= width_;   // one advance to spare for rounding
        else if (!text.contains(QLatin1Char('\t')) && !text.contains(QChar::LineSeparator))
            fits = metrics_.horizontalAdvance(text) < width_;   // tabs and breaks need the layout
    }
    if (fits) {
        rows.push_back(text);
        return;
    }
    const std::unique_ptr<QTextLayout> layout = area_.makeLayout(text, width_);
    for (int r = 0; r < layout->lineCount(); ++r) {
        const QTextLine line = layout->lineAt(r);
        rows.push_back(text.mid(line.textStart(), line.textLength()));
    }
}

void ResultTextArea::forEachRow(int width, const std::function<bool(const QString&)>& row) const
{
    const Wrapper wrapper(*this, width);
    std::vector<QString> rows;
    for (qsizetype i = 0; i < store_.lineCount(); ++i) {
        rows.clear();
        wrapper.wrap(store_.line(i), rows);
        for (const QString& one : rows)
            if (!row(one))
                return;
    }
}

QStringList ResultTextArea::displayedRows() const
{
    QStringList rows;
    forEachRow(wrapWidth(), [&rows](const QString& row) {
        rows.append(row);
        return true;
    });
    return rows;
}

// ---- painting ---------------------------------------------------------------

void ResultTextArea::paintEvent(QPaintEvent*)
{
    if (layouts_.size() > kMostLayouts)
        dropLayouts();
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const bool showCaret = hasFocus();
    const qsizetype count = store_.lineCount();
    if (count == 0) {
        if (showCaret)
            painter.fillRect(QRectF(kMargin, kMargin, 1, QFontMetricsF(font()).height()), colours.text());
        return;
    }
    const auto [from, to] = std::minmax(caret_, anchor_);
    const int height = viewport()->height();
    qsizetype line = std::min(topLine_, count - 1);
    qreal y = kMargin;
    {
        const QTextLayout* top = layoutFor(line);
        if (topRow_ > 0 && topRow_ < top->lineCount())
            y -= top->lineAt(topRow_).y();
    }
    const qreal lineBreakWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    for (; line < count && y < height; ++line) {
        QTextLayout* layout = layoutFor(line);
        QList<QTextLayout::FormatRange> selection;
        if (from != to && from.line <= line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : store_.lineLength(line);
            if (end > start) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(start);
                range.length = static_cast<int>(end - start);
                range.format.setBackground(colours.brush(QPalette::Highlight));
                range.format.setForeground(colours.brush(QPalette::HighlightedText));
                selection.append(range);
            }
            if (line < to.line && layout->lineCount() > 0) {
                // The selected line break: a space's width after the line.
                const QTextLine last = layout->lineAt(layout->lineCount() - 1);
                painter.fillRect(QRectF(kMargin + last.naturalTextWidth(), y + last.y(), lineBreakWidth,
                                        last.height()),
                                 colours.brush(QPalette::Highlight));
            }
        }
        layout->draw(&painter, QPointF(kMargin, y), selection);
        if (showCaret && line == caret_.line)
            layout->drawCursor(&painter, QPointF(kMargin, y), static_cast<int>(caret_.column), 1);
        y += LayoutHeight(*layout);
    }
}

TextPosition ResultTextArea::positionAt(QPoint point) const
{
    const qsizetype count = store_.lineCount();
    if (count == 0)
        return {};
    qsizetype line = std::min(topLine_, count - 1);
    int firstRow = topRow_;
    const QTextLayout* first = layoutFor(line);
    qreal y = kMargin - (firstRow > 0 && firstRow < first->lineCount() ? first->lineAt(firstRow).y() : 0);
    for (; line < count; ++line) {
        const QTextLayout* layout = layoutFor(line);
        for (int r = firstRow; r < layout->lineCount(); ++r) {
            const QTextLine row = layout->lineAt(r);
            if (point.y() < y + row.y() + row.height() || (line == count - 1 && r == layout->lineCount() - 1))
                return {line, row.xToCursor(point.x() - kMargin)};
        }
        firstRow = 0;
        y += LayoutHeight(*layout);
    }
    return store_.end();
}

void ResultTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum() && store_.lineCount() > 0;
    dropLayouts();
    topRow_ = 0;
    updateScrollBars();
    if (atEnd)
        setTop({verticalScrollBar()->maximum(), 0});
}

void ResultTextArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        dropLayouts();
        topRow_ = 0;
        updateScrollBars();
        viewport()->update();
    }
}

// ---- caret and selection ---------------------------------------------------

void ResultTextArea::ensureCaretVisible()
{
    if (store_.lineCount() == 0) {
        setTop({0, 0});
        return;
    }
    const Row caret{caret_.line, rowOf(caret_)};
    const auto before = [](Row a, Row b) { return a.line < b.line || (a.line == b.line && a.row < b.row); };
    Row top{std::min(topLine_, store_.lineCount() - 1), topRow_};
    if (before(caret, top)) {
        setTop(caret);
        return;
    }
    const auto rowHeight = [this](Row row) { return layoutFor(row.line)->lineAt(row.row).height(); };
    const qreal available = std::max<qreal>(1, viewport()->height() - 2 * kMargin);
    qreal used = 0;
    for (Row row = top;;) {
        used += rowHeight(row);
        if (used > available && !(row.line == top.line && row.row == top.row))
            break;
        if (row.line == caret.line && row.row == caret.row)
            return;   // in view
        if (!nextRow(row))
            break;
    }
    // Below the view: the caret's row becomes the last one shown.
    Row best = caret;
    used = rowHeight(caret);
    for (Row row = caret; previousRow(row);) {
        used += rowHeight(row);
        if (used > available)
            break;
        best = row;
    }
    if (best.line > verticalScrollBar()->maximum())
        updateScrollBars();
    setTop(best);
}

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
    const QTextLine fromRow = layoutFor(from.line)->lineForTextPosition(static_cast<int>(from.column));
    if (!fromRow.isValid())
        return from;
    Row row{from.line, fromRow.lineNumber()};
    for (int i = 0; i < std::abs(rows); ++i) {
        if (!(rows > 0 ? nextRow(row) : previousRow(row)))
            return rows > 0 ? TextPosition{row.line, store_.lineLength(row.line)} : TextPosition{row.line, 0};
    }
    const QTextLine target = layoutFor(row.line)->lineAt(row.row);
    return {row.line, target.xToCursor(wantedX_)};
}

// ---- edits ------------------------------------------------------------------

void ResultTextArea::textChanged()
{
    dropLayouts();
    updateScrollBars();
    wantedX_ = -1;
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    tellCaretMoved();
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

// ---- keys ---------------------------------------------------------------------

namespace {

// The platform's keys for a command, and the ones every editor here takes
// whatever the platform says.
bool Is(QKeyEvent* event, QKeySequence::StandardKey key, std::initializer_list<QKeyCombination> also = {})
{
    if (event->matches(key))
        return true;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    for (const QKeyCombination keys : also)
        if (event->key() == keys.key() && modifiers == keys.keyboardModifiers())
            return true;
    return false;
}

}  // namespace

bool ResultTextArea::isShortcutWeTake(QKeyEvent* event) const
{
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
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isShortcutWeTake(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ResultTextArea::keyPressEvent(QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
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
        const bool forward = event->key() == Qt::Key_Right;
        TextPosition target;
        if (ctrl)
            target = wordEdge(caret_, forward);
        else if (hasSelection() && !shift)
            target = forward ? std::max(caret_, anchor_) : std::min(caret_, anchor_);
        else
            target = forward ? nextCharacter(caret_) : previousCharacter(caret_);
        setCaretPosition(target, shift);
    } else if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                         || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown;
        int rows = 1;
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
            const qreal rowHeight = std::max<qreal>(1, QFontMetricsF(font()).lineSpacing());
            rows = std::max(1, static_cast<int>((viewport()->height() - 2 * kMargin) / rowHeight) - 1);
        }
        if (store_.lineCount() > 0 && wantedX_ < 0) {
            const QTextLine row = layoutFor(caret_.line)->lineForTextPosition(static_cast<int>(caret_.column));
            wantedX_ = row.isValid() ? row.cursorToX(static_cast<int>(caret_.column)) : 0;
        }
        const qreal keptX = wantedX_;
        moveCaret(rowMove(caret_, down ? rows : -rows), shift);
        wantedX_ = keptX;
    } else if ((plain || ctrl) && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        const bool end = event->key() == Qt::Key_End;
        TextPosition target;
        if (ctrl)
            target = end ? store_.end() : TextPosition{};
        else if (store_.lineCount() > 0)
            target = {caret_.line, end ? store_.lineLength(caret_.line) : 0};
        setCaretPosition(target, shift);
    } else if ((plain || ctrl) && !shift && event->key() == Qt::Key_Backspace) {
        if (hasSelection())
            deleteSelection();
        else {
            const TextPosition from = ctrl ? wordEdge(caret_, false)
                : caret_.column > 0 ? TextPosition{caret_.line, caret_.column - 1} : previousCharacter(caret_);
            // Backspace takes one character, both halves of a surrogate pair.
            TextPosition start = from;
            if (!ctrl && caret_.column > 1 && store_.line(caret_.line).at(caret_.column - 1).isLowSurrogate())
                start.column = caret_.column - 2;
            caret_ = anchor_ = store_.clamp(caret_);
            store_.removeText(start, caret_, LineStore::Merge::Typing);
            caret_ = anchor_ = store_.clamp(start);
            textChanged();
        }
    } else if ((plain || ctrl) && !shift && event->key() == Qt::Key_Delete) {
        if (hasSelection())
            deleteSelection();
        else {
            const TextPosition to = ctrl ? wordEdge(caret_, true) : nextCharacter(caret_);
            store_.removeText(caret_, to, LineStore::Merge::Typing);
            caret_ = anchor_ = store_.clamp(caret_);
            textChanged();
        }
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        store_.breakMerge();
        replaceSelection(QStringLiteral("\n"), LineStore::Merge::No);
        store_.breakMerge();
    } else if (event->key() != Qt::Key_Escape && plain && IsTyped(event->text())) {
        replaceSelection(event->text(), LineStore::Merge::Typing);
    } else {
        event->ignore();   // Esc and the window's own keys go on to the window
        return;
    }
    event->accept();
}

void ResultTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = PlainLines(event->commitString());
    if (!commit.isEmpty())
        replaceSelection(commit, LineStore::Merge::Typing);
    event->accept();
}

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
        QRectF rect(kMargin, kMargin, 1, metrics.height());
        if (store_.lineCount() > 0 && caret_.line >= topLine_) {
            qreal y = kMargin;
            qsizetype line = topLine_;
            const QTextLayout* first = layoutFor(line);
            if (topRow_ > 0 && topRow_ < first->lineCount())
                y -= first->lineAt(topRow_).y();
            for (; line < caret_.line && y < viewport()->height(); ++line)
                y += LayoutHeight(*layoutFor(line));
            if (line == caret_.line) {
                const QTextLine row = layoutFor(line)->lineForTextPosition(static_cast<int>(caret_.column));
                if (row.isValid())
                    rect = QRectF(kMargin + row.cursorToX(static_cast<int>(caret_.column)), y + row.y(), 1,
                                  row.height());
            }
        }
        return rect.toRect().translated(viewport()->pos());
    }
    case Qt::ImSurroundingText:
        return store_.lineCount() > 0 ? store_.line(caret_.line) : QString();
    case Qt::ImCursorPosition:
        return static_cast<int>(caret_.column);
    case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_.line == caret_.line ? anchor_.column : caret_.column);
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse and menu --------------------------------------------------------------

void ResultTextArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    selectingWithMouse_ = true;
    setCaretPosition(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ResultTextArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!selectingWithMouse_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    TextPosition target = positionAt(point);
    if (point.y() < 0) {
        wantedX_ = point.x() - kMargin;
        target = rowMove(positionAt(QPoint(point.x(), 0)), -1);   // dragged above: scroll up
    }
    setCaretPosition(target, true);
}

void ResultTextArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        selectingWithMouse_ = false;
        QClipboard* clipboard = QApplication::clipboard();
        if (hasSelection() && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void ResultTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || store_.lineCount() == 0)
        return;
    const TextPosition at = positionAt(event->position().toPoint());
    const QString text = store_.line(at.line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(static_cast<int>(at.column));
    qsizetype start = at.column;
    if (!(finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)))
        start = std::max<qsizetype>(0, finder.toPreviousBoundary());
    finder.setPosition(static_cast<int>(start));
    qsizetype end = finder.toNextBoundary();
    if (end < 0)
        end = text.size();
    setCaretPosition({at.line, start});
    setCaretPosition({at.line, end}, true);
    selectingWithMouse_ = false;
}

QMenu* ResultTextArea::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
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

void ResultTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ResultTextArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ResultTextArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
