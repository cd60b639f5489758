// The result viewer's text area against QPlainTextEdit: the same text and the
// same keys and mouse actions go to both, at the same size and in the same font,
// and the caret, the selection, the text, the clipboard and the primary
// selection must come out equal. A table of sequences names each behaviour; a
// random generator then runs sequences for a bounded time (VANTOR_DIFF_SECONDS,
// 3 s unless set; VANTOR_DIFF_SEED picks other sequences than the fixed default,
// VANTOR_DIFF_SEQUENCE plays one of them or a range). The few deliberate
// differences are rows of their own that say what the text area does instead.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include "widgets/ResultTextArea.h"

namespace {

// One user action. Offsets count into the text as one string (lines joined by
// '\n'); a mouse action aims at the reference's caret rectangle for its offset,
// so both widgets get the same point.
struct Action {
    enum Kind { Key, Click, ShiftClick, DoubleClick, TripleClick, Drag, DoubleClickDrag, MiddleClick, Preedit,
                Commit, Append, AppendFound } kind;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    int offset = 0;
    int to = 0;
    QString text;
};

Action K(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Action::Key, key, modifiers};
}
Action Click(int offset) { return {Action::Click, 0, {}, offset}; }
// A click 'dx' pixels beside the reference's caret place for the offset.
Action ClickBeside(int offset, int dx) { return {Action::Click, 0, {}, offset, dx}; }
Action ShiftClick(int offset) { return {Action::ShiftClick, 0, {}, offset}; }
Action DoubleClick(int offset) { return {Action::DoubleClick, 0, {}, offset}; }
Action TripleClick(int offset) { return {Action::TripleClick, 0, {}, offset}; }
Action Drag(int from, int to) { return {Action::Drag, 0, {}, from, to}; }
Action DoubleClickDrag(int from, int to) { return {Action::DoubleClickDrag, 0, {}, from, to}; }
Action MiddleClick(int offset) { return {Action::MiddleClick, 0, {}, offset}; }
Action Preedit(const QString& text) { return {Action::Preedit, 0, {}, 0, 0, text}; }
Action Commit(const QString& text) { return {Action::Commit, 0, {}, 0, 0, text}; }
// A found line added after the last, as a run adds it.
Action Append(const QString& text) { return {Action::Append, 0, {}, 0, 0, text}; }
// The same with the file and line it was found at, which the text area keeps.
Action AppendFound(const QString& text) { return {Action::AppendFound, 0, {}, 0, 0, text}; }
Action Type(const QString& text) { return {Action::Key, 0, {}, 0, 0, text}; }

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// What a widget came out with.
struct Outcome {
    QString text;
    int caret = 0;
    int anchor = 0;
    QString clipboard;
    QString primary;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// What differs between the outcomes, the other's values beside.
QString Describe(const Outcome& got, const Outcome& expected)
{
    QString text;
    const auto add = [&text](const char* what, const QString& a, const QString& b) {
        if (a != b)
            text += QStringLiteral("\n   %1: text area \"%2\", reference \"%3\"").arg(QLatin1String(what), a.left(300), b.left(300));
    };
    add("caret", QString::number(got.caret), QString::number(expected.caret));
    add("anchor", QString::number(got.anchor), QString::number(expected.anchor));
    if (got.text != expected.text) {
        // The texts from a little before where they first differ.
        qsizetype at = 0;
        while (at < got.text.size() && at < expected.text.size() && got.text.at(at) == expected.text.at(at))
            ++at;
        const qsizetype from = std::max<qsizetype>(0, at - 20);
        add(qPrintable(QStringLiteral("text from offset %1").arg(from)), got.text.mid(from), expected.text.mid(from));
    }
    add("clipboard", got.clipboard, expected.clipboard);
    add("primary selection", got.primary, expected.primary);
    return text;
}

// The texts: Latin, a long line that wraps, right-to-left and mixed
// direction, CJK, emoji with joiners, tabs and empty lines.
const QString kLatin = QStringLiteral("The quick brown fox, jumps: over (the) lazy-dog; again.");
const QString kLong = QStringLiteral(
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore "
    "et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut "
    "aliquip ex ea commodo consequat; duis aute irure dolor in reprehenderit in voluptate velit esse.");
const QString kHebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d6\u05d4 "
                                       "\u05d8\u05e7\u05e1\u05d8");
const QString kArabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644"
                                       "\u0645 \u0647\u0630\u0627 \u0646\u0635");
const QString kMixed = QStringLiteral("abc \u05e9\u05dc\u05d5\u05dd def 123 \u05e2\u05d5\u05dc\u05dd end.");
const QString kCjk = QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3068\u4e2d\u6587");
const QString kEmoji = QStringLiteral("family \U0001F468\u200D\U0001F469\u200D\U0001F467 and "
                                      "\U0001F3F3\uFE0F\u200D\U0001F308 flag");
const QString kTabs = QStringLiteral("a\tbb\tccc\td");

QString Join(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

const QString kAll = Join({kLatin, kLong, QString(), kHebrew, kArabic, kMixed, kCjk, kEmoji, kTabs, QString(),
                           QStringLiteral("last line")});

QFont TestFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    return font;
}

// Where an offset of the text starts.
int OffsetOfLine(const QString& text, int line)
{
    int offset = 0;
    for (int i = 0; i < line; ++i)
        offset = text.indexOf(QLatin1Char('\n'), offset) + 1;
    return offset;
}

// What assistive tools are told of text changes and selections, as a line each,
// in the terms both widgets tell alike: where text was removed (QPlainTextEdit
// tells blanks for the removed text), the text inserted (its line breaks as
// '\n'), and each new selection.
QStringList& ToldEvents()
{
    static QStringList told;
    return told;
}
const QObject* toldFrom = nullptr;

QString Lines(QString text)
{
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void RecordTold(QAccessibleEvent* event)
{
    if (event->object() != toldFrom)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        ToldEvents() << QStringLiteral("inserted at %1: %2").arg(e->changePosition()).arg(Lines(e->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        ToldEvents() << QStringLiteral("removed at %1").arg(e->changePosition());
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        ToldEvents() << QStringLiteral("replaced at %1 by %2").arg(e->changePosition()).arg(Lines(e->textInserted()));
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        const QString told = QStringLiteral("selection %1..%2").arg(e->selectionStart()).arg(e->selectionEnd());
        if (ToldEvents().isEmpty() || ToldEvents().last() != told)   // the same one again tells nothing new
            ToldEvents() << told;
        break;
    }
    default:
        break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(QList<Action>)

class ResultTextAreaDifferentialTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    QPlainTextEdit* reference = nullptr;
    ResultTextArea* area = nullptr;
    QString clipboardBefore = QStringLiteral("pasted\ntext");
    QString primaryBefore = QStringLiteral("primary");

    QElapsedTimer sinceDoubleClick;
    QList<qsizetype> openedLines;   // the lines the text area's double clicks opened
    // What assistive tools were told in the last run, by each widget.
    QStringList referenceTold;
    QStringList areaTold;

    bool primaryWorks() const { return QApplication::clipboard()->supportsSelection(); }

    void resetClipboards()
    {
        QApplication::clipboard()->setText(clipboardBefore);
        if (primaryWorks())
            QApplication::clipboard()->setText(primaryBefore, QClipboard::Selection);
    }

    // The point in the viewport where the reference shows 'offset'.
    QPoint pointOf(int offset)
    {
        QTextCursor cursor(reference->document());
        cursor.setPosition(std::clamp(offset, 0, reference->document()->characterCount() - 1));
        const QRect rect = reference->cursorRect(cursor);
        return QPoint(rect.left() + 1, rect.center().y());
    }

    void mouse(QWidget* viewport, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, point, viewport->mapToGlobal(point), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    void doubleClick(QWidget* viewport, QPoint point)
    {
        sinceDoubleClick.start();
        mouse(viewport, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        mouse(viewport, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    }

    void perform(QAbstractScrollArea* widget, const Action& action, const std::function<void(const QString&, bool)>& append)
    {
        QWidget* viewport = widget->viewport();
        switch (action.kind) {
        case Action::Key:
            if (!action.text.isEmpty())
                QTest::keyClicks(widget, action.text);
            else
                QTest::keyClick(widget, static_cast<Qt::Key>(action.key), action.modifiers);
            break;
        case Action::Click:
        case Action::ShiftClick: {
            const QPoint point = pointOf(action.offset) + QPoint(action.kind == Action::Click ? action.to : 0, 0);
            const auto modifiers = action.kind == Action::ShiftClick ? Qt::ShiftModifier : Qt::NoModifier;
            mouse(viewport, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
            mouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
            break;
        }
        case Action::DoubleClick:
            doubleClick(viewport, pointOf(action.offset));
            mouse(viewport, QEvent::MouseButtonRelease, pointOf(action.offset), Qt::LeftButton, Qt::NoButton);
            break;
        case Action::TripleClick: {
            const QPoint point = pointOf(action.offset);
            doubleClick(viewport, point);
            mouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
            mouse(viewport, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
            mouse(viewport, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
            break;
        }
        case Action::Drag:
        case Action::DoubleClickDrag: {
            const QPoint from = pointOf(action.offset);
            const QPoint to = pointOf(action.to);
            if (action.kind == Action::Drag)
                mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            else
                doubleClick(viewport, from);
            const QPoint middle = (from + to) / 2;
            mouse(viewport, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
            mouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            mouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            break;
        }
        case Action::MiddleClick: {
            const QPoint point = pointOf(action.offset);
            mouse(viewport, QEvent::MouseButtonPress, point, Qt::MiddleButton, Qt::MiddleButton);
            mouse(viewport, QEvent::MouseButtonRelease, point, Qt::MiddleButton, Qt::NoButton);
            break;
        }
        case Action::Preedit:
        case Action::Commit: {
            QInputMethodEvent event(action.kind == Action::Preedit ? action.text : QString(), {});
            if (action.kind == Action::Commit)
                event.setCommitString(action.text);
            QApplication::sendEvent(widget, &event);
            break;
        }
        case Action::Append:
        case Action::AppendFound:
            append(action.text, action.kind == Action::AppendFound);
            break;
        }
        // The triple click's interval is a timer; let nothing else wait.
        QCoreApplication::processEvents();
    }

    Outcome outcomeOfReference()
    {
        const QTextCursor cursor = reference->textCursor();
        return {reference->toPlainText(), cursor.position(), cursor.anchor(), QApplication::clipboard()->text(),
                primaryWorks() ? QApplication::clipboard()->text(QClipboard::Selection) : QString()};
    }

    Outcome outcomeOfArea()
    {
        const LineStore& store = area->store();
        return {Join(area->lines()), static_cast<int>(store.offsetOf(area->caretPosition())),
                static_cast<int>(store.offsetOf(area->anchorPosition())), QApplication::clipboard()->text(),
                primaryWorks() ? QApplication::clipboard()->text(QClipboard::Selection) : QString()};
    }

    // Scrolls a widget to the top of its text. Both widgets scroll the screen
    // by whole pixels and keep the fraction of a pixel left over, which a
    // scroll made while the viewport is not painted clears: so both start
    // exactly at the top, whatever the text before left.
    static void toTheTop(QAbstractScrollArea* widget)
    {
        widget->viewport()->setUpdatesEnabled(false);
        QScrollBar* bar = widget->verticalScrollBar();
        bar->setValue(bar->maximum());
        bar->setValue(0);
        widget->viewport()->setUpdatesEnabled(true);
    }

    // Runs the actions on both widgets from the same text and caret.
    std::pair<Outcome, Outcome> run(const QString& text, int caret, const QList<Action>& actions)
    {
        // A double click of the last sequence must not make a triple click of this one.
        QTest::qWait(std::max(0, QApplication::doubleClickInterval() - static_cast<int>(sinceDoubleClick.elapsed())) + 1);
        reference->setPlainText(text);
        QTextCursor cursor = reference->textCursor();
        cursor.setPosition(std::min(caret, static_cast<int>(text.size())));
        reference->setTextCursor(cursor);
        QCoreApplication::processEvents();   // the editor's own scrolling to the caret, first
        toTheTop(reference);
        area->setPlainText(text);
        // Both start at the top, the caret wherever it is: first to the start,
        // which shows the first row, then to its place.
        area->setCaretPosition({0, 0});
        area->setCaretPosition(area->store().positionAt(caret));
        toTheTop(area);

        resetClipboards();
        reference->setFocus();
        ToldEvents().clear();
        toldFrom = reference;
        for (const Action& action : actions)
            perform(reference, action, [this](const QString& line, bool) {
                // As a program adds lines: the view does not move, the caret stays.
                const QTextCursor kept = reference->textCursor();
                reference->appendPlainText(line);
                reference->setTextCursor(kept);
            });
        const Outcome expected = outcomeOfReference();
        referenceTold = ToldEvents();
        toldFrom = nullptr;

        // The mouse aims at the reference's points: the text area starts from
        // the same view, so those points are the same characters in it.
        reference->setPlainText(text);
        reference->setTextCursor(cursor);
        QCoreApplication::processEvents();
        toTheTop(reference);
        resetClipboards();
        area->setFocus();
        syncReferenceView();
        ToldEvents().clear();
        toldFrom = area;
        for (const Action& action : actions) {
            perform(area, action, [this](const QString& line, bool found) {
                area->appendLine(line, found ? LineSource{area->addSourceFile(QStringLiteral("/found.txt")), 9}
                                             : LineSource{});
                if (found) {
                    area->updateNow();   // shown, as the viewer shows it within 20 ms
                    // The mouse aims at the reference's points: it holds the line too.
                    const QTextCursor kept = reference->textCursor();
                    reference->appendPlainText(line);
                    reference->setTextCursor(kept);
                }
            });
            // Keep the reference's view where the area's is for the next point.
            syncReferenceView();
        }
        areaTold = ToldEvents();
        toldFrom = nullptr;
        return {outcomeOfArea(), expected};
    }

    // Scrolls the reference so that it shows what the area shows at its top.
    void syncReferenceView()
    {
        const TextPosition top{area->firstVisibleLine(), 0};
        if (area->store().lineCount() == 0)
            return;
        const QTextBlock block = reference->document()->findBlockByNumber(static_cast<int>(top.line));
        if (!block.isValid())
            return;
        // The reference's bar counts rows: the rows of the blocks before, and the row shown first.
        int rows = 0;
        for (QTextBlock b = reference->document()->begin(); b != block; b = b.next())
            rows += std::max(1, b.layout()->lineCount());
        reference->verticalScrollBar()->setValue(rows + area->firstVisibleRow());
    }

private slots:
    void initTestCase()
    {
        sinceDoubleClick.start();
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        reference = new QPlainTextEdit;
        // The viewer shows both scroll bars; so the reference has the same room.
        reference->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        reference->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area = new ResultTextArea;
        for (QAbstractScrollArea* widget : {static_cast<QAbstractScrollArea*>(reference),
                                            static_cast<QAbstractScrollArea*>(area)}) {
            widget->setFont(TestFont());
            widget->setFixedSize(320, 240);
            layout->addWidget(widget);
        }
        // As the viewer does: a double click on a found line opens it.
        area->setLineOpener([this](qsizetype line) {
            openedLines.append(line);
            return true;
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QCOMPARE(area->viewport()->size(), reference->viewport()->size());
    }

    void cleanupTestCase() { window.reset(); }

    void sequences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<Action>>("actions");
        const int hebrew = OffsetOfLine(kAll, 3);
        const int arabic = OffsetOfLine(kAll, 4);
        const int mixed = OffsetOfLine(kAll, 5);
        const int cjk = OffsetOfLine(kAll, 6);
        const int emoji = OffsetOfLine(kAll, 7);
        const int tabs = OffsetOfLine(kAll, 8);
        const int longLine = OffsetOfLine(kAll, 1);
        const auto row = [](const char* name, const QString& text, int caret, QList<Action> actions) {
            QTest::newRow(name) << text << caret << actions;
        };
        // Characters and words.
        row("Right and Left in Latin", kAll, 2, {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Left)});
        row("Right over the line end", kAll, kLatin.size() - 1, {K(Qt::Key_Right), K(Qt::Key_Right)});
        row("Left over the line start", kAll, longLine + 1, {K(Qt::Key_Left), K(Qt::Key_Left)});
        row("Ctrl+Right stops at punctuation", kAll, 0,
            {K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl),
             K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl)});
        row("Ctrl+Left stops at punctuation", kAll, kLatin.size(),
            {K(Qt::Key_Left, Ctrl), K(Qt::Key_Left, Ctrl), K(Qt::Key_Left, Ctrl), K(Qt::Key_Left, Ctrl)});
        row("Ctrl+Shift+Right selects words", kAll, 4, {K(Qt::Key_Right, Ctrl | Shift), K(Qt::Key_Right, Ctrl | Shift)});
        row("Ctrl+Right over a line end", kAll, kLatin.size() - 3,
            {K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl)});
        // Right-to-left and mixed lines: the caret moves by the line's direction.
        row("Right in a Hebrew line", kAll, hebrew + 3, {K(Qt::Key_Right), K(Qt::Key_Right)});
        row("Left in an Arabic line", kAll, arabic + 3, {K(Qt::Key_Left), K(Qt::Key_Left), K(Qt::Key_Left)});
        row("Shift+Right in a Hebrew line", kAll, hebrew + 6, {K(Qt::Key_Right, Shift), K(Qt::Key_Right, Shift)});
        row("Ctrl+Right in a Hebrew line", kAll, hebrew + 8, {K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl)});
        row("Left at a Hebrew line's start", kAll, hebrew, {K(Qt::Key_Left), K(Qt::Key_Left)});
        row("Right through a mixed line", kAll, mixed + 2,
            {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right)});
        row("Right with a selection in a Hebrew line", kAll, hebrew + 2,
            {K(Qt::Key_Left, Shift), K(Qt::Key_Left, Shift), K(Qt::Key_Right)});
        // Graphemes: emoji with joiners, CJK, tabs.
        row("Right over emoji with joiners", kAll, emoji + 6,
            {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right),
             K(Qt::Key_Right), K(Qt::Key_Right)});
        row("Backspace after emoji with joiners", kAll, emoji + 15,
            {K(Qt::Key_Backspace), K(Qt::Key_Backspace)});
        row("Delete before emoji with joiners", kAll, emoji + 7, {K(Qt::Key_Delete)});
        row("Ctrl+Right in CJK", kAll, cjk, {K(Qt::Key_Right, Ctrl), K(Qt::Key_Right, Ctrl)});
        row("Right over tabs", kAll, tabs, {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Down), K(Qt::Key_Up)});
        // Rows: Up and Down keep the column; Page Up and Down move by the rows in view.
        row("Down through a wrapped line", kAll, 5,
            {K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Up)});
        row("Down into a shorter line and on", kAll, kLatin.size() - 1,
            {K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down)});
        row("Up from the first line", kAll, 5, {K(Qt::Key_Up)});
        row("Down from the last line", kAll, kAll.size() - 3, {K(Qt::Key_Down)});
        row("Page Down", kAll, 3, {K(Qt::Key_PageDown)});
        row("Page Down twice, Page Up", kAll, 3, {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_PageUp)});
        row("Shift+Page Down", kAll, 3, {K(Qt::Key_PageDown, Shift)});
        const QString mixedHeights = Join({kLatin, kHebrew, kLong, QString(), kMixed, kEmoji, kCjk, kTabs, kArabic});
        row("Page Down over rows of two heights", mixedHeights, 0, {K(Qt::Key_PageDown)});
        // Page Up and Down after other keys scrolled the view, and with the caret out of view.
        {
            QList<Action> downs;
            for (int i = 0; i < 16; ++i)
                downs.append(K(Qt::Key_Down));
            row("Page Down after Down scrolled the view", kAll, 3, downs + QList<Action>{K(Qt::Key_PageDown)});
            row("Page Up after Down scrolled the view", kAll, 3, downs + QList<Action>{K(Qt::Key_PageUp)});
            row("Page Down, Page Up after Down scrolled the view", kAll, 3,
                downs + QList<Action>{K(Qt::Key_PageDown), K(Qt::Key_PageUp), K(Qt::Key_PageUp)});
            row("Page Up after Ctrl+End", kAll, 3, {K(Qt::Key_End, Ctrl), K(Qt::Key_PageUp), K(Qt::Key_PageUp)});
            row("Page Up after Ctrl+End and Up", kAll, 3,
                {K(Qt::Key_End, Ctrl), K(Qt::Key_Up), K(Qt::Key_Up), K(Qt::Key_PageUp), K(Qt::Key_PageDown)});
        }
        row("Page Down with the caret below the view", kAll, kAll.size() - 4, {K(Qt::Key_PageDown)});
        row("Page Up with the caret below the view", kAll, kAll.size() - 4, {K(Qt::Key_PageUp)});
        row("Page Up with the caret just below the view", kAll, tabs, {K(Qt::Key_PageUp)});
        row("Page Down with the caret just below the view", kAll, tabs, {K(Qt::Key_PageDown), K(Qt::Key_PageDown)});
        // Page Up and Down through many lines, wrapped ones among them, at the
        // ends of the text, over a line taller than the view, and after edits.
        {
            QStringList many;
            for (int i = 0; i < 60; ++i)
                many.append(i % 7 == 3 ? kLong : i % 5 == 1 ? kMixed : QStringLiteral("line %1 of many").arg(i));
            const QString manyLines = Join(many);
            const QList<Action> fourDown = {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_PageDown),
                                            K(Qt::Key_PageDown)};
            row("Page Down through wrapped lines", manyLines, 5, fourDown);
            row("Page Down to the end and on", manyLines, 5,
                fourDown + fourDown + fourDown + QList<Action>{K(Qt::Key_PageDown), K(Qt::Key_PageUp)});
            row("Page Up to the start and on", manyLines, manyLines.size() - 3,
                {K(Qt::Key_End, Ctrl), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp),
                 K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp),
                 K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp)});
            row("Shift+Page Down, Shift+Page Up through wrapped lines", manyLines, 40,
                {K(Qt::Key_PageDown, Shift), K(Qt::Key_PageDown, Shift), K(Qt::Key_PageUp, Shift)});
            row("Page Up at the start", manyLines, 3, {K(Qt::Key_PageUp), K(Qt::Key_PageUp, Shift)});
            row("Typing, Return, then Page Down and Up", manyLines, 5,
                {K(Qt::Key_PageDown), Type(QStringLiteral("ab")), K(Qt::Key_Return), K(Qt::Key_Return),
                 K(Qt::Key_PageDown), K(Qt::Key_PageUp), K(Qt::Key_PageUp)});
            row("Select all, delete, Page Up and Down", manyLines, 5,
                {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_A, Ctrl), K(Qt::Key_Delete),
                 K(Qt::Key_PageDown), K(Qt::Key_PageUp)});
            const QString tall = Join({kLatin, kLong + kLong + kLong + kLong + kLong, kTabs, kLatin,
                                       kLong + kLong + kLong + kLong, kCjk, QStringLiteral("end")});
            row("Page Down into and through a line taller than the view", tall, 5, fourDown + fourDown);
            row("Page Up through a line taller than the view", tall, tall.size() - 1,
                {K(Qt::Key_End, Ctrl), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp), K(Qt::Key_PageUp),
                 K(Qt::Key_PageUp), K(Qt::Key_PageDown, Shift)});
            row("Page Down from inside a line taller than the view", tall, kLatin.size() + 300,
                {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_PageUp)});
        }
        // A row that only grows or shrinks (a Hebrew character, of another font
        // than the Latin ones, typed into an empty line) leaves the furthest top
        // where the rows were last counted; and Ctrl+Z or Ctrl+Shift+Z with nothing to take
        // back still brings the caret's row wholly into view (405: the caret in
        // the row cut at the view's bottom).
        row("Commit into an empty line, Down, Page Up at the end", mixedHeights, 212,
            {K(Qt::Key_PageDown), K(Qt::Key_Left, Ctrl), K(Qt::Key_Down), Commit(QStringLiteral("\u05d0")),
             K(Qt::Key_Down), K(Qt::Key_PageUp)});
        row("Redo with nothing to redo, Up, Page Up", mixedHeights, 405,
            {K(Qt::Key_Z, Ctrl | Shift), K(Qt::Key_Up), K(Qt::Key_PageUp)});
        row("Undo with nothing to undo, Up, Page Up", mixedHeights, 405,
            {K(Qt::Key_Z, Ctrl), K(Qt::Key_Up), K(Qt::Key_PageUp)});
        row("Ctrl+End and Ctrl+Home", kAll, 7, {K(Qt::Key_End, Ctrl), K(Qt::Key_Home, Ctrl | Shift)});
        // Deleting.
        row("Backspace joins lines", kAll, longLine, {K(Qt::Key_Backspace)});
        row("Shift+Backspace deletes as Backspace", kAll, 6, {K(Qt::Key_Backspace, Shift), K(Qt::Key_Backspace, Shift)});
        row("Ctrl+Backspace deletes a word", kAll, 10, {K(Qt::Key_Backspace, Ctrl)});
        row("Ctrl+Delete deletes a word", kAll, 4, {K(Qt::Key_Delete, Ctrl)});
        row("Delete joins lines", kAll, kLatin.size(), {K(Qt::Key_Delete)});
        row("Backspace in a Hebrew line", kAll, hebrew + 4, {K(Qt::Key_Backspace), K(Qt::Key_Backspace)});
        // Typing, undo and redo.
        row("Typing and Return", kAll, 4, {Type(QStringLiteral("new ")), K(Qt::Key_Return), Type(QStringLiteral("x"))});
        row("Typing undoes together", kAll, 4,
            {Type(QStringLiteral("abc")), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl | Shift)});
        row("Typing over a selection", kAll, 4, {K(Qt::Key_Right, Shift), K(Qt::Key_Right, Shift), Type("Z")});
        row("Typing, moving back, typing on, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Left), K(Qt::Key_Right), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Typing elsewhere, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Left), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Typing then Backspace, undo", kAll, 4,
            {Type(QStringLiteral("abc")), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Typing then Backspace, undo twice", kAll, 4,
            {Type(QStringLiteral("abc")), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl)});
        row("Backspace three times, undo", kAll, 12,
            {K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Delete three times, undo", kAll, 12,
            {K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Backspace joining lines, Backspace, undo", kAll, OffsetOfLine(kAll, 2),
            {K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Backspace, Backspace joining lines, undo", kAll, OffsetOfLine(kAll, 1) + 1,
            {K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Delete joining lines, Delete, undo", kAll, kLatin.size(),
            {K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Backspace, Delete, undo", kAll, 12, {K(Qt::Key_Backspace), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        // Removals join only where their characters were side by side before
        // any edit: typed text and the text it was typed into stay apart.
        row("Typing, Delete, Backspace into the typed text, undo", kAll, 4,
            {Type(QStringLiteral("x ")), K(Qt::Key_Delete), K(Qt::Key_Backspace, Shift), K(Qt::Key_Z, Ctrl)});
        row("Typing, Delete of the typed text and on, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Left), K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Typing, Backspace out of the typed text, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Left), K(Qt::Key_Left), K(Qt::Key_Backspace), K(Qt::Key_Right),
             K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        // A mark committed onto a letter makes one character of two origins,
        // which Delete takes at once and Ctrl+Z brings back in two steps.
        row("Commit of a mark, Delete of its character, undo", kAll, 5,
            {Commit(QStringLiteral("\u0301")), K(Qt::Key_Left), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Commit of a mark, Delete of its character, undo twice", kAll, 5,
            {Commit(QStringLiteral("\u0301")), K(Qt::Key_Left), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl)});
        row("Commit of a mark, Delete before and of its character, undo", kAll, 5,
            {Commit(QStringLiteral("\u0301")), K(Qt::Key_Left), K(Qt::Key_Left), K(Qt::Key_Delete), K(Qt::Key_Delete),
             K(Qt::Key_Z, Ctrl)});
        row("Delete, undo, Delete on, undo", kAll, 12,
            {K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl), K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Delete around a deleted word, undo", kAll, 10,
            {K(Qt::Key_Delete, Ctrl), K(Qt::Key_Delete), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Typing, undo, Backspace twice, undo", kAll, 12,
            {Type(QStringLiteral("ab")), K(Qt::Key_Z, Ctrl), K(Qt::Key_Backspace), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl)});
        row("Typing words, undo", kAll, 4, {Type(QStringLiteral("one two, three")), K(Qt::Key_Z, Ctrl)});
        row("Typing, Return, typing, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Return), Type(QStringLiteral("cd")), K(Qt::Key_Z, Ctrl),
             K(Qt::Key_Z, Ctrl)});
        row("Typing then paste, undo", kAll, 4, {Type(QStringLiteral("ab")), K(Qt::Key_V, Ctrl), K(Qt::Key_Z, Ctrl)});
        row("Typing then commit, undo", kAll, 4,
            {Type(QStringLiteral("ab")), Commit(QStringLiteral("\u304b")), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Typing over a selection, typing on, undo", kAll, 4,
            {K(Qt::Key_Right, Shift), Type(QStringLiteral("xy")), K(Qt::Key_Z, Ctrl)});
        row("Ctrl+Backspace twice, undo", kAll, 20,
            {K(Qt::Key_Backspace, Ctrl), K(Qt::Key_Backspace, Ctrl), K(Qt::Key_Z, Ctrl)});
        row("Typing, Backspace, undo, typing on, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Backspace), K(Qt::Key_Z, Ctrl), Type(QStringLiteral("c")),
             K(Qt::Key_Z, Ctrl)});
        row("Typing, undo, redo, typing on, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl | Shift), Type(QStringLiteral("c")),
             K(Qt::Key_Z, Ctrl)});
        row("Typing elsewhere, undo, typing on, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Home), Type(QStringLiteral("X")), K(Qt::Key_Z, Ctrl),
             K(Qt::Key_Right, Ctrl), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Typing, pasting one line, typing, undo", kAll, 4,
            {K(Qt::Key_Right, Ctrl | Shift), K(Qt::Key_C, Ctrl), K(Qt::Key_Right), Type(QStringLiteral("ab")),
             K(Qt::Key_V, Ctrl), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Pasting lines, typing on, undo", kAll, 4,
            {K(Qt::Key_V, Ctrl), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Return, Return, undo", kAll, 4, {K(Qt::Key_Return), K(Qt::Key_Return), K(Qt::Key_Z, Ctrl)});
        row("Ctrl+Delete, Delete, undo", kAll, 4, {K(Qt::Key_Delete, Ctrl), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Delete over a selection, Delete, undo", kAll, 4,
            {K(Qt::Key_Right, Shift), K(Qt::Key_Delete), K(Qt::Key_Delete), K(Qt::Key_Z, Ctrl)});
        row("Select all, typing, undo", kAll, 4, {K(Qt::Key_A, Ctrl), Type(QStringLiteral("ab")), K(Qt::Key_Z, Ctrl)});
        row("Commit, commit, undo", kAll, 4,
            {Commit(QStringLiteral("\u304b")), Commit(QStringLiteral("\u304d")), K(Qt::Key_Z, Ctrl)});
        row("Undo, typing, undo", kAll, 4,
            {Type(QStringLiteral("ab")), K(Qt::Key_Z, Ctrl), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Click, typing, click back, typing, undo", kAll, 0,
            {Click(6), Type(QStringLiteral("ab")), Click(8), Type(QStringLiteral("c")), K(Qt::Key_Z, Ctrl)});
        row("Cut and undo", kAll, 4, {K(Qt::Key_Right, Shift | Ctrl), K(Qt::Key_X, Ctrl), K(Qt::Key_Z, Ctrl)});
        // Clipboard.
        row("Copy", kAll, 4, {K(Qt::Key_Down, Shift), K(Qt::Key_C, Ctrl)});
        row("Paste", kAll, 4, {K(Qt::Key_V, Ctrl)});
        row("Select all and paste", kAll, 4, {K(Qt::Key_A, Ctrl), K(Qt::Key_V, Ctrl)});
        row("Shift+Insert pastes, Ctrl+Insert copies", kAll, 4,
            {K(Qt::Key_Insert, Shift), K(Qt::Key_Left, Shift), K(Qt::Key_Insert, Ctrl)});
        // Mouse.
        row("Click", kAll, 0, {Click(12)});
        row("Click in a Hebrew line", kAll, 0, {Click(hebrew + 5)});
        // Clicks beside every border of a left-to-right and a right-to-left run,
        // in a line of either direction.
        {
            const QString rtlMixed = QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc def \u05e2\u05d5\u05dc\u05dd 123 x.");
            const QString bidi = Join({kLatin, kMixed, rtlMixed});
            const int lines[] = {OffsetOfLine(bidi, 1), OffsetOfLine(bidi, 2)};
            const int lengths[] = {static_cast<int>(kMixed.size()), static_cast<int>(rtlMixed.size())};
            for (int line = 0; line < 2; ++line)
                for (int at = 0; at <= lengths[line]; ++at)
                    for (const int dx : {-2, 2})
                        row(qPrintable(QStringLiteral("Click %1 px beside %2 of a %3 line").arg(dx).arg(at)
                                           .arg(line == 0 ? QStringLiteral("mixed") : QStringLiteral("right-to-left"))),
                            bidi, 0, {ClickBeside(lines[line] + at, dx)});
        }
        row("Shift+click selects", kAll, 3, {ShiftClick(20)});
        row("Drag selects", kAll, 0, {Drag(4, 30)});
        row("Drag over lines", kAll, 0, {Drag(8, longLine + 40)});
        row("Double-click selects a word", kAll, 0, {DoubleClick(6)});
        row("Double-click on punctuation", kAll, 0, {DoubleClick(kLatin.indexOf(QLatin1Char(',')))});
        row("Double-click and drag extends by words", kAll, 0, {DoubleClickDrag(6, 23)});
        row("Double-click and drag back extends by words", kAll, 0, {DoubleClickDrag(23, 6)});
        row("Triple-click selects the line", kAll, 0, {TripleClick(8)});
        row("Triple-click in a wrapped line", kAll, 0, {TripleClick(longLine + 20)});
        row("Selecting sets the primary selection", kAll, 0, {Drag(4, 15)});
        row("Middle-click pastes the primary selection", kAll, 3, {MiddleClick(20)});
        row("Drag then middle-click", kAll, 0, {Drag(4, 9), MiddleClick(25)});
        // Input methods.
        row("Preedit, then commit", kAll, 4, {Preedit(QStringLiteral("ka")), Commit(QStringLiteral("\u304b"))});
        row("Preedit then cancelled", kAll, 4, {Preedit(QStringLiteral("ka")), Preedit(QString())});
        row("Commit over a selection", kAll, 4, {K(Qt::Key_Right, Shift), Commit(QStringLiteral("\u00e9"))});
        // Small and empty texts.
        row("Typing into an empty text", QString(), 0, {Type(QStringLiteral("hi")), K(Qt::Key_Return), K(Qt::Key_Backspace)});
        row("Backspace in an empty text", QString(), 0, {K(Qt::Key_Backspace), K(Qt::Key_Delete)});
        row("Select all and delete", kAll, 0, {K(Qt::Key_A, Ctrl), K(Qt::Key_Delete)});
    }

    void sequences()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QList<Action>, actions);
        const auto [got, expected] = run(text, caret, actions);
        if (!(got == expected))
            QFAIL(qPrintable(Describe(got, expected)));
    }

    // What assistive tools are told of edits and selections: the same events,
    // in the same order, with the same offsets and texts as QPlainTextEdit's.
    void toldAsTheReferenceTells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<Action>>("actions");
        const int longLine = OffsetOfLine(kAll, 1);
        QTest::newRow("typing") << kAll << 4 << QList<Action>{Type(QStringLiteral("ab"))};
        QTest::newRow("Backspace and Delete") << kAll << 8 << QList<Action>{K(Qt::Key_Backspace), K(Qt::Key_Delete)};
        QTest::newRow("Return") << kAll << 4 << QList<Action>{K(Qt::Key_Return)};
        QTest::newRow("selecting with Shift") << kAll << 4
                                             << QList<Action>{K(Qt::Key_Right, Shift), K(Qt::Key_Right, Ctrl | Shift)};
        QTest::newRow("typing over a selection") << kAll << 4
                                                << QList<Action>{K(Qt::Key_Right, Ctrl | Shift), Type(QStringLiteral("x"))};
        QTest::newRow("deleting a selection") << kAll << 4
                                             << QList<Action>{K(Qt::Key_Down, Shift), K(Qt::Key_Delete)};
        QTest::newRow("joining lines") << kAll << longLine << QList<Action>{K(Qt::Key_Backspace)};
        QTest::newRow("paste") << kAll << 4 << QList<Action>{K(Qt::Key_V, Ctrl)};
        QTest::newRow("cut") << kAll << 4 << QList<Action>{K(Qt::Key_Right, Ctrl | Shift), K(Qt::Key_X, Ctrl)};
        QTest::newRow("undo and redo") << kAll << 4
                                      << QList<Action>{Type(QStringLiteral("ab")), K(Qt::Key_Z, Ctrl), K(Qt::Key_Z, Ctrl | Shift)};
        QTest::newRow("select all") << kAll << 4 << QList<Action>{K(Qt::Key_A, Ctrl)};
        QTest::newRow("drag") << kAll << 0 << QList<Action>{Drag(4, 30)};
        QTest::newRow("Shift+click") << kAll << 3 << QList<Action>{ShiftClick(20)};
        // Left out: a committed input method text, which QPlainTextEdit tells as
        // its whole line replaced (the text area tells the text inserted), and a
        // double click, where QPlainTextEdit tells an empty selection at the
        // first press before the word.
    }

    void toldAsTheReferenceTells()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QList<Action>, actions);
        const bool wasActive = QAccessible::isActive();
        const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(RecordTold);
        QAccessible::setActive(true);
        // On X11 with the accessibility bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as
        // the X11 run sets it) the bridge comes up a moment after the start.
        if (QGuiApplication::platformName() == QLatin1String("xcb")
            && qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
            const bool up = QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
            if (!up)
                QAccessible::installUpdateHandler(before);
            QVERIFY2(up, "the bridge to the accessibility bus came up within 5 s");
        }
        if (!QAccessible::isActive()) {
            QAccessible::installUpdateHandler(before);
            QSKIP("no accessibility on this platform (the X11 run of this test has it)");
        }
        run(text, caret, actions);
        QAccessible::installUpdateHandler(before);
        QAccessible::setActive(wasActive);
        QVERIFY2(!referenceTold.isEmpty(), "the reference told something");
        QCOMPARE(areaTold, referenceTold);
    }

    // The deliberate differences, each with what the text area does instead.
    void deliberateDifferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QList<Action>>("actions");
        QTest::addColumn<int>("areaCaret");
        QTest::addColumn<QString>("areaText");
        const int longLine = OffsetOfLine(kAll, 1);
        // Home and End go to the ends of the logical line, not of the displayed row.
        QTest::newRow("End in a wrapped line goes to the line's end")
            << kAll << longLine + 5 << QList<Action>{K(Qt::Key_End)} << static_cast<int>(longLine + kLong.size()) << kAll;
        QTest::newRow("Home in a wrapped line goes to the line's start")
            << kAll << longLine + kLong.size() - 2 << QList<Action>{K(Qt::Key_Home)} << longLine << kAll;
        QTest::newRow("Shift+End selects to the line's end")
            << kAll << longLine + 5 << QList<Action>{K(Qt::Key_End, Shift)} << static_cast<int>(longLine + kLong.size())
            << kAll;
        // Found lines never enter the undo history: Ctrl+Z takes back only the user's edits.
        QTest::newRow("Undo leaves found lines")
            << QStringLiteral("one") << 3
            << QList<Action>{Type(QStringLiteral("!")), Append(QStringLiteral("found")), K(Qt::Key_Z, Ctrl),
                             K(Qt::Key_Z, Ctrl)}
            << 3 << QStringLiteral("one\nfound");
        // A double click on a found line opens it where it was found: the caret
        // goes where it was clicked and no word is selected.
        QTest::newRow("Double click on a found line opens it")
            << QStringLiteral("one") << 0 << QList<Action>{AppendFound(QStringLiteral("found here")), DoubleClick(6)}
            << 6 << QStringLiteral("one\nfound here");
        // Ctrl+Z of a paste at the very start of the text: QPlainTextEdit puts the
        // caret at the start of the second line, the text area where the paste was.
        QTest::newRow("Undoing a paste at the start leaves the caret there")
            << kAll << 0 << QList<Action>{K(Qt::Key_V, Ctrl), K(Qt::Key_Z, Ctrl)} << 0 << kAll;
    }

    void deliberateDifferences()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QList<Action>, actions);
        QFETCH(int, areaCaret);
        QFETCH(QString, areaText);
        openedLines.clear();
        const auto [got, expected] = run(text, caret, actions);
        QVERIFY2(!(got == expected), "the row no longer differs: it belongs in the table of equal behaviour");
        QCOMPARE(got.caret, areaCaret);
        QCOMPARE(got.text, areaText);
        const bool opens = std::any_of(actions.begin(), actions.end(),
                                       [](const Action& action) { return action.kind == Action::AppendFound; });
        QCOMPARE(openedLines, opens ? QList<qsizetype>{1} : QList<qsizetype>{});
        if (opens)
            QCOMPARE(got.anchor, got.caret);
    }

    // Random sequences over the same text, for a bounded time, undo and redo
    // among them, except after a paste (the undo of a paste at the start of the
    // text is a deliberate difference, a row of its own above). A sequence may start with a click, a double click or
    // a drag, aimed at the left-to-right lines, where a point names one position.
    void randomSequences()
    {
        const quint32 seed = qEnvironmentVariableIsSet("VANTOR_DIFF_SEED")
            ? static_cast<quint32>(qEnvironmentVariableIntValue("VANTOR_DIFF_SEED"))
            : 20261219u;   // the same sequences in every run unless a seed is asked for
        const int seconds = qEnvironmentVariableIsSet("VANTOR_DIFF_SECONDS")
            ? qEnvironmentVariableIntValue("VANTOR_DIFF_SECONDS")
            : 3;
        QRandomGenerator random(seed);
        const QString text = Join({kLatin, kHebrew, kLong, QString(), kMixed, kEmoji, kCjk, kTabs, kArabic});
        const QList<QPair<int, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Left, {}}, {Qt::Key_Right, {}}, {Qt::Key_Up, {}}, {Qt::Key_Down, {}},
            {Qt::Key_Left, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Up, Shift}, {Qt::Key_Down, Shift},
            {Qt::Key_Left, Ctrl}, {Qt::Key_Right, Ctrl}, {Qt::Key_Left, Ctrl | Shift}, {Qt::Key_Right, Ctrl | Shift},
            {Qt::Key_Home, Ctrl}, {Qt::Key_End, Ctrl},
            {Qt::Key_PageUp, {}}, {Qt::Key_PageDown, {}}, {Qt::Key_PageUp, Shift}, {Qt::Key_PageDown, Shift},
            {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_Backspace, Shift}, {Qt::Key_Backspace, Ctrl},
            {Qt::Key_Delete, Ctrl}, {Qt::Key_Return, {}}, {Qt::Key_A, Ctrl}, {Qt::Key_C, Ctrl},
            {Qt::Key_X, Ctrl}, {Qt::Key_V, Ctrl}, {Qt::Key_Z, Ctrl}, {Qt::Key_Z, Ctrl | Shift}};
        // VANTOR_DIFF_SEQUENCE=N plays only sequence N of the seed, A-N plays A
        // to N (the sequences before are drawn, not played), whatever the time.
        int first = 0;
        int last = -1;
        if (qEnvironmentVariableIsSet("VANTOR_DIFF_SEQUENCE")) {
            const QStringList range = qEnvironmentVariable("VANTOR_DIFF_SEQUENCE").split(QLatin1Char('-'));
            bool firstOk = false;
            bool lastOk = false;
            first = range.first().toInt(&firstOk);
            last = range.last().toInt(&lastOk);
            QVERIFY2(firstOk && lastOk && range.size() <= 2 && first >= 0 && first <= last,
                     "VANTOR_DIFF_SEQUENCE is N or A-N");
        }
        QElapsedTimer clock;
        clock.start();
        int sequences = 0;
        int played = 0;
        while (last >= 0 ? sequences <= last : clock.elapsed() < seconds * 1000 || sequences == 0) {
            QList<Action> actions;
            const int count = 1 + static_cast<int>(random.bounded(10));
            const int length = static_cast<int>(text.size());
            const int longStart = OffsetOfLine(text, 2);
            const auto aim = [&] {
                return random.bounded(2) == 0 ? static_cast<int>(random.bounded(kLatin.size() + 1))
                                              : longStart + static_cast<int>(random.bounded(kLong.size() + 1));
            };
            bool pasted = false;
            for (int i = 0; i < count; ++i) {
                const int pick = static_cast<int>(random.bounded(12));
                if (i == 0 && pick == 0)
                    actions.append(Click(aim()));
                else if (i == 0 && pick == 1)
                    actions.append(DoubleClick(aim()));
                else if (i == 0 && pick == 2)
                    actions.append(Drag(aim(), aim()));
                else if (pick == 3)
                    actions.append(Type(QStringLiteral("x ")));
                else if (pick == 4)
                    actions.append(Commit(QStringLiteral("\u05d0")));
                else {
                    auto key = keys[static_cast<qsizetype>(random.bounded(static_cast<quint32>(keys.size())))];
                    if (key.first == Qt::Key_Z && pasted)
                        key = {Qt::Key_Left, {}};
                    pasted = pasted || key.first == Qt::Key_V;
                    actions.append(K(key.first, key.second));
                }
            }
            // The caret starts between two characters, as the user can place it.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.setPosition(static_cast<int>(random.bounded(length + 1)));
            if (!graphemes.isAtBoundary())
                graphemes.toPreviousBoundary();
            const int caret = static_cast<int>(graphemes.position());
            if (sequences < first) {
                ++sequences;
                continue;
            }
            const auto [got, expected] = run(text, caret, actions);
            ++played;
            if (!(got == expected)) {
                QString keysText;
                for (const Action& action : actions)
                    keysText += QStringLiteral(" %1/%2/%3/%4").arg(action.kind).arg(action.key, 0, 16)
                                    .arg(int(action.modifiers), 0, 16).arg(action.offset);
                QFAIL(qPrintable(QStringLiteral("seed %1, sequence %2, caret %3, actions%4%5")
                                     .arg(seed).arg(sequences).arg(caret).arg(keysText, Describe(got, expected))));
            }
            ++sequences;
        }
        qInfo("%d random sequences played, seed %u", played, seed);
    }
};

QTEST_MAIN(ResultTextAreaDifferentialTest)
#include "result_text_area_differential_test.moc"
