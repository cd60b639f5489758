#pragma once
// The print canvas over a QPrinter: device pixels of the printer, text placed by
// the top of its line as the layouts expect.
#include <QFont>
#include <QPainter>

#include "operations/UserInterface.h"

class QPrinter;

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
    int textWidth(std::string_view text) override;
    int pageHeight() override;
    int resolutionX() override;
    int resolutionY() override;

private:
    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
};
