#include "wizard/pages/PageFont.h"

#include <QFont>
#include <QWidget>

void ApplyDialogFont(QWidget* pPage) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    pPage->setFont(font);
}
