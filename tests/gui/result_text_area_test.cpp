// The result viewer's text area on its own: the line store's edits and undo,
// the keys, mouse and clipboard, wrapping at the width, following the end,
// the input method and what assistive tools read.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

#include "widgets/LineStore.h"
#include "widgets/ResultTextArea.h"

Q_DECLARE_METATYPE(TextPosition)

namespace {

// A window around the text area that notes the keys the area passes on.
class Holder : public QWidget {
public:
    QList<int> keysReceived;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysReceived.append(event->key()); }
};

// The height of one row as the area lays rows out.
int RowHeight(const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(QStringLiteral("x"), font, device);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(100);
    layout.endLayout();
    return qRound(row.height());
}

QFont TestFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    return font;
}

}  // namespace

class ResultTextAreaTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Holder> holder;
    ResultTextArea* area = nullptr;

    void fill(const QStringList& lines)
    {
        area->clear();
        for (const QString& line : lines)
            area->appendLine(line);
        area->updateNow();
    }

private slots:
    void init()
    {
        holder = std::make_unique<Holder>();
        area = new ResultTextArea(holder.get());
        area->setFont(TestFont());
        holder->resize(320, 200);
        area->resize(320, 200);
        holder->show();
        QVERIFY(QTest::qWaitForWindowExposed(holder.get()));
        holder->activateWindow();
        area->setFocus();
    }

    void cleanup()
    {
        holder.reset();
        area = nullptr;
    }

    // The store alone: appended lines, line breaks inside them, the count of
    // characters, offsets and their positions.
    void storeKeepsLinesAndOffsets()
    {
        LineStore store;
        store.appendLine(std::string_view("plain"));
        store.appendLine(std::string_view("two\nlines"));
        store.appendLine(QStringLiteral("\u00e4 \U0001F600"));
        store.appendLine(std::string_view(""));
        QCOMPARE(store.lines(), (QStringList{"plain", "two", "lines", QStringLiteral("\u00e4 \U0001F600"), ""}));
        QCOMPARE(store.lineLength(3), 4);   // the emoji is two UTF-16 units
        QCOMPARE(store.characterCount(), 5 + 1 + 3 + 1 + 5 + 1 + 4 + 1 + 0);
        QCOMPARE(store.offsetOf({2, 2}), 5 + 1 + 3 + 1 + 2);
        QCOMPARE(store.positionAt(12), (TextPosition{2, 2}));
        QCOMPARE(store.text({0, 3}, {2, 1}), QStringLiteral("in\ntwo\nl"));
        QCOMPARE(store.text({0, 0}, store.end()).size(), store.characterCount());
        QVERIFY(!store.canUndo());   // appending is no edit

        store.clear();
        QCOMPARE(store.lineCount(), 0);
        QCOMPARE(store.characterCount(), 0);
        QCOMPARE(store.end(), TextPosition{});
    }

    // Many edits of one line leave old bytes behind; the store gives them back
    // and the lines stay as they were.
    void storeEditsKeepEveryOtherLine()
    {
        LineStore store;
        for (int i = 0; i < 2000; ++i)
            store.appendLine(QStringLiteral("line %1 ").arg(i).repeated(20));
        const QStringList before = store.lines();
        for (int i = 0; i < 300; ++i)
            store.insertText({1000, 3}, QStringLiteral("x").repeated(1000));
        // 0.7 MB of lines; the 300 versions of the edited line came to 45 MB.
        const std::size_t grown = store.storageBytes();
        QVERIFY2(grown < 12u << 20, qPrintable(QString::number(grown)));
        QStringList expected = before;
        expected[1000].insert(3, QStringLiteral("x").repeated(300000));
        QCOMPARE(store.lines(), expected);
        while (store.canUndo())
            store.undo();
        QCOMPARE(store.lines(), before);
    }

    // Random edits, undone and done again, against the same edits on one plain
    // string: the store's text, its character count and its offsets agree
    // throughout (a fixed seed, so a failure comes back the same).
    void storeEditsAgreeWithAPlainString()
    {
        LineStore store;
        QString reference;
        const QStringList seeds{"alpha", "", "\u00e4\u00f6", "gamma delta"};
        for (const QString& line : seeds)
            store.appendLine(line);
        reference = seeds.join(QLatin1Char('\n'));
        const QString original = reference;
        QRandomGenerator random(20261216);
        const QStringList pieces{"x", "\n", "ab\ncd", "\n\n", "\U0001F600", "long piece of text "};
        std::vector<QString> history{reference};
        for (int i = 0; i < 600; ++i) {
            const qint64 size = reference.size();
            const qint64 at = random.bounded(size + 1);
            if (random.bounded(3) == 0 && size > 0) {
                const qint64 to = std::min<qint64>(size, at + 1 + random.bounded(12));
                if (to == at)
                    continue;   // nothing removed, nothing to undo
                // Never split a surrogate pair: the store counts in UTF-16 units, as
                // the editor's caret does, and the caret never stands inside a pair.
                if ((at < size && reference.at(at).isLowSurrogate()) || (to < size && reference.at(to).isLowSurrogate()))
                    continue;
                const QString removed = store.removeText(store.positionAt(at), store.positionAt(to));
                QCOMPARE(removed, reference.mid(at, to - at));
                reference.remove(at, to - at);
            } else {
                if (at < size && reference.at(at).isLowSurrogate())
                    continue;
                const QString piece = pieces[random.bounded(pieces.size())];
                const TextPosition end = store.insertText(store.positionAt(at), piece);
                reference.insert(at, piece);
                QCOMPARE(store.offsetOf(end), at + piece.size());
            }
            history.push_back(reference);
            QCOMPARE(store.text({}, store.end()), reference);
            QCOMPARE(store.characterCount(), reference.size());
        }
        // Back through every state, and forward again.
        for (auto state = history.rbegin() + 1; state != history.rend(); ++state) {
            QVERIFY(store.canUndo());
            store.undo();
            QCOMPARE(store.text({}, store.end()), *state);
        }
        QVERIFY(!store.canUndo());
        QCOMPARE(store.text({}, store.end()), original);
        while (store.canRedo())
            store.redo();
        QCOMPARE(store.text({}, store.end()), reference);
        QCOMPARE(store.characterCount(), reference.size());
    }

    void edits_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<TextPosition>("anchor");
        QTest::addColumn<TextPosition>("caret");
        QTest::addColumn<QString>("action");   // "type:TEXT", "key:NAME", "paste:TEXT", "cut", "menu:NAME"
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<TextPosition>("caretAfter");

        const QStringList abcd{"abcd"};
        const QStringList twoLines{"ab", "cd"};
        const QStringList three{"abc", "def", "ghi"};
        QTest::newRow("type in the middle") << abcd << TextPosition{0, 2} << TextPosition{0, 2} << "type:XY"
                                            << QStringList{"abXYcd"} << TextPosition{0, 4};
        QTest::newRow("Tab is typed") << abcd << TextPosition{0, 1} << TextPosition{0, 1} << "key:Tab"
                                      << QStringList{"a\tbcd"} << TextPosition{0, 2};
        QTest::newRow("type at the end") << twoLines << TextPosition{1, 2} << TextPosition{1, 2} << "type:!"
                                         << QStringList{"ab", "cd!"} << TextPosition{1, 3};
        QTest::newRow("type into an empty text") << QStringList{} << TextPosition{} << TextPosition{} << "type:new"
                                                 << QStringList{"new"} << TextPosition{0, 3};
        QTest::newRow("Enter splits a line") << abcd << TextPosition{0, 2} << TextPosition{0, 2} << "key:Return"
                                             << twoLines << TextPosition{1, 0};
        QTest::newRow("Enter at the end adds a line") << twoLines << TextPosition{1, 2} << TextPosition{1, 2}
                                                      << "key:Return" << QStringList{"ab", "cd", ""}
                                                      << TextPosition{2, 0};
        QTest::newRow("Backspace at a line's start joins") << twoLines << TextPosition{1, 0} << TextPosition{1, 0}
                                                           << "key:Backspace" << abcd << TextPosition{0, 2};
        QTest::newRow("Delete at a line's end joins") << twoLines << TextPosition{0, 2} << TextPosition{0, 2}
                                                      << "key:Delete" << abcd << TextPosition{0, 2};
        QTest::newRow("Backspace at the start does nothing") << abcd << TextPosition{} << TextPosition{}
                                                             << "key:Backspace" << abcd << TextPosition{};
        QTest::newRow("Delete at the end does nothing") << abcd << TextPosition{0, 4} << TextPosition{0, 4}
                                                        << "key:Delete" << abcd << TextPosition{0, 4};
        QTest::newRow("Backspace takes a surrogate pair whole")
            << QStringList{QStringLiteral("a\U0001F600b")} << TextPosition{0, 3} << TextPosition{0, 3}
            << "key:Backspace" << QStringList{"ab"} << TextPosition{0, 1};
        QTest::newRow("Delete takes a combined character whole")
            << QStringList{QStringLiteral("e\u0301x")} << TextPosition{} << TextPosition{} << "key:Delete"
            << QStringList{"x"} << TextPosition{};
        QTest::newRow("Delete a selection over lines") << three << TextPosition{0, 1} << TextPosition{2, 1}
                                                       << "key:Delete" << QStringList{"ahi"} << TextPosition{0, 1};
        QTest::newRow("Backspace a selection made backwards") << three << TextPosition{2, 1} << TextPosition{0, 1}
                                                              << "key:Backspace" << QStringList{"ahi"}
                                                              << TextPosition{0, 1};
        QTest::newRow("typing replaces the selection") << three << TextPosition{0, 1} << TextPosition{1, 2}
                                                       << "type:Z" << QStringList{"aZf", "ghi"} << TextPosition{0, 2};
        QTest::newRow("paste lines") << abcd << TextPosition{0, 2} << TextPosition{0, 2} << "paste:1\r\n2\n3"
                                     << QStringList{"ab1", "2", "3cd"} << TextPosition{2, 1};
        QTest::newRow("paste over a selection") << three << TextPosition{0, 3} << TextPosition{2, 0}
                                                << "paste:-\n-" << QStringList{"abc-", "-ghi"} << TextPosition{1, 1};
        QTest::newRow("cut lines") << three << TextPosition{0, 2} << TextPosition{1, 1} << "cut"
                                   << QStringList{"abef", "ghi"} << TextPosition{0, 2};
        QTest::newRow("delete everything") << three << TextPosition{} << TextPosition{2, 3} << "menu:delete"
                                           << QStringList{} << TextPosition{};
        QTest::newRow("Ctrl+Backspace takes the word") << QStringList{"one two"} << TextPosition{0, 7}
                                                       << TextPosition{0, 7} << "key:Ctrl+Backspace"
                                                       << QStringList{"one "} << TextPosition{0, 4};
    }

    // Each edit as the user makes it, then Undo (the exact text and nothing
    // else comes back) and Redo.
    void edits()
    {
        QFETCH(QStringList, lines);
        QFETCH(TextPosition, anchor);
        QFETCH(TextPosition, caret);
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        QFETCH(TextPosition, caretAfter);
        fill(lines);
        area->setCaretPosition(anchor);
        area->setCaretPosition(caret, true);
        const QString argument = action.section(QLatin1Char(':'), 1);
        if (action.startsWith(QLatin1String("type:"))) {
            QTest::keyClicks(area, argument);
        } else if (action.startsWith(QLatin1String("key:"))) {
            const QKeySequence keys = QKeySequence::fromString(argument);
            QTest::keySequence(area, keys);
        } else if (action.startsWith(QLatin1String("paste:"))) {
            QApplication::clipboard()->setText(argument);
            QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        } else if (action == QLatin1String("cut")) {
            QTest::keyClick(area, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("c\nd"));
        } else if (action.startsWith(QLatin1String("menu:"))) {
            std::unique_ptr<QMenu> menu(area->createContextMenu(nullptr));
            auto* command = menu->findChild<QAction*>(argument);
            QVERIFY(command);
            QVERIFY(command->isEnabled());
            command->trigger();
        }
        QCOMPARE(area->lines(), expected);
        QCOMPARE(area->caretPosition(), caretAfter);
        QCOMPARE(area->anchorPosition(), caretAfter);
        QCOMPARE(area->store().characterCount(), expected.join(QLatin1Char('\n')).size());
        if (expected == lines) {
            QVERIFY(!area->canUndo());
            return;
        }
        QVERIFY(area->canUndo());
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(area->lines(), lines);
        QVERIFY(!area->canUndo());
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(area->lines(), expected);
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(area->lines(), expected);
    }

    // Typed characters go back together; a move of the caret ends the run.
    void typingUndoesAsOneStep()
    {
        fill({"x"});
        area->setCaretPosition({0, 1});
        QTest::keyClicks(area, QStringLiteral(" one"));
        QTest::keyClick(area, Qt::Key_Left);
        QTest::keyClicks(area, QStringLiteral("two"));
        QCOMPARE(area->lines(), QStringList{"x ontwoe"});
        area->undo();
        QCOMPARE(area->lines(), QStringList{"x one"});
        area->undo();
        QCOMPARE(area->lines(), QStringList{"x"});
        QVERIFY(!area->canUndo());
    }

    void movingKeys_data()
    {
        QTest::addColumn<TextPosition>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<TextPosition>("to");
        QTest::newRow("Right over a line end") << TextPosition{0, 5} << "Right" << TextPosition{1, 0};
        QTest::newRow("Left over a line start") << TextPosition{1, 0} << "Left" << TextPosition{0, 5};
        QTest::newRow("Home") << TextPosition{1, 3} << "Home" << TextPosition{1, 0};
        QTest::newRow("End") << TextPosition{1, 1} << "End" << TextPosition{1, 3};
        QTest::newRow("Down keeps the column") << TextPosition{0, 2} << "Down" << TextPosition{1, 2};
        QTest::newRow("Down to a shorter line and on") << TextPosition{0, 5} << "Down,Down"
                                                       << TextPosition{2, 5};
        QTest::newRow("Up from the first line stays") << TextPosition{0, 3} << "Up" << TextPosition{0, 3};
        QTest::newRow("Ctrl+End") << TextPosition{0, 0} << "Ctrl+End" << TextPosition{2, 6};
        QTest::newRow("Ctrl+Home") << TextPosition{2, 2} << "Ctrl+Home" << TextPosition{0, 0};
        QTest::newRow("Ctrl+Right to the next word") << TextPosition{0, 0} << "Ctrl+Right" << TextPosition{0, 5};
    }

    void movingKeys()
    {
        QFETCH(TextPosition, from);
        QFETCH(QString, keys);
        QFETCH(TextPosition, to);
        fill({"first", "sec", "third!"});
        area->setCaretPosition(from);
        for (const QString& key : keys.split(QLatin1Char(',')))
            QTest::keySequence(area, QKeySequence::fromString(key));
        QCOMPARE(area->caretPosition(), to);
        QVERIFY(!area->hasSelection());
    }

    // Shift+arrows, a drag, Shift+click, a double click and Ctrl+A select;
    // Ctrl+C and Ctrl+Insert put exactly the selection on the clipboard.
    void selectionAndCopy()
    {
        fill({"alpha beta", "gamma"});
        area->setCaretPosition({0, 6});
        QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(area->selectedText(), QStringLiteral("beta\ngamma"));
        QApplication::clipboard()->clear();
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta\ngamma"));
        QCOMPARE(area->lines(), (QStringList{"alpha beta", "gamma"}));   // copying changes nothing

        // The mouse: a press at the first line's start, a drag to the second line.
        const QFontMetrics metrics(area->font());
        const int rowHeight = RowHeight(area->font(), area->viewport());
        const QPoint lineStart(ResultTextArea::kMargin, ResultTextArea::kMargin + rowHeight / 2);
        const QPoint secondLine(ResultTextArea::kMargin + metrics.horizontalAdvance(QStringLiteral("ga")),
                                ResultTextArea::kMargin + rowHeight + rowHeight / 2);
        QTest::mousePress(area->viewport(), Qt::LeftButton, {}, lineStart);
        QTest::mouseMove(area->viewport(), secondLine);
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, secondLine);
        QCOMPARE(area->selectedText(), QStringLiteral("alpha beta\nga"));
        QTest::keyClick(area, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha beta\nga"));

        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, lineStart);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, secondLine);
        QCOMPARE(area->selectedText(), QStringLiteral("alpha beta\nga"));

        const QPoint inBeta(ResultTextArea::kMargin + metrics.horizontalAdvance(QStringLiteral("alpha be")),
                            lineStart.y());
        QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, inBeta);
        QCOMPARE(area->selectedText(), QStringLiteral("beta"));

        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(area->selectedText(), QStringLiteral("alpha beta\ngamma"));
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(area, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(area->lines(), QStringList{"pasted"});
    }

    // The selection is painted in the palette's highlight colours, and only the
    // selection.
    void selectionIsPaintedInTheHighlightColours()
    {
        QPalette colours = area->palette();
        colours.setColor(QPalette::Highlight, QColor(255, 0, 0));
        colours.setColor(QPalette::HighlightedText, QColor(0, 0, 255));
        area->setPalette(colours);
        fill({"MMMMMMMMMMMM", "MMMMMMMMMMMM"});
        const auto count = [this](QRgb wanted) {
            const QImage image = area->viewport()->grab().toImage();
            int found = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    found += image.pixel(x, y) == wanted ? 1 : 0;
            return found;
        };
        QCOMPARE(count(qRgb(255, 0, 0)), 0);
        area->setCaretPosition({0, 2});
        area->setCaretPosition({0, 6}, true);
        const int oneLine = count(qRgb(255, 0, 0));
        QVERIFY(oneLine > 0);
        QVERIFY(count(qRgb(0, 0, 255)) > 0);   // the selected text itself
        area->setCaretPosition({1, 6}, true);
        QVERIFY(count(qRgb(255, 0, 0)) > oneLine);
        area->setCaretPosition({0, 0});
        QCOMPARE(count(qRgb(255, 0, 0)), 0);
    }

    void contextMenuCommandsFollowTheState()
    {
        fill({"abc"});
        std::unique_ptr<QMenu> menu(area->createContextMenu(nullptr));
        const auto enabled = [&menu](const char* name) {
            auto* action = menu->findChild<QAction*>(QLatin1String(name));
            return action && action->isEnabled();
        };
        QVERIFY(!enabled("undo"));
        QVERIFY(!enabled("copy"));
        QVERIFY(!enabled("cut"));
        QVERIFY(!enabled("delete"));
        QVERIFY(enabled("selectAll"));
        menu->findChild<QAction*>(QStringLiteral("selectAll"))->trigger();
        menu.reset(area->createContextMenu(nullptr));
        QVERIFY(enabled("copy"));
        QVERIFY(enabled("cut"));
        menu->findChild<QAction*>(QStringLiteral("cut"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(area->lines().isEmpty());
        menu.reset(area->createContextMenu(nullptr));
        QVERIFY(enabled("undo"));
        QVERIFY(enabled("paste"));
        menu->findChild<QAction*>(QStringLiteral("undo"))->trigger();
        QCOMPARE(area->lines(), QStringList{"abc"});

        // The right mouse button opens that menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), area->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(area->viewport(), &click);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(shown->findChild<QAction*>(QStringLiteral("selectAll")));
        QCOMPARE(shown->actions().size(), 9);   // seven commands, two separators
        shown->close();
    }

    // Esc and the window's keys are not the text's: they reach the window.
    void windowKeysPassThrough()
    {
        fill({"abc"});
        QTest::keyClick(area, Qt::Key_Escape);
        QTest::keyClick(area, Qt::Key_F1);
        QCOMPARE(holder->keysReceived, (QList<int>{Qt::Key_Escape, Qt::Key_F1}));
        QCOMPARE(area->lines(), QStringList{"abc"});
    }

    void inputMethodCommitIsTyped()
    {
        fill({"ab"});
        area->setCaretPosition({0, 1});
        QInputMethodEvent composing(QStringLiteral("\u00e4"), {});
        QApplication::sendEvent(area, &composing);
        QCOMPARE(area->lines(), QStringList{"ab"});   // composing is not yet text
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("\u00e4\u00f6"));
        QApplication::sendEvent(area, &committed);
        QCOMPARE(area->lines(), QStringList{QStringLiteral("a\u00e4\u00f6b")});
        QCOMPARE(static_cast<QWidget*>(area)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        QCOMPARE(static_cast<QWidget*>(area)->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a\u00e4\u00f6b"));
        area->undo();
        QCOMPARE(area->lines(), QStringList{"ab"});
    }

    // A long line at a narrow width: the rows displayedRows gives are the rows
    // on screen, they make the line again, and a wider area has fewer.
    void longLinesWrapAsShown()
    {
        QString longLine;
        for (int i = 0; i < 30; ++i)
            longLine += QStringLiteral("word%1 ").arg(i);
        longLine += QStringLiteral("x").repeated(120);   // longer than a row: broken anywhere
        fill({"short", longLine, "end"});
        const QStringList rows = area->displayedRows();
        QVERIFY2(rows.size() > 6, qPrintable(QString::number(rows.size())));
        QCOMPARE(rows.first(), QStringLiteral("short"));
        QCOMPARE(rows.last(), QStringLiteral("end"));
        QCOMPARE(rows.mid(1, rows.size() - 2).join(QString()), longLine);

        // Row k of the long line starts on screen where row k of the list starts.
        const int rowHeight = RowHeight(area->font(), area->viewport());
        qsizetype start = 0;
        for (int k = 1; k + 1 < rows.size() && (k + 1) * rowHeight < area->viewport()->height() - 8; ++k) {
            const QPoint rowLeft(ResultTextArea::kMargin, ResultTextArea::kMargin + k * rowHeight + rowHeight / 2);
            QCOMPARE(area->positionAt(rowLeft), (TextPosition{1, start}));
            start += rows[k].size();
        }

        area->resize(area->width() * 3, area->height());
        holder->resize(area->size());
        const QStringList wider = area->displayedRows();
        QVERIFY2(wider.size() < rows.size(), qPrintable(QString::number(wider.size())));
        QCOMPARE(wider.mid(1, wider.size() - 2).join(QString()), longLine);
    }

    // Lines that fit are measured instead of laid out; near the width either way
    // they must come out as a layout at that width makes them.
    void measuredLinesWrapAsLaidOut()
    {
        QStringList lines;
        for (int length = 1; length <= 90; ++length) {
            QString line;
            for (int i = 0; line.size() < length; ++i)
                line += (i % 7 == 6 ? QLatin1Char(' ') : QLatin1Char('a' + i % 26));
            lines.append(line);
            lines.append(QStringLiteral("\u00e4").repeated(length));
        }
        fill(lines);
        const int width = area->wrapWidth();
        QStringList laidOut;
        for (const QString& line : lines) {
            QTextLayout layout(line, area->font(), area->viewport());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
                row.setLineWidth(width);
            layout.endLayout();
            for (int r = 0; r < layout.lineCount(); ++r)
                laidOut.append(line.mid(layout.lineAt(r).textStart(), layout.lineAt(r).textLength()));
        }
        QCOMPARE(area->displayedRows(), laidOut);
        QVERIFY(laidOut.size() > lines.size());   // some did wrap
    }

    // The keys keep the caret in view: Ctrl+End shows the last line, Ctrl+Home
    // the first; PgDn moves the view and the caret on by the rows in view.
    void theCaretStaysInView()
    {
        QStringList lines;
        for (int i = 0; i < 500; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        fill(lines);
        area->verticalScrollBar()->setValue(0);
        area->setCaretPosition({0, 0});
        const int bottom = area->viewport()->height() - ResultTextArea::kMargin - 2;
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(area->positionAt(QPoint(2, bottom)).line, 499);
        QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(area->firstVisibleLine(), 0);
        QTest::keyClick(area, Qt::Key_PageDown);
        const qsizetype afterPage = area->caretPosition().line;
        QVERIFY2(afterPage > 3 && afterPage < 40, qPrintable(QString::number(afterPage)));
        // The row last wholly in view is now the first, and the caret keeps its
        // place on the screen (one row lower: the top margin has scrolled away).
        QCOMPARE(area->firstVisibleLine() + 1, afterPage);
        QTest::keyClick(area, Qt::Key_PageUp);
        QCOMPARE(area->firstVisibleLine(), 0);
        QCOMPARE(area->caretPosition().line, 0);
        QTest::keyClick(area, Qt::Key_PageDown);
        QTest::keyClick(area, Qt::Key_PageDown);
        QVERIFY(area->firstVisibleLine() > 0);
        QVERIFY(area->positionAt(QPoint(2, bottom)).line >= area->caretPosition().line);
    }

    // A line taller than the view counts its rows on the vertical bar while it
    // is at the top: the bar has room to move, dragging it shows the rows in
    // between, at its end the last row is at the bottom, and past the tall
    // line the bar counts lines again.
    void theBarScrollsThroughATallLine()
    {
        QString tall;
        for (int i = 0; i < 3000; ++i)
            tall += QStringLiteral("word%1 ").arg(i);
        fill({tall});
        QScrollBar* bar = area->verticalScrollBar();
        area->setCaretPosition({0, 0});
        const int rows = area->layoutOf(0)->lineCount();
        QVERIFY(rows > 100);
        QVERIFY2(bar->maximum() > rows / 2, qPrintable(QString::number(bar->maximum())));
        bar->setValue(bar->maximum() / 2);
        QCOMPARE(area->firstVisibleLine(), 0);
        QCOMPARE(area->firstVisibleRow(), bar->maximum() / 2);
        bar->setValue(bar->maximum());
        const int bottom = area->viewport()->height() - ResultTextArea::kMargin - 2;
        QCOMPARE(area->positionAt(QPoint(area->viewport()->width() - 1, bottom)), area->store().end());

        fill({QStringLiteral("before"), tall, QStringLiteral("after 1"), QStringLiteral("after 2")});
        bar->setValue(1);
        QCOMPARE(area->firstVisibleLine(), 1);
        // The tall line's rows, then the line after it, from where the last two fill the view.
        QCOMPARE(bar->maximum(), 1 + rows);
        bar->setValue(1 + 10);
        QCOMPARE(area->firstVisibleLine(), 1);
        QCOMPARE(area->firstVisibleRow(), 10);
        bar->setValue(bar->maximum());
        QCOMPARE(area->firstVisibleLine(), 2);
        QCOMPARE(bar->maximum(), 2);   // the lines count one each again
    }

    // Scrolled far into a long line, pasting a shorter long line over all the
    // text brings the view back to rows that exist.
    void aPasteThatShortensTheTopLineKeepsAValidView()
    {
        QString tall;
        for (int i = 0; i < 2000; ++i)
            tall += QStringLiteral("word%1 ").arg(i);
        fill({tall});
        area->verticalScrollBar()->setValue(0);
        const int rows = area->layoutOf(0)->lineCount();
        area->verticalScrollBar()->setValue(rows / 2);
        QCOMPARE(area->firstVisibleRow(), rows / 2);
        QApplication::clipboard()->setText(tall.left(tall.size() / 3) + QStringLiteral("\nend"));
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area->lineCount(), 2);
        QVERIFY(area->firstVisibleRow() < area->layoutOf(area->firstVisibleLine())->lineCount());
        area->viewport()->repaint();
        QCOMPARE(area->caretPosition(), (TextPosition{1, 3}));
    }

    // A drag held below the view goes on selecting and scrolling until the
    // button is let go; then it stops.
    void aDragBelowTheViewKeepsScrolling()
    {
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        fill(lines);
        area->verticalScrollBar()->setValue(0);
        QWidget* viewport = area->viewport();
        const QPoint start(1, ResultTextArea::kMargin + 2);
        const QPoint below(10, viewport->height() + 20);
        QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        const qsizetype firstCaret = area->caretPosition().line;
        QTRY_VERIFY(area->caretPosition().line > firstCaret + 3);
        QVERIFY(area->firstVisibleLine() > 0);
        QCOMPARE(area->anchorPosition(), (TextPosition{0, 0}));
        QMouseEvent release(QEvent::MouseButtonRelease, below, viewport->mapToGlobal(below), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        const TextPosition released = area->caretPosition();
        QTest::qWait(4 * ResultTextArea::kAutoScrollIntervalMs);
        QCOMPARE(area->caretPosition(), released);
        QCOMPARE(area->selectedText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("line 0"));
    }

    // Text an input method is composing shows at the caret, underlined, and is
    // not in the text until it is committed.
    void preeditShowsInline()
    {
        fill({"ab"});
        area->setCaretPosition({0, 1});
        area->viewport()->repaint();
        const QImage before = area->viewport()->grab().toImage();
        QInputMethodEvent composing(QStringLiteral("xyz"), {});
        QApplication::sendEvent(area, &composing);
        QCOMPARE(area->preeditText(), QStringLiteral("xyz"));
        QCOMPARE(area->lines(), QStringList{"ab"});
        area->viewport()->repaint();
        QVERIFY(area->viewport()->grab().toImage() != before);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("XY"));
        QApplication::sendEvent(area, &committed);
        QCOMPARE(area->preeditText(), QString());
        QCOMPARE(area->lines(), QStringList{"aXYb"});
        area->viewport()->repaint();
        QVERIFY(area->viewport()->grab().toImage() != before);
    }

    // Scrolled to the end of 243 lines, Ctrl+A and Ctrl+V of 9 lines leave the
    // view full of those lines, the scroll bar at its start.
    void pastingOverEveryLineKeepsTheViewFull()
    {
        QStringList lines;
        for (int i = 0; i < 243; ++i)
            lines.append(QStringLiteral("found line %1").arg(i));
        fill(lines);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(area->firstVisibleLine() > 200);
        QStringList pasted;
        for (int i = 0; i < 9; ++i)
            pasted.append(QStringLiteral("pasted %1").arg(i));
        QApplication::clipboard()->setText(pasted.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area->lineCount(), 10);
        QCOMPARE(area->firstVisibleLine(), 0);
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        QCOMPARE(area->positionAt(QPoint(2, ResultTextArea::kMargin + 1)).line, 0);
    }

    // The wheel scrolls by displayed rows: a line wrapped into more rows than the
    // view holds can be read to its end, and the view stops with the last row at
    // the bottom.
    void theWheelScrollsThroughALongLine()
    {
        QString longLine;
        for (int i = 0; i < 400; ++i)
            longLine += QStringLiteral("w%1 ").arg(i);
        fill({"first", longLine});
        area->verticalScrollBar()->setValue(0);
        const auto wheel = [this](int notches) {
            const QPoint at(20, 20);
            QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &event);
        };
        const int step = QApplication::wheelScrollLines();
        wheel(-1);
        QCOMPARE(area->firstVisibleLine(), 1);
        QCOMPARE(area->firstVisibleRow(), step - 1);   // "first", then rows of the long line
        const int rowsOfLongLine = static_cast<int>(area->displayedRows().size()) - 1;
        for (int i = 0; i < rowsOfLongLine; ++i)
            wheel(-1);
        // At the end the last row is at the bottom, not above it.
        const int bottom = area->viewport()->height() - ResultTextArea::kMargin - 2;
        QCOMPARE(area->positionAt(QPoint(area->viewport()->width() - 8, bottom)).column, longLine.size());
        QVERIFY(area->firstVisibleRow() > 0);
        for (int i = 0; i < rowsOfLongLine; ++i)
            wheel(1);
        QCOMPARE(area->firstVisibleLine(), 0);
        QCOMPARE(area->firstVisibleRow(), 0);
    }

    // Assistive tools read the text, the caret and the selection, and edit it.
    void accessibleTextInterface()
    {
        fill({"first", QStringLiteral("s\u00e9cond"), "third"});
        area->setAccessibleName(QStringLiteral("Results"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
        QVERIFY(accessible->state().editable);
        QVERIFY(accessible->state().multiLine);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        const QString all = QStringLiteral("first\ns\u00e9cond\nthird");
        QCOMPARE(text->characterCount(), all.size());
        QCOMPARE(text->text(0, text->characterCount()), all);
        QCOMPARE(text->text(3, 9), all.mid(3, 6));

        area->setCaretPosition({1, 2});
        QCOMPARE(text->cursorPosition(), 8);
        text->setSelection(0, 2, 8);
        QCOMPARE(area->selectedText(), all.mid(2, 6));
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 2);
        QCOMPARE(end, 8);
        QCOMPARE(text->selectionCount(), 1);
        int wordStart = -1;
        int wordEnd = -1;
        QCOMPARE(text->textAtOffset(15, QAccessible::WordBoundary, &wordStart, &wordEnd), QStringLiteral("third"));

        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        QVERIFY(editable);
        editable->insertText(5, QStringLiteral("!"));
        QCOMPARE(area->lines(), (QStringList{"first!", QStringLiteral("s\u00e9cond"), "third"}));
        area->undo();
        QCOMPARE(area->lines(), (QStringList{"first", QStringLiteral("s\u00e9cond"), "third"}));
    }
};

QTEST_MAIN(ResultTextAreaTest)
#include "result_text_area_test.moc"
