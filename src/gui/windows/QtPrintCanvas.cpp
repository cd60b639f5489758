#include "windows/QtPrintCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrinter>
#include <cmath>

#include "util/Errors.h"

namespace {
QString TextOf(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

QtPrintCanvas::QtPrintCanvas(QPrinter& printer)
    : printer_(printer)
{
}

QtPrintCanvas::~QtPrintCanvas()
{
    if (painter_.isActive())
        painter_.end();
}

void QtPrintCanvas::beginDocument(const std::string& jobTitle)
{
    printer_.setDocName(TextOf(jobTitle));
    if (!painter_.begin(&printer_))
        throw vantor::VantorError("Printing could not start");
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
}

void QtPrintCanvas::endDocument()
{
    if (painter_.isActive() && !painter_.end())
        throw vantor::VantorError("Printing could not be finished");
}

void QtPrintCanvas::newPage()
{
    if (!printer_.newPage())
        throw vantor::VantorError("Printing could not start a new page");
}

void QtPrintCanvas::setFont(const std::string& face, int pointSize)
{
    if (!face.empty()) {
        const QString family = TextOf(face);
        font_.setFamily(family);
        // A face that is not installed: ask for one of the same kind.
        if (!QFontDatabase::hasFamily(family) && family.contains(QLatin1String("Courier"), Qt::CaseInsensitive))
            font_.setStyleHint(QFont::TypeWriter);
    }
    font_.setPointSize(pointSize);
    if (painter_.isActive())
        painter_.setFont(font_);
}

void QtPrintCanvas::textOut(int x, int y, std::string_view text)
{
    const QFontMetrics metrics(font_, &printer_);
    painter_.drawText(x, y + metrics.ascent(), TextOf(text));
}

int QtPrintCanvas::textWidth(std::string_view text)
{
    return QFontMetrics(font_, &printer_).horizontalAdvance(TextOf(text));
}

int QtPrintCanvas::pageHeight()
{
    return static_cast<int>(std::floor(printer_.pageRect(QPrinter::DevicePixel).height()));
}

int QtPrintCanvas::resolutionX()
{
    return printer_.resolution();
}

int QtPrintCanvas::resolutionY()
{
    return printer_.resolution();
}
