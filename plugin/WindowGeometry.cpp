/*
 * Computes the export window's first and fitted rectangles in integer arithmetic.
 */
#include "plugin/WindowGeometry.h"

QRect GetCreateWindowRect(int nScreenHeight) {
    const int nHeight = nScreenHeight / 2;
    // A screen 1080 high gives a height of 540 and a top edge of 135.
    return QRect(kExportWindowLeft, nHeight / 4, kExportWindowWidth, nHeight);
}

QRect FitWindowAroundButton(const QRect& rcWindow, const QRect& rcButton) {
    const int h = rcButton.height();
    const int nRight = rcButton.x() + rcButton.width() + h;
    const int nBottom = rcButton.y() + rcButton.height() + h;
    return QRect(rcWindow.x(), rcWindow.y(), nRight - rcWindow.x(), nBottom - rcWindow.y());
}
