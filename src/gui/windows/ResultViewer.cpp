/*
 * Shows result lines in a text area and lets the user print or save them, open the file a line was
 * found in, or show its folder. The text area's store holds the lines and their sources, and the
 * viewer's actions read from it. A source may carry a negative line value instead of a line
 * number; lineNumberOf turns it into a number with the search given to setFoundLineSearch and
 * caches the numbers by file. Outcomes go through tell to the message window. The window's place
 * is set in the constructor, changed by restoreSettings, fitted when shown and stored on closing.
 */
#include "windows/ResultViewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include "windows/EditorCommand.h"
#include "windows/EditorCommandDialog.h"
#include "windows/FoundLineNumbers.h"
#include "windows/MessageWindow.h"
#include "windows/QtPrintCanvas.h"
#include "windows/ResultsSaving.h"
#include "windows/ShowInFolder.h"

namespace {

const char kSection[] = "Form3_1";
const char kGeometryKey[] = "fMemo";

}  // namespace

QFont ResultViewer::ViewerFont(bool courierNewInstalled, const QFont& systemFixedFont)
{
    // Both facts about the machine's fonts come in as arguments, so either choice can be had on
    // any machine; the overload without arguments looks them up.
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
    saveAction = menuBar()->addAction(tr("&Save Results..."));
    saveAction->setObjectName(QStringLiteral("SaveResults"));
    saveAction->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    connect(saveAction, &QAction::triggered, this, [this] { RunGuarded([this] { saveResults(); }); });
    editorAction = menuBar()->addAction(tr("&Editor..."));
    editorAction->setObjectName(QStringLiteral("ChooseEditor"));
    connect(editorAction, &QAction::triggered, this, [this] { RunGuarded([this] { chooseEditor(); }); });

    // The found line's actions: in the text's context menu and by their keys.
    // Plain Enter stays a line break, as in any text editor.
    openAction = new QAction(tr("&Open at Line"), this);
    openAction->setObjectName(QStringLiteral("OpenAtLine"));
    // Qt has separate key codes for the main Enter key (Key_Return) and the one on the number pad
    // (Key_Enter); both are needed for either to work.
    openAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::Key_Return),
                              QKeySequence(Qt::ControlModifier | Qt::Key_Enter)});
    connect(openAction, &QAction::triggered, this, [this] { RunGuarded([this] { openAtLine(); }); });
    showFolderAction = new QAction(tr("Show in &Folder"), this);
    showFolderAction->setObjectName(QStringLiteral("ShowInFolder"));
    showFolderAction->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Return),
                                    QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Enter)});
    connect(showFolderAction, &QAction::triggered, this, [this] { RunGuarded([this] { showInFolder(); }); });
    for (QAction* action : {openAction, showFolderAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // These actions are in no menu of the menu bar. Adding them to the window is what makes
        // their shortcuts work anywhere in it.
        addAction(action);
    }

    // Lines wrap at the window's width; both scroll bars are always shown.
    resultText = new ResultTextArea(this);
    resultText->setObjectName(QStringLiteral("Memo1"));
    resultText->setAccessibleName(tr("Results"));
    resultText->setFont(ViewerFont());
    resultText->setPlainText(QStringLiteral("Memo1"));   // placeholder text; showing the window clears it
    setCentralWidget(resultText);
    resultText->setLineActions({openAction, showFolderAction});
    // The line passed in is not needed: openAtLine asks the text area for its action line, as it
    // does for the menu action and the shortcut.
    resultText->setLineOpener([this](qsizetype) {
        RunGuarded([this] { openAtLine(); });
        return true;
    });

    move(kDesignLeft, kDesignTop);
    resize(kDesignWidth, kDesignHeight);
    // Must follow move and resize: this is the size that showEvent fits once the frame is known.
    outerSize_.remember(*this);
}

ResultViewer::~ResultViewer()
{
}

void ResultViewer::showViewer()
{
    // Must be asked before show(), which would make the answer true. A minimized window still
    // counts as visible, so bringing it back keeps its lines.
    if (!isVisible())
        clearWhenShownAgain();
    // Only the minimized flag is taken away, so a window that was maximized before comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ResultViewer::hideViewer()
{
    // hide() sends no close event, so closeEvent and its saving do not run; close() is the way
    // that stores the geometry.
    hide();
}

void ResultViewer::clearLines()
{
    resultText->clear();
    // The cached numbers are keyed by the text area's file indexes and mean nothing once the lines
    // and their sources are gone.
    foundLineNumbers_.clear();
}

ResultsSnapshot ResultViewer::snapshot() const
{
    return SnapshotOf(resultText->store(), foundLineSearch_);
}

void ResultViewer::setFoundLineSearch(vantor::RunRequest search)
{
    // A new object is made each time and the old one is never changed, so a holder of the earlier
    // pointer keeps the search that belongs to its lines. The cached numbers came from the former
    // search and are dropped with it.
    foundLineSearch_ = std::make_shared<const vantor::RunRequest>(std::move(search));
    foundLineNumbers_.clear();
}

qint64 ResultViewer::lineNumberOf(const LineSource& source)
{
    // An ordinary source already has its number here; only negative values go on to be worked out.
    if (!source.valid() || source.line >= 0)
        return source.line;
    if (!foundLineSearch_)
        return 0;
    // The numbers of a file are worked out at the first question about one of its lines and kept,
    // so further lines of that file cost only a lookup.
    auto numbers = foundLineNumbers_.find(source.file);
    if (numbers == foundLineNumbers_.end()) {
        const QByteArray path = QFile::encodeName(resultText->store().sourceFile(source.file));
        numbers = foundLineNumbers_.emplace(source.file, FoundLineNumbers(*foundLineSearch_, path.toStdString())).first;
    }
    // A negative value counts the file's found lines from -1: -1 gives index 0 and -3 gives index
    // 2, the third number in the list. An index past the end, possible when the file has changed
    // since the run, gives 0, not known.
    const auto index = static_cast<std::size_t>(-source.line - 1);
    return index < numbers->second.size() ? numbers->second[index] : 0;
}

void ResultViewer::addLine(std::string_view line, LineSource source)
{
    resultText->appendLine(line, source);
}

void ResultViewer::addLines(std::string_view text, std::span<const std::size_t> ends,
                            std::span<const LineSource> sources)
{
    resultText->appendLines(text, ends, sources);
}

std::uint32_t ResultViewer::addSourceFile(const QString& path)
{
    return resultText->addSourceFile(path);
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
    // Wraps at the same width as printLines, so these rows match the printed ones as long as the
    // window keeps its width.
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
    // With nothing stored, the design place and size from the constructor stay in force.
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
    // A maximized or minimized window is not stored, so the file keeps the geometry of the last
    // normal state.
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
        // Without a taker, or when it returns false, Esc closes the window through closeEvent,
        // which also saves the geometry. Esc with a modifier such as Shift goes to the base class
        // instead.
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
        // PrintResultLinesFrom asks for one row at a time, and a new line is read only when the
        // rows of the last one are used up. A line wrapped into 3 rows serves next 0, 1 and 2; at
        // 3 the following line is wrapped. As a loop it also passes over a line that yields no
        // rows, and false ends the printout after the last line.
        while (next == rows.size()) {
            if (line >= resultText->lineCount())
                return false;
            rows.clear();
            next = 0;
            const QString text = resultText->store().line(line++);
            // Asked of the whole line before wrapping: a wrapped row that holds only Latin letters
            // or digits would give a different answer by itself.
            rightToLeft = text.isRightToLeft();
            wrapper.wrap(text, rows);
        }
        row.text = FromQt(rows[next++]);
        row.rightToLeft = rightToLeft;
        return true;
    });
}

void ResultViewer::tell(const QString& text)
{
    // An empty text means there is nothing to report, so callers can pass on a result without
    // checking it first.
    if (!text.isEmpty())
        ShowTimedMessage(messageWindow_, FromQt(text));
}

bool ResultViewer::sourceForAction(QString& file, qint64& line)
{
    // On failure the user has been told already and file and line are left untouched, so callers
    // just return.
    const LineSource source = resultText->sourceOf(resultText->actionLine());
    if (!source.valid()) {
        tell(tr("This line was not found in a file."));
        return false;
    }
    file = resultText->store().sourceFile(source.file);
    // The number may be 0, not known. That is no failure: the file is known and the action goes
    // ahead.
    line = lineNumberOf(source);
    return true;
}

void ResultViewer::openAtLine()
{
    QString file;
    qint64 line = 0;
    if (!sourceForAction(file, line))
        return;
    // The editor's outcome goes straight to tell, which shows nothing when it is empty.
    tell(OpenInEditor(StoredEditorCommand(), file, line));
}

void ResultViewer::showInFolder()
{
    QString file;
    qint64 line = 0;
    if (!sourceForAction(file, line))
        return;
    ShowInFolder(file, this, [this](const QString& error) { tell(error); });
}

void ResultViewer::chooseEditor()
{
    EditorCommandDialog dialog(StoredEditorCommand(), ReadyEditorChoices(), this);
    // Cancelling returns before the store, so the earlier command stays.
    if (!Dialogs().runDialog(dialog))
        return;
    StoreEditorCommand(dialog.command());
}

void ResultViewer::saveResults()
{
    const QStringList filters = {tr("Plain text (*.txt)"), tr("CSV: file, line, text (*.csv)"),
                                 tr("JSON Lines (*.jsonl)")};
    // The order must match both the filters above and ResultsFormat, since one index picks from
    // all three: index 1 is the CSV filter, the suffix "csv" and the second format.
    const char* const suffixes[] = {"txt", "csv", "jsonl"};
    QFileDialog dialog(this, tr("Save Results"));
    dialog.setObjectName(QStringLiteral("SaveResultsDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The question before replacing a file is the program's own, below.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    if (!Dialogs().runDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    // indexOf gives -1 when the dialog's filter is none of these; that becomes 0, plain text.
    const qsizetype index = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
    QString path = dialog.selectedFiles().constFirst();
    // A name without a suffix gets the chosen format's.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += QLatin1Char('.') + QString::fromLatin1(suffixes[index]);
    const auto format = static_cast<ResultsFormat>(index);
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone; isSymLink() makes such a link
    // count as an existing name, so the user is asked about it too.
    const bool exists = info.exists() || info.isSymLink();
    if (exists
        && !Dialogs().askYesNo(FromQt(tr("%1 already exists.\nDo you want to replace it?").arg(path))))
        return;
    // A count, not a flag, because a second save can begin before the first is done. It goes up
    // before start() and comes down in the callback, so saving() is true for the whole time
    // between.
    ++saving_;
    // The snapshot is taken after the questions are answered, so lines that came in while the
    // dialog was open are included.
    auto* save = new ResultsSave(QFile::encodeName(path).toStdString(), exists, snapshot(), format,
                                 [this, path](const QString& error) {
                                     --saving_;
                                     tell(error.isEmpty() ? tr("Saved: %1").arg(path) : error);
                                 },
                                 this);
    save->start();
}
