#include "app/HintPause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Gives a widget the hint-hide pause just before it shows its hint. Qt sends the
// hint event to the widget under the mouse and then to its parents until one
// shows a hint; each of them gets the pause.
class HintPauseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->toolTipDuration() < 0)
                widget->setToolTipDuration(kHintHidePause);
        }
        return false;
    }
};

}  // namespace

void InstallHintPause(QCoreApplication& application)
{
    application.installEventFilter(new HintPauseFilter(&application));
}
