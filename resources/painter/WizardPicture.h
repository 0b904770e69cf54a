// The wizard picture shown at the left edge of every wizard page: a column of log records
// (rows of bytes) that pass a funnel and come out as the cells of a table.
#pragma once

#include <QImage>

// Width and height of the picture in pixels.
constexpr int kWizardPictureWidth = 104;
constexpr int kWizardPictureHeight = 367;

// Paints the picture into a new 24-bit image.
QImage PaintWizardPicture();
