#include "windows/ResultViewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPrinter>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "operations/ListingPrint.h"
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

    Close1 = menuBar()->addAction(tr("&Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Close1, &QAction::triggered, this, [this] { Close1Click(); });
    Print1 = menuBar()->addAction(tr("&Print"));
    Print1->setObjectName(QStringLiteral("Print1"));
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });

    // Lines wrap at the window's width; both scroll bars are always shown.
    Memo1 = new ResultTextArea(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(tr("Results"));
    Memo1->setFont(ViewerFont());
    Memo1->setPlainText(QStringLiteral("Memo1"));   // design text; showing the window clears it
    setCentralWidget(Memo1);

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
        FormShow();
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
    Memo1->clear();
}

void ResultViewer::addLine(std::string_view line)
{
    Memo1->appendLine(line);
}

void ResultViewer::flushLines() const
{
    Memo1->updateNow();
}

QStringList ResultViewer::lines() const
{
    return Memo1->lines();
}

std::vector<std::string> ResultViewer::displayedLines() const
{
    std::vector<std::string> result;
    Memo1->forEachRow(Memo1->wrapWidth(), [&result](const QString& row) {
        result.push_back(FromQt(row));
        return true;
    });
    return result;
}

void ResultViewer::FormCreate()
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

void ResultViewer::FormShow()
{
    clearLines();
}

void ResultViewer::SaveSettings()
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
    RunGuarded([this] { SaveSettings(); });
    event->accept();
}

void ResultViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ResultViewer::Close1Click()
{
    close();
}

void ResultViewer::Print1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().runPrintDialog(printer, this))
        return;
    QtPrintCanvas canvas(printer);
    // The rows go to the printer as each line is wrapped: a million lines are
    // never held a second time, nor their layouts.
    const ResultTextArea::Wrapper wrapper(*Memo1, Memo1->wrapWidth());
    qsizetype line = 0;
    std::vector<QString> rows;
    std::size_t next = 0;
    vantor::PrintResultLinesFrom(canvas, MainFolderPath(), [&](std::string& row) {
        while (next == rows.size()) {
            if (line >= Memo1->lineCount())
                return false;
            rows.clear();
            next = 0;
            wrapper.wrap(Memo1->store().line(line++), rows);
        }
        row = FromQt(rows[next++]);
        return true;
    });
}
