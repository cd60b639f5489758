// The application object as the program creates it: Qt's command-line options on
// the command line change nothing, no application name is added to window titles,
// and hints hide after the hint-hide pause.
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

#include <iterator>

#include "app/HintPause.h"
#include "app/VantorApplication.h"

namespace {

// The program name and a command line of Qt's own options.
char programName[] = "vantor";
char reverse[] = "-reverse";
char windowTitle[] = "-qwindowtitle";
char windowTitleValue[] = "Changed";
char style[] = "-style";
char styleValue[] = "windows";
char* commandLine[] = {programName, reverse, windowTitle, windowTitleValue, style, styleValue, nullptr};

// Sends the hint event that the mouse resting on the widget would send.
void restMouseOn(QWidget& widget)
{
    const QPoint inside(widget.width() / 2, widget.height() / 2);
    QHelpEvent event(QEvent::ToolTip, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        QToolTip::hideText();
    }

    void qtSeesTheProgramNameOnly()
    {
        QCOMPARE(QCoreApplication::arguments(), QStringList{QStringLiteral("vantor")});
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);   // not -reverse

        QWidget window;
        window.setWindowTitle(QStringLiteral("Vantor"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantor"));   // not -qwindowtitle
        QVERIFY(window.windowHandle() != nullptr);
        QCOMPARE(window.windowHandle()->title(), QStringLiteral("Vantor"));
        QVERIFY(!window.isRightToLeft());
    }

    void windowTitlesGetNoApplicationName()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vanto"));
        // Qt adds the display name to every title under X11 and Wayland once it is
        // set; while it is not set, it follows the application name.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString displayName = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(QStringLiteral("Vanto"));
        QCOMPARE(displayName, QStringLiteral("probe"));
    }

    void hintsHideAfterTheHintPause_data()
    {
        QTest::addColumn<bool>("ownHint");   // the child has a hint, or shows its parent's
        QTest::newRow("own hint") << true;
        QTest::newRow("parent's hint") << false;
    }

    void hintsHideAfterTheHintPause()
    {
        QFETCH(bool, ownHint);
        QWidget window;
        window.setToolTip(QStringLiteral("Give labels of files to be selected"));
        auto* child = new QLabel(QStringLiteral("Date"), &window);
        if (ownHint)
            child->setToolTip(QStringLiteral("Napsauta kalenteri auki"));
        window.resize(200, 100);
        child->setGeometry(10, 10, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        restMouseOn(*child);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), ownHint ? child->toolTip() : window.toolTip());
        // The widget whose hint is shown tells Qt how long it stays.
        QWidget& shown = ownHint ? static_cast<QWidget&>(*child) : window;
        QCOMPARE(shown.toolTipDuration(), kHintHidePause);
    }

    void aDurationOfTheWidgetsOwnStays()
    {
        QLabel label(QStringLiteral("x"));
        label.setToolTip(QStringLiteral("hint"));
        label.setToolTipDuration(6000);
        label.resize(100, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        restMouseOn(label);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(label.toolTipDuration(), 6000);
    }
};

// The application is created as main() creates it, with Qt's options on the
// command line; the test options of this program are read from its real one.
int main(int argc, char** argv)
{
    int count = static_cast<int>(std::size(commandLine)) - 1;
    VantorApplication application(count, commandLine);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
