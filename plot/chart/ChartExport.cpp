/*
 * Renders a chart into a PNG or SVG file, chosen by the name's ending. SaveChart borrows the
 * caller's chart: it moves it into a temporary scene, resizes and redraws it there, paints that
 * scene to the file, then returns it to its old scene and geometry, even after a failed write.
 * SavePlot builds a short-lived chart from the data and takes the same path.
 */
#include "plot/chart/ChartExport.h"

#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "plot/chart/PlotChart.h"

namespace {

bool IsSvg(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

bool IsPng(const QString& path) {
    return path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

}  // namespace

bool IsChartFileName(const QString& path) {
    return IsSvg(path) || IsPng(path);
}

bool SaveChart(CPlotChart& chart, const QSize& size, const QString& path, QString& strError) {
    if (!IsChartFileName(path)) {
        strError = QStringLiteral("%1: the file name must end in .png or .svg").arg(path);
        return false;
    }
    if (size.width() < 1 || size.height() < 1) {
        strError = QStringLiteral("the picture's size must be at least 1 x 1 pixels");
        return false;
    }
    // The chart is drawn through a scene of its own at the size asked for, then given back.
    QGraphicsScene* pOldScene = chart.scene();
    const QRectF oldGeometry = chart.geometry();
    QGraphicsScene scene;
    if (pOldScene) {
        pOldScene->removeItem(&chart);
    }
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    // Activating the layout now, not at a later event, gives the plot area its new width before
    // Redraw, which thins the points to that width.
    chart.layout()->activate();
    chart.Redraw();
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));

    bool bOk = true;
    // The name was checked on entry, so whatever is not PNG here is SVG.
    if (IsPng(path)) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            scene.render(&painter, QRectF(), scene.sceneRect());
        }
        if (!image.save(path, "PNG")) {
            strError = QStringLiteral("%1: cannot write the file").arg(path);
            bOk = false;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            strError =
                QStringLiteral("%1: cannot write the file (%2)").arg(path, file.errorString());
            bOk = false;
        } else {
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(chart.title());
            {
                // The generator writes the document out when its painter ends, so this scope must
                // finish before the file is closed.
                QPainter painter(&generator);
                painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
                scene.render(&painter, QRectF(), scene.sceneRect());
            }
            file.close();
            // Closing flushes buffered bytes, so a full disk may show up only now.
            if (file.error() != QFileDevice::NoError) {
                strError =
                    QStringLiteral("%1: cannot write the file (%2)").arg(path, file.errorString());
                bOk = false;
            }
        }
    }

    // A scene deletes the items it still holds when it is destroyed; the chart belongs to the
    // caller and must leave first.
    scene.removeItem(&chart);
    if (pOldScene) {
        pOldScene->addItem(&chart);
        chart.setGeometry(oldGeometry);
        chart.layout()->activate();
        chart.Redraw();
    }
    return bOk;
}

bool SavePlot(std::shared_ptr<const CPlotData> pData, const QSize& size, const QString& path,
              QString& strError) {
    CPlotChart chart;
    chart.SetData(std::move(pData));
    return SaveChart(chart, size, path, strError);
}
