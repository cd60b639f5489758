#include "windows/ResultViewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPrinter>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "operations/ListingPrint.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "widgets/ResultTextArea.h"
#include "windows/QtPrintCanvas.h"

namespace {

const char kSection[] = "Form3_1";
const char kGeometryKey[] = "fMemo";

}  // namespace

QFont ResultViewer::ViewerFont(bool courierNewInstalled, const QFont& systemFixedFont)
{
    QFont font = courierNewInstalled ? QFont(QStringLiteral("Courier New")) : systemFixedFont;
    font.setPointSize(9);
    // Asked for as fixed pitch, so that a family the machine lacks is replaced by
    // a fixed-pitch one.
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont ResultViewer::ViewerFont()
{
    return ViewerFont(QFontDatabase::hasFamily(QStringLiteral("Courier New")),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

ResultViewer::ResultViewer(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Vantor"));

    closeAction = menuBar()->addAction(tr("&Close"));
    closeAction->setObjectName(QStringLiteral("Close1"));
    connect(closeAction, &QAction::triggered, this, [this] { closeClicked(); });
    printAction = menuBar()->addAction(tr("&Print"));
    printAction->setObjectName(QStringLiteral("Print1"));
    connect(printAction, &QAction::triggered, this, [this] { printLines(); });

    // Lines wrap at the window's width; both scroll bars are always shown.
    resultText = new ResultTextArea(this);
    resultText->setObjectName(QStringLiteral("Memo1"));
    resultText->setAccessibleName(tr("Results"));
    resultText->setFont(ViewerFont());
    resultText->setPlainText(QStringLiteral("Memo1"));   // placeholder text; showing the window clears it
    setCentralWidget(resultText);

    move(kDesignLeft, kDesignTop);
    resize(kDesignWidth, kDesignHeight);
    outerSize_.remember(*this);
}

ResultViewer::~ResultViewer()
{
}

void ResultViewer::showViewer()
{
    if (!isVisible())
        clearWhenShownAgain();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ResultViewer::hideViewer()
{
    hide();
}

void ResultViewer::clearLines()
{
    resultText->clear();
}

void ResultViewer::addLine(std::string_view line)
{
    resultText->appendLine(line);
}

void ResultViewer::flushLines() const
{
    resultText->updateNow();
}

QStringList ResultViewer::lines() const
{
    return resultText->lines();
}

std::vector<std::string> ResultViewer::displayedLines() const
{
    std::vector<std::string> result;
    resultText->forEachRow(resultText->wrapWidth(), [&result](const QString& row) {
        result.push_back(FromQt(row));
        return true;
    });
    return result;
}

void ResultViewer::restoreSettings()
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return;
    const std::string value = vantor::ProfileFile(path).ReadString(kSection, kGeometryKey, "");
    if (value.empty())
        return;
    try {
        ApplyGeometryValue(*this, value, 4);
    } catch (...) {
        outerSize_.remember(*this);   // the fields before the bad one stay applied
        throw;
    }
    outerSize_.remember(*this);
}

void ResultViewer::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    outerSize_.fitOnShow(*this);
}

void ResultViewer::clearWhenShownAgain()
{
    clearLines();
}

void ResultViewer::saveSettings()
{
    const std::string path = SettingsFilePath();
    if (path.empty() || !IsNormalState(*this))
        return;
    vantor::ProfileFile(path).WriteString(kSection, kGeometryKey, GeometryValue(*this));
}

void ResultViewer::closeEvent(QCloseEvent* event)
{
    // The user must always be able to close the window: a failed write is shown
    // once and the window closes all the same.
    RunGuarded([this] { saveSettings(); });
    event->accept();
}

void ResultViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (!(escapeTaker_ && escapeTaker_()))
            close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ResultViewer::closeClicked()
{
    close();
}

void ResultViewer::printLines()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().runPrintDialog(printer, this))
        return;
    QtPrintCanvas canvas(printer);
    // The rows go to the printer as each line is wrapped: a million lines are
    // never held a second time, nor their layouts.
    const LineWrapper wrapper = resultText->wrapperAt(resultText->wrapWidth());
    qsizetype line = 0;
    std::vector<QString> rows;
    std::size_t next = 0;
    bool rightToLeft = false;   // every row of a line runs in the line's direction
    const std::string heading = printHeading_ ? printHeading_() : vantor::CurrentFolder();
    vantor::PrintResultLinesFrom(canvas, heading, [&](vantor::PrintRow& row) {
        while (next == rows.size()) {
            if (line >= resultText->lineCount())
                return false;
            rows.clear();
            next = 0;
            const QString text = resultText->store().line(line++);
            rightToLeft = text.isRightToLeft();
            wrapper.wrap(text, rows);
        }
        row.text = FromQt(rows[next++]);
        row.rightToLeft = rightToLeft;
        return true;
    });
}
