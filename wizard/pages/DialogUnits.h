// Dialog units to pixels, by the base units of the 8-point sans-serif dialog font (6 x 13
// pixels): x = du * 6 / 4 and y = du * 13 / 8, rounded to the nearest pixel. The dialog
// templates in resources/dialogs/ were laid out by the same rule; controls that the pages
// add in code use it too.
#pragma once

#include <QRect>

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

constexpr int MapDialogUnitsX(int nUnits) {
    return (nUnits * kDialogBaseUnitX + 2) / 4;
}
constexpr int MapDialogUnitsY(int nUnits) {
    return (nUnits * kDialogBaseUnitY + 4) / 8;
}

// A rectangle given in dialog units (left, top, width, height): its edges are mapped one by
// one, so that neighbouring controls keep their gaps.
inline QRect MapDialogRect(int x, int y, int cx, int cy) {
    const int nLeft = MapDialogUnitsX(x);
    const int nTop = MapDialogUnitsY(y);
    return QRect(nLeft, nTop, MapDialogUnitsX(x + cx) - nLeft, MapDialogUnitsY(y + cy) - nTop);
}
