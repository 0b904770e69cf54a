#include "plugin/QtOwnerWidget.h"

#include <QApplication>
#include <QWidget>

QWidget* FindOwnerWidget(const void* pOwner) {
    if (!pOwner) {
        return nullptr;
    }
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* pWidget : widgets) {
        if (static_cast<const void*>(pWidget) == pOwner) {
            // A hidden owner (a window still being created) cannot carry a dialog.
            return pWidget->window()->isVisible() ? pWidget : nullptr;
        }
    }
    return nullptr;
}
