/*
 * Registers a factory with Qt's accessibility layer that gives a few widgets, picked by class
 * name, a role of their own. A null answer leaves the object to Qt's other ways of finding an
 * interface.
 */
#include "app/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* VantorRoles(const QString& className, QObject* object)
{
    QWidget* widget = object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    if (!widget)
        return nullptr;
    if (className == QLatin1String("MainWindow"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("MessageWindow"))
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    // The main window's two panels hold its controls; they read as named groups.
    const QWidget* parent = widget->parentWidget();
    // The class name alone would match unrelated frames, so the parent and the object name must
    // agree as well.
    if (className == QLatin1String("QFrame") && parent && parent->inherits("MainWindow")
        && (widget->objectName() == QLatin1String("Panel1") || widget->objectName() == QLatin1String("Panel2")))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&VantorRoles);
        return true;
    }();
    (void)installed;
}
