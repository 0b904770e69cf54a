/*
 * Draws the icon in layers on a transparent image, using coordinates of a 16 x 16 grid that is
 * scaled to the requested size.
 */
#include "resources/painter/SmallIcon.h"

#include <QPainter>
#include <QPainterPath>

QImage PaintSmallIcon(int nSize) {
    QImage image(nSize, nSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels every unit covers 2 pixels, pen widths included.
    painter.scale(nSize / 16.0, nSize / 16.0);

    // The sheet with a table on it.
    QRectF sheet(4.5, 1.5, 11, 13);
    painter.setPen(QPen(QColor(30, 70, 100), 1));
    painter.setBrush(QColor(250, 252, 253));
    painter.drawRect(sheet);
    painter.fillRect(QRectF(5, 2, 10, 3), QColor(40, 130, 160));
    painter.setPen(QPen(QColor(120, 150, 165), 0.8));
    // Gives row lines at 7.5, 10 and 12.5.
    for (double y = 7.5; y < 14; y += 2.5) {
        painter.drawLine(QPointF(5, y), QPointF(15, y));
    }
    painter.drawLine(QPointF(9.5, 5), QPointF(9.5, 14));

    // The arrow into it.
    QPainterPath arrow;
    arrow.moveTo(0.5, 7.5);
    arrow.lineTo(4.5, 7.5);
    arrow.lineTo(4.5, 5);
    arrow.lineTo(8.5, 9);
    arrow.lineTo(4.5, 13);
    arrow.lineTo(4.5, 10.5);
    arrow.lineTo(0.5, 10.5);
    arrow.closeSubpath();
    // Painted last, so the arrow's head, reaching to x = 8.5, covers the sheet's left edge at 4.5.
    painter.setPen(QPen(QColor(150, 90, 10), 0.8));
    painter.setBrush(QColor(250, 190, 60));
    painter.drawPath(arrow);
    painter.end();
    return image;
}
