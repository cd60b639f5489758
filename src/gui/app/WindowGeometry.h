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

#include <QSize>

// Stored and standard sizes are outer sizes, but the frame is only known once the
// window is shown. This keeps the wanted outer size until then and corrects the
// client size once, at the first showing (and once more when the window manager
// frames the window a moment later); a size the user chooses afterwards stays.
class PendingOuterSize {
public:
    void remember(const QWidget& window);
    // Call from showEvent.
    void fitOnShow(QWidget& window);

private:
    bool fit(QWidget& window);
    QSize size_;
};
