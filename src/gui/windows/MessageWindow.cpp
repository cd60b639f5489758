#include "windows/MessageWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "app/AccessibleRoles.h"
#include "app/TextConversion.h"

namespace {
MessageAccessibilityUpdate updateAccessibility = &QAccessible::updateAccessibility;
}  // namespace

MessageAccessibilityUpdate AccessibilityUpdate()
{
    return updateAccessibility;
}

void SetMessageAccessibilityUpdateForTesting(MessageAccessibilityUpdate update)
{
    updateAccessibility = update ? update : &QAccessible::updateAccessibility;
}

MessageWindow::MessageWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                          | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("MsgForm"));
    setWindowTitle(tr("Message"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    messagePanel = new QFrame(this);
    messagePanel->setObjectName(QStringLiteral("panMessage"));
    messagePanel->setFrameShape(QFrame::NoFrame);
    auto* windowLayout = new QHBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(messagePanel);

    messageText = new QLabel(messagePanel);
    messageText->setObjectName(QStringLiteral("lbMes"));
    messageText->setTextFormat(Qt::PlainText);
    messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    messageText->setWordWrap(false);
    auto* panelLayout = new QHBoxLayout(messagePanel);
    panelLayout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    panelLayout->addWidget(messageText);

    hideTimer = new QTimer(this);
    hideTimer->setObjectName(QStringLiteral("Timer1"));
    hideTimer->setSingleShot(true);
    connect(hideTimer, &QTimer::timeout, this, &MessageWindow::hideMessage);

    QFont messageFont = font();
    messageFont.setPointSize(8);
    setFont(messageFont);
    setFixedSize(295, 124);
}

void MessageWindow::showText(const std::string& text)
{
    // Lines end at carriage returns only; a line feed inside a line is not shown,
    // so the window holds exactly the lines it was sized for.
    QStringList lines = ToQt(text).split(QLatin1Char('\r'));
    for (QString& line : lines)
        line.remove(QLatin1Char('\n'));
    messageText->setText(lines.join(QLatin1Char('\n')));

    fitToLines(lines);
    show();
    raise();
    QApplication::processEvents();
    // The frame is known once the window is shown: the minimum is an outer size.
    fitToLines(lines);
    placed_ = true;

    // The window never takes the focus: an alert makes screen readers speak the text.
    setAccessibleDescription(messageText->text());
    QAccessibleEvent alert(this, QAccessible::Alert);
    AccessibilityUpdate()(&alert);

    // A running countdown goes on: a second message ends with the first one's period.
    if (!hideTimer->isActive())
        hideTimer->start(kHintHidePause);
}

void MessageWindow::fitToLines(const QStringList& lines)
{
    const QFontMetrics metrics(messageText->font());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();

    // Without a window manager (or before the first showing) the frame is zero.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const int clientWidth = std::max(widest + 2 * kBorder, kMinimumOuterWidth - frameExtra.width());
    const int clientHeight = std::max(static_cast<int>(lines.size()) * lineHeight + 2 * kBorder,
                                      kMinimumOuterHeight - frameExtra.height());
    setFixedSize(clientWidth, clientHeight);   // the top-left corner stays where it is
    if (placed_)
        return;

    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize outer(clientWidth + frameExtra.width(), clientHeight + frameExtra.height());
        move(available.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
}

void MessageWindow::hideMessage()
{
    hideTimer->stop();
    close();   // closing only hides the window; it is kept for the next message
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();   // the countdown goes on, as after a click on the close button
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowTimedMessage(MessageWindow* window, const std::string& text)
{
    if (window)
        window->showText(text);
}
