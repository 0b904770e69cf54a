// The window's icon: a sheet with a table on it and an arrow pointing into it.
#pragma once

#include <QImage>

// Paints the icon at nSize x nSize pixels (16 and 32 are used).
QImage PaintSmallIcon(int nSize);
