#include "widgets/LineLayoutCache.h"

#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace {

// More layouts than this are never in view at once; beyond it they are dropped
// and made again for the lines in view.
constexpr std::size_t kMostLayouts = 1024;

}  // namespace

std::unique_ptr<QTextLayout> WrappedLayout(const QString& text, const QFont& font, const QPaintDevice* device,
                                           int width, int preeditAt, const QString& preedit)
{
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    if (preeditAt >= 0 && !preedit.isEmpty())
        layout->setPreeditArea(preeditAt, preedit);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A line runs in the direction of its first strong character, and starts
    // at the left edge as in Qt's plain text editor.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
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

qreal LayoutHeight(const QTextLayout& layout)
{
    if (layout.lineCount() == 0)
        return 0;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

// ---- the wrapper ----------------------------------------------------------------

LineWrapper::LineWrapper(const QFont& font, const QPaintDevice* device, int width)
    : font_(font), device_(device), width_(width), metrics_(font, device)
{
    // Most lines fit the width: measuring them is cheap, laying them out is not.
    // With a font whose printable ASCII all advance alike (the viewer's is fixed
    // pitch), such a line's width is its length times that advance.
    advance_ = metrics_.horizontalAdvance(QLatin1Char('M'));
    for (char c = ' '; advance_ > 0 && c <= '~'; ++c)
        if (metrics_.horizontalAdvance(QLatin1Char(c)) != advance_)
            advance_ = 0;
}

void LineWrapper::wrap(const QString& text, std::vector<QString>& rows) const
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
    const std::unique_ptr<QTextLayout> layout = WrappedLayout(text, font_, device_, width_);
    for (int r = 0; r < layout->lineCount(); ++r) {
        const QTextLine line = layout->lineAt(r);
        rows.push_back(text.mid(line.textStart(), line.textLength()));
    }
}

// ---- the cache ------------------------------------------------------------------

LineLayoutCache::LineLayoutCache(const LineStore& store, const QWidget& view, const QWidget& viewport, int margin)
    : store_(store), view_(view), viewport_(viewport), margin_(margin)
{
}

LineLayoutCache::~LineLayoutCache() = default;

int LineLayoutCache::wrapWidth() const
{
    return std::max(1, viewport_.width() - 2 * margin_);
}

QTextLayout* LineLayoutCache::layoutFor(qsizetype line) const
{
    if (layoutWidth_ != wrapWidth()) {
        layouts_.clear();
        layoutWidth_ = wrapWidth();
    }
    auto found = layouts_.find(line);
    if (found != layouts_.end())
        return found->second.get();
    auto layout = WrappedLayout(store_.line(line), view_.font(), &viewport_, layoutWidth_);
    QTextLayout* result = layout.get();
    layouts_.emplace(line, std::move(layout));
    return result;
}

void LineLayoutCache::drop() const
{
    layouts_.clear();
}

void LineLayoutCache::dropWhenTooMany() const
{
    if (layouts_.size() > kMostLayouts)
        drop();
}

int LineLayoutCache::rowCount(qsizetype line) const
{
    return std::max(1, layoutFor(line)->lineCount());
}

int LineLayoutCache::keptRowCount(qsizetype line) const
{
    const auto kept = layouts_.find(line);
    if (kept == layouts_.end() || layoutWidth_ != wrapWidth())
        return -1;
    return std::max(1, kept->second->lineCount());
}

int LineLayoutCache::rowOf(TextPosition position) const
{
    if (store_.lineCount() == 0)
        return 0;
    const QTextLine row = layoutFor(position.line)->lineForTextPosition(static_cast<int>(position.column));
    return row.isValid() ? row.lineNumber() : 0;
}

bool LineLayoutCache::nextRow(Row& row) const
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

bool LineLayoutCache::previousRow(Row& row) const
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
