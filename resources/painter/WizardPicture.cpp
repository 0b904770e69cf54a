#include "resources/painter/WizardPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A small fixed pseudo-random sequence, so that the picture is the same on every build.
class CPatternSource {
  public:
    unsigned Next() {
        m_nState = m_nState * 1103515245u + 12345u;
        return (m_nState >> 16) & 0x7FFF;
    }

  private:
    unsigned m_nState = 22017;
};

void PaintBackground(QPainter& painter) {
    QLinearGradient gradient(0, 0, 0, kWizardPictureHeight);
    gradient.setColorAt(0.0, QColor(18, 52, 86));
    gradient.setColorAt(0.55, QColor(22, 96, 120));
    gradient.setColorAt(1.0, QColor(12, 40, 64));
    painter.fillRect(0, 0, kWizardPictureWidth, kWizardPictureHeight, gradient);

    // Faint diagonal lines across the whole picture.
    painter.setPen(QPen(QColor(255, 255, 255, 14), 1));
    for (int x = -kWizardPictureHeight; x < kWizardPictureWidth; x += 9) {
        painter.drawLine(x, kWizardPictureHeight, x + kWizardPictureHeight, 0);
    }
}

// Log records: short rows of byte blocks of varying lengths, fading in from the top.
void PaintRecords(QPainter& painter, CPatternSource& source) {
    const int nLeft = 10;
    for (int nRow = 0; nRow < 11; ++nRow) {
        int y = 10 + nRow * 8;
        int nAlpha = 70 + nRow * 15;
        int nBlocks = 3 + static_cast<int>(source.Next() % 6);
        int x = nLeft;
        for (int nBlock = 0; nBlock < nBlocks && x < kWizardPictureWidth - 14; ++nBlock) {
            int nWidth = 5 + static_cast<int>(source.Next() % 9);
            QColor color =
                nBlock == 0 ? QColor(250, 200, 90, nAlpha) : QColor(170, 220, 240, nAlpha);
            painter.fillRect(x, y, nWidth, 5, color);
            x += nWidth + 3;
        }
    }
}

// The funnel the records pass, with a signal trace running through it.
void PaintFunnel(QPainter& painter) {
    QPainterPath funnel;
    funnel.moveTo(8, 100);
    funnel.lineTo(96, 100);
    funnel.lineTo(62, 126);
    funnel.lineTo(62, 136);
    funnel.lineTo(42, 136);
    funnel.lineTo(42, 126);
    funnel.closeSubpath();
    QLinearGradient gradient(0, 100, 0, 136);
    gradient.setColorAt(0.0, QColor(255, 255, 255, 70));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 25));
    painter.setPen(QPen(QColor(230, 245, 255, 160), 1.2));
    painter.setBrush(gradient);
    painter.drawPath(funnel);

    QPainterPath trace;
    trace.moveTo(14, 108);
    for (int x = 14; x <= 90; x += 4) {
        int nStep = (x / 4) % 4;
        int y = nStep == 0 ? 103 : nStep == 1 ? 111 : nStep == 2 ? 106 : 109;
        trace.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(250, 200, 90, 200), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trace);
}

// The table the records become (it ends above the height of the pages' picture controls,
// which show the picture's upper part): a header row and rows of cells, with one column lit.
void PaintTable(QPainter& painter, CPatternSource& source) {
    const int nLeft = 12;
    const int nTop = 144;
    const int nColumns = 4;
    const int nRows = 8;
    const int nCellWidth = 20;
    const int nCellHeight = 10;
    QRect frame(nLeft, nTop, nColumns * nCellWidth, nRows * nCellHeight);
    painter.fillRect(frame, QColor(245, 250, 252, 235));
    painter.fillRect(nLeft, nTop, frame.width(), nCellHeight, QColor(40, 130, 160));
    painter.fillRect(nLeft + nCellWidth, nTop + nCellHeight, nCellWidth,
                     frame.height() - nCellHeight, QColor(250, 220, 140, 160));
    painter.setPen(QPen(QColor(120, 150, 165), 1));
    for (int nColumn = 1; nColumn < nColumns; ++nColumn) {
        int x = nLeft + nColumn * nCellWidth;
        painter.drawLine(x, nTop, x, nTop + frame.height() - 1);
    }
    for (int nRow = 1; nRow < nRows; ++nRow) {
        int y = nTop + nRow * nCellHeight;
        painter.drawLine(nLeft, y, nLeft + frame.width() - 1, y);
    }
    // Values in the cells, as short bars.
    for (int nRow = 1; nRow < nRows; ++nRow) {
        for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
            int nLength = 5 + static_cast<int>(source.Next() % 11);
            painter.fillRect(nLeft + nColumn * nCellWidth + 3, nTop + nRow * nCellHeight + 4,
                             nLength, 3, QColor(60, 80, 95));
        }
    }
    painter.setPen(QPen(QColor(20, 60, 80), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

// Below the table the picture fades into a quiet pattern of dots.
void PaintLowerPart(QPainter& painter, CPatternSource& source) {
    for (int y = 236; y < kWizardPictureHeight - 6; y += 7) {
        for (int x = 6; x < kWizardPictureWidth - 6; x += 7) {
            int nAlpha = 10 + static_cast<int>(source.Next() % 30);
            painter.fillRect(x, y, 2, 2, QColor(200, 235, 250, nAlpha));
        }
    }
}

}  // namespace

QImage PaintWizardPicture() {
    QImage image(kWizardPictureWidth, kWizardPictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CPatternSource source;
    PaintBackground(painter);
    PaintRecords(painter, source);
    PaintFunnel(painter);
    PaintTable(painter, source);
    PaintLowerPart(painter, source);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}
