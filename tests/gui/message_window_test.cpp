// The timed message window: its size for a text, and the countdown that hides it.
// Timings are checked with wide margins: the window's own remaining time, and
// waits of several seconds for it to hide.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "app/Dialogs.h"
#include "run/WindowRunObserver.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

namespace {
// Long enough for a period of kHintHidePause plus a slow machine.
constexpr int kHideTimeout = 4 * kHintHidePause;
}  // namespace

// The tests share one window and read its label and timer directly. They show messages through
// ShowTimedMessage(), then compare the geometry with values worked out from the label's font, or
// the timer's remaining time with the time already waited.
class MessageWindowTest : public QObject {
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(), so a test sees it in the state the earlier
    // ones left, apart from what cleanup() resets.
    MessageWindow* messageWindow = nullptr;   // the one the timed messages go to

    // Measures with the label's own font, so the expected widths hold on any machine whatever font
    // it uses. An empty list gives 0.
    int widestLine(const QStringList& lines) const
    {
        const QFontMetrics metrics(messageWindow->messageText->font());
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    }

private slots:
    void initTestCase()
    {
        messageWindow = new MessageWindow();
        QCOMPARE(messageWindow->windowTitle(), QStringLiteral("Message"));
        QVERIFY(messageWindow->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!messageWindow->isVisible());
        QVERIFY(!messageWindow->hideTimer->isActive());
    }

    void cleanupTestCase()
    {
        delete messageWindow;
        messageWindow = nullptr;
    }

    void cleanup()
    {
        // A message that arrives during a countdown joins it. The timing tests therefore need the
        // previous test's message ended first, or they would measure what was left of an old
        // period.
        messageWindow->hideMessage();
    }

    void sizesItselfToTheText_data()
    {
        // The input separates its lines with a carriage return; the second column lists the lines
        // as the label should show them.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("shownLines");
        QTest::newRow("one short line") << QByteArray("Task performed") << QStringList{"Task performed"};
        QTest::newRow("short and long line")
            << QByteArray("Done\r* 12345 files copied into the folder that was chosen for them *")
            << QStringList{"Done", "* 12345 files copied into the folder that was chosen for them *"};
        QTest::newRow("many lines") << QByteArray("1\r2\r3\r4\r5\r6\r7\r8")
                                    << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        // A line feed is dropped without a space or break in its place, so the two words run
        // together.
        QTest::newRow("line feed is no separator") << QByteArray("one\ntwo") << QStringList{"onetwo"};
        // An empty text still counts as one line, which the height formula below multiplies by.
        QTest::newRow("empty") << QByteArray("") << QStringList{""};
    }

    void sizesItselfToTheText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, shownLines);
        ShowTimedMessage(messageWindow, text.toStdString());
        QVERIFY(messageWindow->isVisible());
        QCOMPARE(messageWindow->messageText->text(), shownLines.join(QLatin1Char('\n')));

        const QFontMetrics metrics(messageWindow->messageText->font());
        // What the window system adds around the client area: borders and title bar, or zero where
        // windows have no frame.
        const QSize frame = messageWindow->frameGeometry().size() - messageWindow->size();
        // The 30 is the margin of 15 pixels on both sides. The minimum applies to the outer width:
        // without a frame, a line of 60 pixels gives 90 and is raised to 120, one of 200 gives
        // 230.
        const int expectedWidth = std::max(widestLine(shownLines) + 30 + frame.width(), 120);
        // Works like the width, with a minimum of 100. At a line height of 16 and no frame, one
        // line needs 46 and becomes 100, while eight need 128 + 30 = 158.
        const int expectedHeight =
            std::max(static_cast<int>(shownLines.size()) * metrics.height() + 30 + frame.height(), 100);
        QCOMPARE(messageWindow->frameGeometry().size(), QSize(expectedWidth, expectedHeight));

        // The text starts 15 pixels from the left of the client area, centred vertically.
        const QRect label(messageWindow->messageText->mapTo(messageWindow, QPoint(0, 0)), messageWindow->messageText->size());
        QCOMPARE(label.left(), 15);
        QCOMPARE(label.top(), 15);
        // QRect::bottom() is the last row inside the rectangle, so a margin of 15 gives height -
        // 16. In a client area 100 high the label covers rows 15 to 84.
        QCOMPARE(label.bottom(), messageWindow->height() - 16);
        QVERIFY(messageWindow->messageText->alignment() & Qt::AlignVCenter);

    }

    // The first message centres the window on the screen; each later one resizes it
    // where it stands (its top-left corner stays), also after the user moved it.
    void laterMessagesResizeTheWindowWhereItStands_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("movedByUser");
        const QByteArray shortText("Task performed");
        // The two carriage returns in a row make an empty line, so this text is both wider and
        // taller than the short one.
        const QByteArray longText("* 12345 files copied into the folder that was chosen for them *\r\rsecond line");
        QTest::newRow("short, then long") << shortText << longText << false;
        QTest::newRow("long, then short") << longText << shortText << false;
        QTest::newRow("short, moved, then long") << shortText << longText << true;
        QTest::newRow("long, moved, then short") << longText << shortText << true;
        QTest::newRow("same text again, moved") << shortText << shortText << true;
    }

    void laterMessagesResizeTheWindowWhereItStands()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, movedByUser);
        // A window of its own, because only the first message centres it and the shared one may
        // have shown messages already.
        MessageWindow window;
        window.showText(first.toStdString());
        const QPoint screenCentre = window.screen()->availableGeometry().center();
        // An even width or height has no exact middle pixel, so the centres may be one apart.
        QVERIFY(std::abs(window.frameGeometry().center().x() - screenCentre.x()) <= 1);
        QVERIFY(std::abs(window.frameGeometry().center().y() - screenCentre.y()) <= 1);
        const QSize firstSize = window.frameGeometry().size();

        if (movedByUser) {
            // pos() and move() both count from the outer frame, so the shift is exact. The events
            // are processed before the corner is read, to let the move take effect.
            window.move(window.pos() - QPoint(37, 23));
            QApplication::processEvents();
        }
        const QPoint corner = window.frameGeometry().topLeft();
        window.showText(second.toStdString());
        QCOMPARE(window.frameGeometry().topLeft(), corner);
        // Checks both directions: different texts must change the size, and the same text must
        // keep it.
        QCOMPARE(window.frameGeometry().size() == firstSize, first == second);
        window.hideMessage();
    }

    void shortTextGetsTheMinimumSize()
    {
        // With the margins of 30, a text under 90 pixels stays below the minimum of 120, provided
        // the frame adds nothing.
        QVERIFY(widestLine({"Task performed"}) < 90);   // otherwise the case below proves nothing
        ShowTimedMessage(messageWindow, "Task performed");
        QCOMPARE(messageWindow->frameGeometry().size(), QSize(120, 100));
    }

    void hidesItselfAfterThePause()
    {
        QElapsedTimer clock;
        // Started before the message is shown, so the measured time can't come out shorter than
        // the countdown itself.
        clock.start();
        ShowTimedMessage(messageWindow, "Search Finished");
        QVERIFY(messageWindow->isVisible());
        QVERIFY(messageWindow->hideTimer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!messageWindow->isVisible(), kHideTimeout);
        QVERIFY(clock.elapsed() >= kHintHidePause - 500);   // not long before its time (timers may be coarse)
        QVERIFY(!messageWindow->hideTimer->isActive());
    }

    void secondMessageDoesNotRestartTheCountdown()
    {
        QElapsedTimer clock;
        clock.start();
        ShowTimedMessage(messageWindow, "first");
        // qWait() keeps the event loop running, so the countdown goes on during the wait; a plain
        // sleep would hold back the timer's events.
        QTest::qWait(1500);
        ShowTimedMessage(messageWindow, "second message, longer than the first");
        QVERIFY(messageWindow->isVisible());
        QCOMPARE(messageWindow->messageText->text(), QStringLiteral("second message, longer than the first"));
        QVERIFY(messageWindow->width() > 120);   // resized for the new text
        // At least 1500 ms of the first period are gone; a restart would leave ~2500.
        const int remaining = messageWindow->hideTimer->remainingTime();
        // remainingTime() is -1 for a stopped timer, so the lower bound also proves that the
        // countdown is still running.
        QVERIFY2(remaining >= 0 && remaining < 1500, qPrintable(QString::number(remaining)));
        QTRY_VERIFY_WITH_TIMEOUT(!messageWindow->isVisible(), kHideTimeout);
    }

    void messageAfterHidingGetsAFullPeriod()
    {
        ShowTimedMessage(messageWindow, "one");
        QTRY_VERIFY_WITH_TIMEOUT(!messageWindow->isVisible(), kHideTimeout);
        ShowTimedMessage(messageWindow, "two");
        QVERIFY(messageWindow->isVisible());
        QVERIFY(messageWindow->hideTimer->isActive());
        // The first period has run out, so this message must start a new one; a bound of 2000
        // leaves room for a slow machine.
        QVERIFY2(messageWindow->hideTimer->remainingTime() > 2000, qPrintable(QString::number(messageWindow->hideTimer->remainingTime())));
        QTRY_VERIFY_WITH_TIMEOUT(!messageWindow->isVisible(), kHideTimeout);
    }

    void closingByHandKeepsTheCountdown()
    {
        ShowTimedMessage(messageWindow, "closed by hand");
        QTest::qWait(1000);
        // Closing only hides the window: the object lives on and its timer with it, so the checks
        // below may still use both.
        messageWindow->close();
        QVERIFY(!messageWindow->isVisible());
        QVERIFY(messageWindow->hideTimer->isActive());
        // The next message ends with the old period, not a new one.
        ShowTimedMessage(messageWindow, "comes before the period ends");
        QVERIFY(messageWindow->isVisible());
        const int remaining = messageWindow->hideTimer->remainingTime();
        // One second of the period has passed before the second message. A restarted countdown
        // would still have more than 2000 ms left.
        QVERIFY2(remaining >= 0 && remaining < 2000, qPrintable(QString::number(remaining)));
        QTRY_VERIFY_WITH_TIMEOUT(!messageWindow->isVisible(), kHideTimeout);
    }

    void aRunsNoticesReachTheWindowThroughItsObserver()
    {
        ResultViewer viewer;
        // The observer is a temporary and is gone after this statement, while the window keeps
        // showing the message. No translator is installed, so the text is the English one, with
        // the count of 3 filled in.
        WindowRunObserver(viewer, messageWindow, Dialogs()).notice(vantor::Message{vantor::MessageKind::FilesCopied, {}, 3});
        QVERIFY(messageWindow->isVisible());
        QCOMPARE(messageWindow->messageText->text(), QStringLiteral("* 3 files copied *"));
    }
};

// Windows and fonts need a running QApplication, which this macro creates before it runs the
// tests.
QTEST_MAIN(MessageWindowTest)
#include "message_window_test.moc"
