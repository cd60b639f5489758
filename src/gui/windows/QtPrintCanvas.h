#pragma once
// The print canvas over a QPrinter: device pixels of the printer, text placed by
// the top of its line as the layouts expect.
#include <QFont>
#include <QPainter>
#include <QString>

#include "operations/UserInterface.h"

class QPrinter;

// The family for a named face: the face itself where it is installed; for a
// "Courier" face that is missing, the system's fixed-pitch family, which the result
// viewer shows too; any other missing face keeps its name (Qt then picks a face).
QString PrintFamilyFor(const QString& face);

// The program's printer font. Like the one printer the program prints on, it keeps
// the face the last printout set: a printout that sets only a size (the file-name
// listing) prints in the face the result viewer's printout left behind.
QFont& PrinterFont();
// Back to the default face, for tests that need a printer nothing has printed on.
void ResetPrinterFontForTesting();

class QtPrintCanvas : public vantor::PrintCanvas {
public:
    // The printer must outlive the canvas.
    explicit QtPrintCanvas(QPrinter& printer);
    ~QtPrintCanvas() override;
    QtPrintCanvas(const QtPrintCanvas&) = delete;
    QtPrintCanvas& operator=(const QtPrintCanvas&) = delete;

    // Sets the job title and starts painting; throws VantorError when the printer
    // cannot be opened.
    void beginDocument(const std::string& jobTitle) override;
    void endDocument() override;
    void newPage() override;
    void setFont(const std::string& face, int pointSize) override;
    // y is the top of the text's line, not its baseline.
    void textOut(int x, int y, std::string_view text) override;
    void textOutRightToLeft(int x, int y, std::string_view text) override;
    int textWidth(std::string_view text) override;
    int pageHeight() override;
    int pageWidth() override;
    int resolutionX() override;
    int resolutionY() override;

private:
    QPrinter& printer_;
    QPainter painter_;
    QFont& font_;   // the program's printer font
};
