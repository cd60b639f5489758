#pragma once
// A window's place and size as the settings file stores them: "Top,Left,Height,Width"
// of the outer frame, in screen pixels.
#include <string>

class QWidget;

// "top,left,height,width" of the window's outer frame.
std::string GeometryValue(const QWidget& window);
// Applies the fields of a stored value one at a time, in the order top, left,
// height, width, up to fieldCount fields. A field that is not a whole number
// throws ConvertError after the fields before it were applied.
void ApplyGeometryValue(QWidget& window, const std::string& value, int fieldCount = 4);
// Neither minimised nor maximised (nor full screen).
bool IsNormalState(const QWidget& window);

#include <QRect>
#include <QSize>
#include <functional>

// Calls 'framed' once the window manager has framed the window (its frame is known),
// which under X11 may be several event-loop turns after the first showing; at once
// when it is framed already. Without a frame after a few seconds (no window manager,
// or one that draws none) it gives up and 'framed' is not called.
void WhenFramed(QWidget& window, std::function<void()> framed);

// The frame rectangle 'outer' moved, and where it must be shrunk, into 'available'
// (a screen's available geometry); it is never made smaller than 'minimum'.
QRect FitIntoScreen(const QRect& outer, const QRect& available, const QSize& minimum);

// Stored and standard sizes are outer sizes, but the frame is only known once the
// window is shown and framed. This keeps the wanted outer size until then and
// corrects the client size once the frame is known, keeping the window within the
// screen's available geometry; a size the user chooses afterwards stays.
class PendingOuterSize {
public:
    void remember(const QWidget& window);
    // Call from showEvent.
    void fitOnShow(QWidget& window);

private:
    void fit(QWidget& window);
    QSize size_;
};
