/*
 * Writes a window's outer frame as text, applies such text again, and corrects sizes that could
 * only be guessed before the window manager added its frame. Stored numbers are outer sizes while
 * Qt resizes the client area, so the code keeps subtracting the difference between the two. A
 * wanted size is remembered first; on showing, a watcher waits for the frame, and the size is then
 * fitted into the screen and applied once.
 */
#include "app/WindowGeometry.h"

#include <QWidget>

#include "util/ExtractField.h"
#include "util/TextRoutines.h"

std::string GeometryValue(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return std::to_string(frame.top()) + "," + std::to_string(frame.left()) + ","
           + std::to_string(frame.height()) + "," + std::to_string(frame.width());
}

void ApplyGeometryValue(QWidget& window, const std::string& value, int fieldCount)
{
    // The frame adds to the client size; before the first showing it is zero.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // With a frame 810 wide around a client 800 wide the extra is 10, so a stored width of 610
    // resizes the client to 600.
    const int extraWidth = frame.width() - client.width();
    const int extraHeight = frame.height() - client.height();
    for (int field = 1; field <= fieldCount; ++field) {
        const int number = vantor::ParseInt32OrThrow(vantor::ExtractField(value, ",", field, 1));
        switch (field) {
        case 1: window.move(window.frameGeometry().left(), number); break;
        case 2: window.move(number, window.frameGeometry().top()); break;
        case 3: window.resize(window.width(), number - extraHeight); break;
        case 4: window.resize(number - extraWidth, window.height()); break;
        default: break;
        }
    }
}

bool IsNormalState(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// A window not yet framed and one that never gets a frame look the same here, hence the watcher's
// time limit.
bool HasFrame(const QWidget& window)
{
    const QSize extra = window.frameGeometry().size() - window.size();
    return extra.width() > 0 || extra.height() > 0;
}

// Watches a shown window until its frame is known: at each move, resize or show
// of the window and every 20 ms, for at most kPatienceMs.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget& window, std::function<void()> framed)
        : QObject(&window), window_(&window), framed_(std::move(framed))
    {
        window.installEventFilter(this);
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { check(); });
        timer_.start();
        clock_.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window has handled the event, so the check is put off to the
        // next event-loop turn.
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                                   || event->type() == QEvent::Show))
            QTimer::singleShot(0, this, [this] { check(); });
        return false;
    }

private:
    static constexpr int kPatienceMs = 5000;

    void check()
    {
        // Checks already queued can still arrive after the watcher has finished; the callback must
        // run once at most.
        if (done_)
            return;
        if (window_ && HasFrame(*window_)) {
            done_ = true;
            timer_.stop();
            window_->removeEventFilter(this);
            // Held in a local, the callback outlives this object even if it destroys the window,
            // which owns the watcher.
            const std::function<void()> framed = std::move(framed_);
            deleteLater();
            framed();
            return;
        }
        if (!window_ || clock_.elapsed() > kPatienceMs) {
            done_ = true;
            timer_.stop();
            deleteLater();
        }
    }

    QPointer<QWidget> window_;
    std::function<void()> framed_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool done_ = false;
};

}  // namespace

void WhenFramed(QWidget& window, std::function<void()> framed)
{
    if (HasFrame(window)) {
        framed();
        return;
    }
    new FrameWatcher(window, std::move(framed));
}

QRect FitIntoScreen(const QRect& outer, const QRect& available, const QSize& minimum)
{
    if (!available.isValid())
        return outer;
    // The minimum is applied last, so it wins over the available size.
    const QSize size = outer.size().boundedTo(available.size()).expandedTo(minimum);
    QRect fitted(outer.topLeft(), size);
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    // Left and top come last so that the top left corner stays visible when the minimum exceeds
    // the screen: 900 wide at left 50 on pixels 0 to 799 is first moved to -100, then back to 0.
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void PendingOuterSize::remember(const QWidget& window)
{
    size_ = window.frameGeometry().size();
}

void PendingOuterSize::fit(QWidget& window)
{
    if (!size_.isValid())
        return;
    const QSize frameExtra = window.frameGeometry().size() - window.size();
    QRect outer(window.frameGeometry().topLeft(), size_);
    // Forgotten before any resize, and also when the window is maximised, so later showings leave
    // the user's size alone.
    size_ = QSize();
    if (!IsNormalState(window))
        return;
    // The minimum size is a client size; the frame is added to compare outer sizes.
    if (const QScreen* screen = window.screen())
        outer = FitIntoScreen(outer, screen->availableGeometry(), window.minimumSize() + frameExtra);
    window.resize(outer.size() - frameExtra);
    if (outer.topLeft() != window.frameGeometry().topLeft())
        window.move(outer.topLeft());
}

void PendingOuterSize::fitOnShow(QWidget& window)
{
    if (!size_.isValid())
        return;
    QPointer<QWidget> guarded(&window);
    // The callback uses this object, which must therefore live as long as the window is being
    // watched.
    WhenFramed(window, [this, guarded] {
        if (guarded)
            fit(*guarded);
    });
}
