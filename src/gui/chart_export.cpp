#include "gui/chart_export.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QSvgGenerator>

namespace orvessa {

bool SaveChart(QCustomPlot* plot, const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const int w = plot->width();
    const int h = plot->height();
    if (ext == QLatin1String("pdf"))
        return plot->savePdf(fileName, w, h);
    if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        svg.setTitle(QStringLiteral("Orvessa chart"));
        QCPPainter painter;
        if (!painter.begin(&svg))
            return false;
        plot->toPainter(&painter, w, h);
        return painter.end();
    }
    return plot->savePng(fileName, w, h, plot->devicePixelRatioF());
}

}  // namespace orvessa
