/*
 * Takes the smaller image up to size 16 and the larger above, then scales if the width differs:
 * size 20 shrinks the larger one.
 */
#include "plugin/ModuleIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

QIcon LoadSmallIcon() {
    const int nSize = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap pixmap(nSize <= 16 ? QStringLiteral(":/ostrell/icon22771-16.png")
                               : QStringLiteral(":/ostrell/icon22771-32.png"));
    if (!pixmap.isNull() && pixmap.width() != nSize) {
        pixmap = pixmap.scaled(nSize, nSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QIcon(pixmap);
}
