#pragma once
// The layouts of a LineStore's lines as the result text area shows them: each
// line wrapped at the view's width by its own QTextLayout, made when first asked
// for and kept until the width changes or the layouts are dropped (the text or
// the font changed, or more are kept than are ever in view at once). Also the
// displayed rows, a line and one of the rows it wraps into, and a wrapper that
// gives the same rows without keeping layouts (for printing and tests).
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

#include "widgets/LineStore.h"

class QPaintDevice;
class QTextLayout;
class QWidget;

// 'text' laid out in 'font' for 'device', its rows 'width' wide; with an input
// method's text being composed ('preedit') shown at 'preeditAt'.
std::unique_ptr<QTextLayout> WrappedLayout(const QString& text, const QFont& font, const QPaintDevice* device,
                                           int width, int preeditAt = -1, const QString& preedit = QString());
// From the top of the layout's first row to the bottom of its last.
qreal LayoutHeight(const QTextLayout& layout);

// Wraps lines at one width as the view does, one line at a time.
class LineWrapper {
public:
    LineWrapper(const QFont& font, const QPaintDevice* device, int width);
    void wrap(const QString& line, std::vector<QString>& rows) const;

private:
    QFont font_;
    const QPaintDevice* device_;
    int width_;
    QFontMetricsF metrics_;
    qreal advance_ = 0;   // of every printable ASCII character, 0 if they differ
};

class LineLayoutCache {
public:
    // A displayed row: a line and one of the rows it wraps into.
    struct Row {
        qsizetype line = 0;
        int row = 0;
    };

    // The lines of 'store' in the font of 'view', laid out for 'viewport' and
    // wrapped at its width less 'margin' on both sides.
    LineLayoutCache(const LineStore& store, const QWidget& view, const QWidget& viewport, int margin);
    ~LineLayoutCache();

    // The width lines are wrapped at.
    int wrapWidth() const;
    // The line's layout at the wrap width; a new width drops the layouts made for the old one.
    QTextLayout* layoutFor(qsizetype line) const;
    void drop() const;
    // Drops the layouts when more are kept than are ever in view at once.
    void dropWhenTooMany() const;

    // Rows of at least one, also for an empty line.
    int rowCount(qsizetype line) const;
    // The same from the layout kept for the line, made before the last change
    // of its text if not dropped since; -1 when none is kept.
    int keptRowCount(qsizetype line) const;
    // The row of its line that the position is on.
    int rowOf(TextPosition position) const;
    // Steps to the next or previous displayed row; false at the end or start.
    bool nextRow(Row& row) const;
    bool previousRow(Row& row) const;

private:
    const LineStore& store_;
    const QWidget& view_;
    const QWidget& viewport_;
    const int margin_;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
    mutable int layoutWidth_ = -1;
};
