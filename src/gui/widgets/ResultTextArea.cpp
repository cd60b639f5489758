// The result text area's text and view: the lines, the scroll bar that counts
// them, the rows in view and their painting.
#include "widgets/ResultTextArea.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

ResultTextArea::ResultTextArea(QWidget* parent)
    : QAbstractScrollArea(parent), layouts_(store_, *this, *viewport(), kMargin)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleInterface);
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
    autoScrollTimer_ = new QTimer(this);
    autoScrollTimer_->setInterval(kAutoScrollIntervalMs);
    connect(autoScrollTimer_, &QTimer::timeout, this, &ResultTextArea::autoScroll);
    sinceUpdate_.start();
}

ResultTextArea::~ResultTextArea() = default;

// ---- lines ----------------------------------------------------------------

void ResultTextArea::appendLine(std::string_view local8Bit, LineSource source)
{
    if (untoldFrom_ < 0 && QAccessible::isActive())
        untoldFrom_ = store_.characterCount();
    store_.appendLine(local8Bit, source);
    scheduleUpdate();
}

void ResultTextArea::appendLines(std::string_view local8Bit, std::span<const std::size_t> ends,
                                 std::span<const LineSource> sources)
{
    if (ends.empty())
        return;
    if (untoldFrom_ < 0 && QAccessible::isActive())
        untoldFrom_ = store_.characterCount();
    store_.appendLines(local8Bit, ends, sources);
    scheduleUpdate();
}

void ResultTextArea::appendLine(const QString& text, LineSource source)
{
    if (untoldFrom_ < 0 && QAccessible::isActive())
        untoldFrom_ = store_.characterCount();
    store_.appendLine(text, source);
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
    const qint64 characters = store_.characterCount();
    untoldFrom_ = -1;
    store_.clear();
    caret_ = anchor_ = {};
    wantedX_ = -1;
    pageCaretYKept_ = false;
    layouts_.drop();
    setTop({0, 0});
    updateScrollBars();
    viewport()->update();
    if (characters > 0)
        tellCleared(characters);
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
        setTop({lastTopLine_, 0});
    viewport()->update();
    tellLinesAppended();
}

// ---- the view -----------------------------------------------------------------

int ResultTextArea::wrapWidth() const
{
    return layouts_.wrapWidth();
}

void ResultTextArea::setTop(Row top)
{
    const qsizetype count = store_.lineCount();
    top.line = std::clamp<qsizetype>(top.line, 0, std::max<qsizetype>(0, count - 1));
    top.row = count == 0 ? 0 : std::clamp(top.row, 0, layouts_.rowCount(top.line) - 1);
    if (count == 0 || topLine_ >= count || !viewport()->isVisible() || !viewport()->updatesEnabled()) {
        topFraction_ = 0;
    } else if (top.line != topLine_ || top.row != topRow_) {
        // The screen scrolls by whole pixels; the fraction of a pixel left over
        // stays with the view, as it does in Qt's plain text editor.
        const qreal moved = -lineTopFromViewTop(top.line) + viewOffset({topLine_, topRow_}) + topFraction_
                            - viewOffset(top);
        const qreal whole = std::trunc(moved);
        topFraction_ = whole == 0 ? 0 : moved - whole;
    }
    topLine_ = top.line;
    topRow_ = top.row;
    applyBarRange();
    viewport()->update();
}

int ResultTextArea::tallRows(qsizetype line) const
{
    if (line < 0 || line >= store_.lineCount())
        return 0;
    const QTextLayout* layout = layouts_.layoutFor(line);
    return LayoutHeight(*layout) > viewport()->height() - 2 * kMargin ? layout->lineCount() : 0;
}

void ResultTextArea::applyBarRange()
{
    // The bar counts lines; a line at the top that is taller than the view, or
    // shown from a row after its first, counts its rows, so that the bar can be
    // dragged through it and back to its first row.
    int rows = tallRows(topLine_);
    if (rows == 0 && topRow_ > 0 && topLine_ < store_.lineCount())
        rows = layouts_.rowCount(topLine_);
    qsizetype maximum = lastTopLine_;
    if (rows > 0) {
        if (topLine_ + 1 >= store_.lineCount()) {
            // The last line: the bar ends where its last row is at the bottom.
            const qreal available = viewport()->height() - 2 * kMargin;
            const QTextLayout* layout = layouts_.layoutFor(topLine_);
            int fitting = 0;
            for (qreal used = 0; fitting < rows; ++fitting) {
                used += layout->lineAt(rows - 1 - fitting).height();
                if (used > available)
                    break;
            }
            maximum = topLine_ + std::max(0, rows - std::max(1, fitting));
        } else {
            maximum = std::max(lastTopLine_, topLine_) + rows - 1;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    settingTop_ = true;
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(maximum, INT_MAX)));
    bar->setValue(static_cast<int>(std::min<qsizetype>(topLine_ + (rows > 0 ? topRow_ : 0), INT_MAX)));
    settingTop_ = false;
    tallTop_ = rows > 0 ? topLine_ : -1;
    tallTopRows_ = rows;
}

qsizetype ResultTextArea::firstVisibleLine() const
{
    return topLine_;
}

void ResultTextArea::updateScrollBars()
{
    layouts_.dropWhenTooMany();
    // An edit or a new width can leave the top line with fewer rows than before.
    if (store_.lineCount() > 0) {
        topLine_ = std::min(topLine_, store_.lineCount() - 1);
        topRow_ = std::clamp(topRow_, 0, layouts_.rowCount(topLine_) - 1);
    }
    // The bar counts lines; at its end the last line stands at the bottom, so
    // its maximum is the lines less those that fit below the last one's top.
    const qsizetype count = store_.lineCount();
    const qreal height = viewport()->height() - 2 * kMargin;
    qsizetype fitting = 0;
    qreal used = 0;
    for (qsizetype line = count - 1; line >= 0; --line) {
        const qreal lineHeight = LayoutHeight(*layouts_.layoutFor(line));
        if (fitting > 0 && used + lineHeight > height)
            break;
        used += lineHeight;
        ++fitting;
    }
    QScrollBar* bar = verticalScrollBar();
    const qsizetype maximum = std::max<qsizetype>(0, count - std::max<qsizetype>(1, fitting));
    lastTopLine_ = maximum;
    settingTop_ = true;
    bar->setPageStep(static_cast<int>(std::max<qsizetype>(1, fitting)));
    settingTop_ = false;
    // Fewer lines than before (a paste over all of them) leave no empty view:
    // the top goes back as far as the last lines fill the view.
    if (count > 0 && topLine_ > maximum && tallRows(topLine_) == 0)
        setTop({maximum, 0});
    else if (count == 0)
        setTop({0, 0});
    else
        applyBarRange();
    horizontalScrollBar()->setRange(0, 0);
    furthestTop_ = lastViewTop();
    linesCounted_ = count;
}

int ResultTextArea::scrollRows(int rows)
{
    if (store_.lineCount() == 0)
        return 0;
    // The rows below the top margin, less one pixel as Qt's plain text editor.
    const qreal available = std::max<qreal>(1, viewport()->height() - kMargin - 1);
    // Whether the rows from 'top' on, and the margin below the last, overflow
    // the view: scrolling down stops where the last row is wholly in view.
    const auto overflows = [this, available](Row top) {
        qreal used = kMargin;
        for (Row row = top;;) {
            used += layouts_.layoutFor(row.line)->lineAt(row.row).height();
            if (used > available)
                return true;
            if (!layouts_.nextRow(row))
                return false;
        }
    };
    Row top{std::min(topLine_, store_.lineCount() - 1), topRow_};
    int moved = 0;
    for (; moved < std::abs(rows); ++moved) {
        Row next = top;
        if (rows > 0 ? !overflows(top) || !layouts_.nextRow(next) : !layouts_.previousRow(next))
            break;
        top = next;
    }
    setTop(top);
    return rows > 0 ? moved : -moved;
}

void ResultTextArea::scrollContentsBy(int, int)
{
    if (!settingTop_) {
        // The bar was moved: its value is a line, or a row of the tall line at the top.
        const qsizetype value = verticalScrollBar()->value();
        Row top{value, 0};
        if (tallTop_ >= 0 && value >= tallTop_) {
            if (value < tallTop_ + tallTopRows_)
                top = {tallTop_, static_cast<int>(value - tallTop_)};
            else
                top = {value - tallTopRows_ + 1, 0};
        }
        setTop(top);
        return;
    }
    viewport()->update();
}

// ---- the view as a plain text editor keeps it ------------------------------
//
// The view's top is a line and a row of it. The margin stands above the first
// line only: once the view is scrolled, the top row starts at the top edge, as
// in Qt's plain text editor, and the last line has the margin below it. The
// page keys and the caret's visibility follow that editor's rules exactly:
// the rows that fit, where the view goes and where the caret lands.

qreal ResultTextArea::blockHeight(qsizetype line) const
{
    return LayoutHeight(*layouts_.layoutFor(line)) + (line + 1 == store_.lineCount() ? kMargin : 0);
}

qreal ResultTextArea::viewOffset(Row top) const
{
    qreal offset = 0;
    if (top.row > 0) {
        const QTextLayout* layout = layouts_.layoutFor(top.line);
        if (top.row <= layout->lineCount())
            offset = layout->lineAt(top.row - 1).naturalTextRect().bottom();
    }
    if (top.line == 0 && top.row == 0)
        offset -= kMargin;
    return offset;
}

qreal ResultTextArea::viewOffset() const
{
    return viewOffset({std::min(topLine_, store_.lineCount() - 1), topRow_}) + topFraction_;
}

qreal ResultTextArea::lineTopFromViewTop(qsizetype line) const
{
    // Walks from the top line, as far as two views below or one above; a line
    // further off is put where the walk stopped.
    qsizetype at = std::min(topLine_, store_.lineCount() - 1);
    const qreal viewHeight = viewport()->height();
    const int reach = static_cast<int>(blockHeight(at));
    qreal offset = 0;
    qreal height = blockHeight(at);
    while (at < line && offset - reach <= 2 * viewHeight) {
        offset += height;
        ++at;
        height = blockHeight(at);
    }
    while (at > line && offset + reach >= -viewHeight) {
        --at;
        height = blockHeight(at);
        offset -= height;
    }
    if (at > line)
        offset -= blockHeight(line);
    return offset;
}

qreal ResultTextArea::caretTopFromViewTop(TextPosition position) const
{
    const QTextLine row = layouts_.layoutFor(position.line)->lineForTextPosition(static_cast<int>(position.column));
    return lineTopFromViewTop(position.line) + (row.isValid() ? row.y() : 0);
}

ResultTextArea::Row ResultTextArea::lastViewTop() const
{
    // The furthest the view goes down: the rows from its top to the end, with
    // the margins above and below, fit less one pixel.
    const qsizetype count = store_.lineCount();
    const qreal visible = viewport()->height() - kMargin - 1;
    qreal y = 0;
    for (qsizetype line = count - 1; line >= 0; --line) {
        y += blockHeight(line);
        if (y > visible) {
            const QTextLayout* layout = layouts_.layoutFor(line);
            int row = 0;
            while (row < layout->lineCount() && layout->lineAt(row).naturalTextRect().top() < y - visible)
                ++row;
            if (row < layout->lineCount())
                return {line, row};
            return line + 1 < count ? Row{line + 1, 0} : Row{line, std::max(0, layout->lineCount() - 1)};
        }
    }
    return {0, 0};
}

ResultTextArea::Row ResultTextArea::furthestTop() const
{
    if (!furthestTop_)
        furthestTop_ = lastViewTop();
    return *furthestTop_;
}

void ResultTextArea::setViewTop(Row top)
{
    const Row last = furthestTop();
    if (top.line > last.line || (top.line == last.line && top.row > last.row))
        top = last;
    if (top.line > lastTopLine_)
        updateScrollBars();
    setTop(top);
}

void ResultTextArea::ensureCaretVisible()
{
    if (store_.lineCount() == 0) {
        setTop({0, 0});
        return;
    }
    const QTextLayout* layout = layouts_.layoutFor(caret_.line);
    const QTextLine caretRow = layout->lineForTextPosition(static_cast<int>(caret_.column));
    if (!caretRow.isValid())
        return;
    const qreal offset = viewOffset();
    const qreal viewHeight = viewport()->height();
    // Nothing moves while the caret's row is wholly in view, in whole pixels.
    const qreal rowTop = lineTopFromViewTop(caret_.line) + caretRow.y();
    const QRect caretRect =
        QRectF(0, rowTop, 1, caretRow.height()).toRect().translated(0, -static_cast<int>(offset));
    if (caretRect.top() >= 0 && caretRect.bottom() <= viewport()->rect().bottom())
        return;
    if (rowTop + caretRow.naturalTextRect().height() >= offset + viewHeight) {
        // Below the view: the lines above fill it, the caret's row at the bottom.
        qreal used = caretRow.naturalTextRect().bottom();
        qsizetype line = caret_.line;
        qsizetype below = line;
        while (used < viewHeight && line > 0) {
            below = line;
            --line;
            used += LayoutHeight(*layouts_.layoutFor(line));
        }
        const QTextLayout* first = layouts_.layoutFor(line);
        const qreal firstOffset = viewOffset({line, 0});
        int row = 0;
        for (; row < first->lineCount(); ++row)
            if (used - firstOffset - first->lineAt(row).naturalTextRect().top() <= viewHeight)
                break;
        if (row >= first->lineCount()) {
            line = below;
            row = 0;
        }
        setViewTop({line, row});
    } else if (rowTop < offset) {
        setViewTop({caret_.line, caretRow.lineNumber()});
    }
}

void ResultTextArea::forEachRow(int width, const std::function<bool(const QString&)>& row) const
{
    const LineWrapper wrapper = wrapperAt(width);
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

LineWrapper ResultTextArea::wrapperAt(int width) const
{
    return LineWrapper(font(), viewport(), width);
}

// ---- painting ---------------------------------------------------------------

void ResultTextArea::paintEvent(QPaintEvent*)
{
    layouts_.dropWhenTooMany();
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
    qreal y = topLineY();
    const qreal lineBreakWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    std::unique_ptr<QTextLayout> composing;
    for (; line < count && y < height; ++line) {
        QTextLayout* layout = layouts_.layoutFor(line);
        if (!preedit_.isEmpty() && line == caret_.line) {
            composing = WrappedLayout(store_.line(line), font(), viewport(), wrapWidth(),
                                      static_cast<int>(caret_.column), preedit_);
            layout = composing.get();
        }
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
        if (layout == composing.get()) {
            QTextLayout::FormatRange underline;   // the text being composed
            underline.start = static_cast<int>(caret_.column);
            underline.length = static_cast<int>(preedit_.size());
            underline.format.setFontUnderline(true);
            selection.append(underline);
        }
        layout->draw(&painter, QPointF(kMargin, y), selection);
        if (showCaret && line == caret_.line)
            layout->drawCursor(&painter, QPointF(kMargin, y),
                               static_cast<int>(caret_.column) + (preedit_.isEmpty() ? 0 : preeditCursor_), 1);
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
    qreal y = topLineY();
    for (; line < count; ++line) {
        const QTextLayout* layout = layouts_.layoutFor(line);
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
    layouts_.drop();
    topRow_ = 0;
    updateScrollBars();
    if (atEnd)
        setTop({lastTopLine_, 0});
}

void ResultTextArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layouts_.drop();
        topRow_ = 0;
        updateScrollBars();
        viewport()->update();
    }
}

// ---- places of characters and rows -------------------------------------------

qreal ResultTextArea::topLineY() const
{
    // Where the top line starts on the screen: below the margin at the start
    // of the text, else as far above the edge as its rows above the top row.
    if (store_.lineCount() == 0)
        return kMargin;
    return -viewOffset();
}

qreal ResultTextArea::lineTop(qsizetype line) const
{
    const qsizetype count = store_.lineCount();
    if (count == 0)
        return kMargin;
    const qsizetype top = std::min(topLine_, count - 1);
    qreal y = topLineY();
    // Lines near the view are laid out; beyond a few views' worth the rows
    // are counted as one each, so that no query lays out a million lines.
    constexpr qsizetype kMostWalked = 256;
    const qreal rowHeight = QFontMetricsF(font()).height();
    if (line >= top) {
        qsizetype at = top;
        for (; at < line && at - top < kMostWalked; ++at)
            y += LayoutHeight(*layouts_.layoutFor(at));
        return y + static_cast<qreal>(line - at) * rowHeight;
    }
    qsizetype at = top;
    for (; at > line && top - at < kMostWalked; --at)
        y -= LayoutHeight(*layouts_.layoutFor(at - 1));
    return y - static_cast<qreal>(at - line) * rowHeight;
}

QRect ResultTextArea::characterRect(TextPosition position) const
{
    if (store_.lineCount() == 0 || position.line < 0 || position.line >= store_.lineCount())
        return {};
    const QTextLayout* layout = layouts_.layoutFor(position.line);
    const int column = static_cast<int>(std::clamp<qsizetype>(position.column, 0, layout->text().size()));
    const QTextLine row = layout->lineForTextPosition(column);
    if (!row.isValid())
        return {};
    const qreal y = lineTop(position.line) + row.y();
    const qreal x = row.cursorToX(column);
    qreal width;
    if (column >= layout->text().size()) {
        width = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));   // the line break
    } else {
        const int next = layout->nextCursorPosition(column, QTextLayout::SkipCharacters);
        width = row.cursorToX(next) - x;
        if (next > row.textStart() + row.textLength() || width == 0)
            width = QFontMetricsF(font()).horizontalAdvance(layout->text().mid(column, next - column));
    }
    const qreal left = std::min(x, x + width);
    return QRectF(kMargin + left, y, std::abs(width), row.height()).toAlignedRect();
}

std::pair<TextPosition, TextPosition> ResultTextArea::rowAround(TextPosition position) const
{
    if (store_.lineCount() == 0)
        return {};
    position = store_.clamp(position);
    const QTextLayout* layout = layouts_.layoutFor(position.line);
    const QTextLine row = layout->lineForTextPosition(static_cast<int>(position.column));
    if (!row.isValid())
        return {TextPosition{position.line, 0}, TextPosition{position.line, store_.lineLength(position.line)}};
    return {TextPosition{position.line, row.textStart()},
            TextPosition{position.line, row.textStart() + row.textLength()}};
}
