#include "windows/TForm3.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "app/WindowGeometry.h"
#include "operations/ListingPrint.h"
#include "platform/ProfileFile.h"
#include "windows/QtPrintCanvas.h"

namespace {

const char kSection[] = "Form3_1";
const char kGeometryKey[] = "fMemo";

}  // namespace

QFont TForm3::ViewerFont(bool courierNewInstalled, const QFont& systemFixedFont)
{
    QFont font = courierNewInstalled ? QFont(QStringLiteral("Courier New")) : systemFixedFont;
    font.setPointSize(9);
    // Asked for as fixed pitch, so that a family the machine lacks is replaced by
    // a fixed-pitch one.
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont TForm3::ViewerFont()
{
    return ViewerFont(QFontDatabase::hasFamily(QStringLiteral("Courier New")),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

TForm3::TForm3(QWidget* parent)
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

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(tr("Results"));
    Memo1->setFont(ViewerFont());
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QStringLiteral("Memo1"));   // design text; showing the window clears it
    setCentralWidget(Memo1);

    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(kFlushIntervalMs);
    connect(flushTimer_, &QTimer::timeout, this, [this] { flushLines(); });

    move(kDesignLeft, kDesignTop);
    resize(kDesignWidth, kDesignHeight);
    outerSize_.remember(*this);
}

TForm3::~TForm3()
{
}

void TForm3::showViewer()
{
    if (!isVisible())
        FormShow();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm3::hideViewer()
{
    hide();
}

void TForm3::clearLines()
{
    pending_.clear();
    flushTimer_->stop();
    Memo1->clear();
}

void TForm3::addLine(std::string_view line)
{
    // The text's cost is per insertion as much as per line (each one updates the
    // layout, the scroll bars and the undo stack), so lines wait here and go in
    // together: a few hundred kilobytes at most, and never longer than a tick,
    // so the first lines show at once.
    pending_.append(QLatin1Char('\n'));
    pending_.append(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
    if (pending_.size() >= kFlushCharacters)
        flushLines();
    else if (!flushTimer_->isActive())
        flushTimer_->start();
}

void TForm3::flushLines() const
{
    flushTimer_->stop();
    if (pending_.isEmpty())
        return;
    QTextDocument* document = Memo1->document();
    // The view follows the new lines while it shows the last one, as it did when
    // lines were appended one by one.
    QScrollBar* bar = Memo1->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    // An empty text has no line to break after.
    if (document->isEmpty())
        pending_.remove(0, 1);
    // Added lines are results, not edits: they go in without undo records (one
    // per line, kept as long as the text, and Ctrl+Z would take results away).
    // Turning undo off drops the records so far; the user's later edits are
    // recorded again.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(pending_);
    document->setUndoRedoEnabled(undo);
    pending_.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

QStringList TForm3::lines() const
{
    flushLines();
    const QTextDocument* document = Memo1->document();
    if (document->isEmpty())
        return {};
    QStringList result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        result.append(block.text());
    return result;
}

std::vector<std::string> TForm3::displayedLines() const
{
    flushLines();
    std::vector<std::string> result;
    QTextDocument* document = Memo1->document();
    if (document->isEmpty())
        return result;
    // The editor lays out only what it has shown; make sure every block has its rows.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* rows = block.layout();
        const QString text = block.text();
        if (rows == nullptr || rows->lineCount() == 0) {
            result.push_back(FromQt(text));
            continue;
        }
        for (int i = 0; i < rows->lineCount(); ++i) {
            const QTextLine row = rows->lineAt(i);
            result.push_back(FromQt(text.mid(row.textStart(), row.textLength())));
        }
    }
    return result;
}

void TForm3::FormCreate()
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

void TForm3::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    outerSize_.fitOnShow(*this);
}

void TForm3::FormShow()
{
    clearLines();
}

void TForm3::SaveSettings()
{
    const std::string path = SettingsFilePath();
    if (path.empty() || !IsNormalState(*this))
        return;
    vantor::ProfileFile(path).WriteString(kSection, kGeometryKey, GeometryValue(*this));
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // The user must always be able to close the window: a failed write is shown
    // once and the window closes all the same.
    RunGuarded([this] { SaveSettings(); });
    event->accept();
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm3::Close1Click()
{
    close();
}

void TForm3::Print1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().runPrintDialog(printer, this))
        return;
    QtPrintCanvas canvas(printer);
    vantor::PrintResultLines(canvas, MainFolderPath(), displayedLines());
}
