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

#include <QPointer>
#include <QTimer>

void PendingOuterSize::remember(const QWidget& window)
{
    size_ = window.frameGeometry().size();
}

bool PendingOuterSize::fit(QWidget& window)
{
    if (!size_.isValid())
        return true;
    const QSize frameExtra = window.frameGeometry().size() - window.size();
    if (frameExtra.width() <= 0 && frameExtra.height() <= 0)
        return false;   // no frame yet (or none at all): nothing to correct
    window.resize(size_ - frameExtra);
    size_ = QSize();
    return true;
}

void PendingOuterSize::fitOnShow(QWidget& window)
{
    if (fit(window))
        return;
    QPointer<QWidget> guarded(&window);
    QTimer::singleShot(0, &window, [this, guarded] {
        if (guarded)
            fit(*guarded);
        size_ = QSize();
    });
}
