/*
 * Sets a page font sized in pixels, so its height does not follow the screen's DPI.
 */
#include "wizard/pages/PageFont.h"

#include <QFont>
#include <QWidget>

void ApplyDialogFont(QWidget* pPage) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    pPage->setFont(font);
}
