// Where the export window is created and how it is fitted around its first page. Rectangles
// are the window's outer edges (its frame), as QRect with the usual exclusive right and
// bottom edges (left + width, top + height).
#pragma once

#include <QRect>

constexpr int kExportWindowWidth = 500;
constexpr int kExportWindowLeft = 300;

// The rectangle the window is created with on a screen nScreenHeight pixels high: half the
// screen's height, 500 wide, left edge 300, top edge a quarter of that height (integer
// divisions).
QRect GetCreateWindowRect(int nScreenHeight);

// The window's frame fitted around a button of its first page, both given in the window's
// client coordinates: the left and top edges stay, the right edge becomes the button's
// right edge plus the button's height and the bottom edge the button's bottom edge plus the
// button's height.
QRect FitWindowAroundButton(const QRect& rcWindow, const QRect& rcButton);
