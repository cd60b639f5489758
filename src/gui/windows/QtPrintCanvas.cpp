/*
 * Prints through one QPainter that beginDocument opens on the printer and endDocument closes; the
 * destructor closes it when a printout stops halfway. The font is state shared by the whole
 * program: each canvas refers to the one QFont of PrinterFont, so a face set here is still set
 * when the next canvas is made. Measuring and drawing use that same font with the printer as the
 * device, so widths and positions agree in printer pixels. A printer that refuses to start, change
 * page or finish ends in a VantorError.
 */
#include "windows/QtPrintCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "app/TextConversion.h"
#include "util/Errors.h"

namespace {
QString TextOf(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

QString PrintFamilyFor(const QString& face)
{
    // A part of the name is enough and case is ignored: a missing "courier 10 pitch" gets the
    // fixed-pitch family, while a missing "Arial" comes back unchanged.
    if (QFontDatabase::hasFamily(face) || !face.contains(QLatin1String("Courier"), Qt::CaseInsensitive))
        return face;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont& PrinterFont()
{
    static QFont font;
    return font;
}

void ResetPrinterFontForTesting()
{
    PrinterFont() = QFont();
}

QtPrintCanvas::QtPrintCanvas(QPrinter& printer)
    : printer_(printer), font_(PrinterFont())
{
}

QtPrintCanvas::~QtPrintCanvas()
{
    // After an exception between beginDocument and endDocument the painter is still active. It has
    // to let go of the printer here, and a failure is not thrown from a destructor.
    if (painter_.isActive())
        painter_.end();
}

void QtPrintCanvas::beginDocument(const std::string& jobTitle)
{
    printer_.setDocName(TextOf(jobTitle));
    if (!painter_.begin(&printer_))
        throw vantor::VantorError(FromQt(QCoreApplication::translate("QtPrintCanvas", "Printing could not start")));
    // begin() resets the painter's settings, so a font chosen before the document was opened must
    // be handed over now.
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
}

void QtPrintCanvas::endDocument()
{
    if (painter_.isActive() && !painter_.end())
        throw vantor::VantorError(FromQt(QCoreApplication::translate("QtPrintCanvas", "Printing could not be finished")));
}

void QtPrintCanvas::newPage()
{
    if (!printer_.newPage())
        throw vantor::VantorError(FromQt(QCoreApplication::translate("QtPrintCanvas", "Printing could not start a new page")));
}

void QtPrintCanvas::setFont(const std::string& face, int pointSize)
{
    // An empty face keeps the face the printer font has, whichever printout set it.
    if (!face.empty()) {
        const QString family = PrintFamilyFor(TextOf(face));
        font_.setFamily(family);
        if (family != TextOf(face))
            font_.setStyleHint(QFont::TypeWriter);   // the fallback is fixed-pitch too
    }
    font_.setPointSize(pointSize);
    // The painter works with its own copy of the font; changing font_ alone would leave an open
    // document in the old one.
    if (painter_.isActive())
        painter_.setFont(font_);
}

void QtPrintCanvas::textOut(int x, int y, std::string_view text)
{
    const QFontMetrics metrics(font_, &printer_);
    // drawText wants the baseline: with y 100 and an ascent of 80 the text is drawn at 180, its
    // top at 100.
    painter_.drawText(x, y + metrics.ascent(), TextOf(text));
}

void QtPrintCanvas::textOutRightToLeft(int x, int y, std::string_view text)
{
    // Laid out as a paragraph that runs right to left, so that its runs come in
    // that order; placed from its left edge as textOut places a text.
    QTextLayout layout(TextOf(text), font_, &printer_);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    // In a right-to-left text AlignLeft alone means the right-hand edge; AlignAbsolute makes it
    // the real left, so that x is the left edge.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(std::max(1, textWidth(text)) * 2.0);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    layout.draw(&painter_, QPointF(x, y));
}

int QtPrintCanvas::textWidth(std::string_view text)
{
    return QFontMetrics(font_, &printer_).horizontalAdvance(TextOf(text));
}

int QtPrintCanvas::pageHeight()
{
    // Rounded down, so that a fractional page height never promises a pixel beyond the page:
    // 4959.6 gives 4959.
    return static_cast<int>(std::floor(printer_.pageRect(QPrinter::DevicePixel).height()));
}

int QtPrintCanvas::pageWidth()
{
    return static_cast<int>(std::floor(printer_.pageRect(QPrinter::DevicePixel).width()));
}

int QtPrintCanvas::resolutionX()
{
    return printer_.resolution();
}

int QtPrintCanvas::resolutionY()
{
    return printer_.resolution();
}
