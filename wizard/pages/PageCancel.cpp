/*
 * Runs a callback on Escape while the page or one of its children has the focus; the page owns the
 * shortcut.
 */
#include "wizard/pages/PageCancel.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void ConnectCancelCommand(QWidget* pPage, std::function<void()> onCancel) {
    auto* pShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), pPage);
    pShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(pShortcut, &QShortcut::activated, pPage, std::move(onCancel));
}
