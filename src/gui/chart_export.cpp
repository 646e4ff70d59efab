/*
 * Saves a QCustomPlot to a file in the format its extension names. PDF goes through the plot's own
 * PDF writer, SVG is painted into a QSvgGenerator through a QCPPainter, and every other extension
 * is written as PNG. Each format uses the widget's current width and height. SaveChartAs asks for
 * the file name, adds an extension when the user typed none, and reports a failed write through
 * ShowError.
 */
#include "gui/chart_export.h"

#include <qcustomplot.h>

#include "gui/guarded.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSvgGenerator>

namespace orvessa {

// The suffix is compared in lower case, so "Chart.SVG" takes the SVG branch.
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
        // If the painter cannot begin on the generator, nothing is drawn and false is returned;
        // otherwise the result of ending the painter decides.
        if (!painter.begin(&svg))
            return false;
        plot->toPainter(&painter, w, h);
        return painter.end();
    }
    // Any other suffix, or none, ends here. The pixel ratio scales the bitmap: an 800 x 600 chart
    // at ratio 2 gives a 1600 x 1200 pixel PNG.
    return plot->savePng(fileName, w, h, plot->devicePixelRatioF());
}

void SaveChartAs(QCustomPlot* plot, QWidget* parent, const QString& folder, const QString& name)
{
    // Receives the filter the user picked, which decides the suffix of a name typed without one.
    QString selected;
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export Chart"), QDir(folder).filePath(name),
        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"), &selected);
    // A cancelled dialog returns an empty name, and nothing is written.
    if (chosen.isEmpty())
        return;
    QString file = chosen;
    // Only a name with no suffix gets one, taken from the filter's text: "SVG drawing (*.svg)"
    // contains "svg". A typed "plot.jpg" keeps its suffix, and SaveChart writes it as PNG.
    if (QFileInfo(file).suffix().isEmpty())
        file += selected.contains(QLatin1String("svg"))   ? QStringLiteral(".svg")
                : selected.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf")
                                                          : QStringLiteral(".png");
    if (!SaveChart(plot, file))
        ShowError(parent, QStringLiteral("Cannot write ") + file);
}

}  // namespace orvessa
