// orvessa-report-pdf.so: the report's HTML printed to PDF by Qt's text layout and PDF writer, with
// the chart drawn from the spectrum's points. Runs without a display (Qt's offscreen platform).
#include "gui/offscreen_application.h"
#include "pipeline/pdf_report_module.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The spectrum as the desktop draws it: a green line on black, with its axes and their titles.
QImage ChartPicture(const orvessa::PdfReportCall& call)
{
    constexpr int kWidth = 1280;
    constexpr int kHeight = 560;
    // The frame leaves 130 pixels at the left for tick labels and the rotated title, 30 at the
    // right, 40 above for the title and 70 below for the ticks and the x title, giving a plot of
    // 1120 by 450 pixels.
    const QRectF plot(130, 40, kWidth - 160, kHeight - 110);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(QColor(16, 16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(200, 200, 200));
    p.drawText(QRectF(0, 4, kWidth, 30), Qt::AlignCenter, QString::fromStdString(call.ChartTitle));
    p.drawText(QRectF(0, kHeight - 32, kWidth, 30), Qt::AlignCenter, QString::fromStdString(call.XAxisTitle));
    p.save();
    // The y title is turned a quarter turn anticlockwise about a point 22 pixels from the left
    // edge at the plot's mid-height; save and restore undo that transform.
    p.translate(22, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-150, -12, 300, 24), Qt::AlignCenter, QStringLiteral("Intensity, counts"));
    p.restore();
    p.drawRect(plot);
    // With fewer than two points, only the frame and the titles are drawn.
    if (call.Points < 2)
        return picture;
    const auto [xMin, xMax] = std::minmax_element(call.Wavelengths, call.Wavelengths + call.Points);
    const auto [yMin, yMax] = std::minmax_element(call.Intensity, call.Intensity + call.Points);
    const double x0 = *xMin;
    // The spans are floored at 1e-12 so that a flat spectrum or a single repeated wavelength does
    // not divide by zero.
    const double xSpan = std::max(*xMax - *xMin, 1e-12);
    // The y axis starts at 0 unless an intensity is negative. For example, intensities from 5 to
    // 200 give a span of 200 from 0, and -10 to 200 give 210 from -10.
    const double y0 = std::min(0.0, *yMin);
    const double ySpan = std::max(*yMax - y0, 1e-12);
    const auto at = [&](std::size_t i) {
        return QPointF(plot.left() + (call.Wavelengths[i] - x0) / xSpan * plot.width(),
                       plot.bottom() - (call.Intensity[i] - y0) / ySpan * plot.height());
    };
    // Five ticks per axis at 0, 1/4, ... 1 of the span. The y labels are whole numbers when the
    // span exceeds 10, otherwise three significant digits.
    for (int t = 0; t <= 4; ++t) {
        const double x = x0 + xSpan * t / 4;
        const double y = y0 + ySpan * t / 4;
        const double px = plot.left() + plot.width() * t / 4;
        const double py = plot.bottom() - plot.height() * t / 4;
        p.drawText(QRectF(px - 60, plot.bottom() + 4, 120, 24), Qt::AlignHCenter, QString::number(x, 'f', 1));
        p.drawText(QRectF(40, py - 12, plot.left() - 46, 24), Qt::AlignRight | Qt::AlignVCenter,
                   ySpan > 10 ? QString::number(y, 'f', 0) : QString::number(y, 'g', 3));
    }
    QPainterPath line(at(0));
    for (std::size_t i = 1; i < call.Points; ++i)
        line.lineTo(at(i));
    p.setPen(QPen(QColor(0, 206, 0), 1.2));
    p.drawPath(line);
    return picture;
}

}  // namespace

// Exported with C linkage so it can be found by name. Failures are reported by returning false
// and, when call.Error is given, writing the reason there. Exceptions are caught here rather than
// passed out of the module.
extern "C" __attribute__((visibility("default"))) bool OrvessaWritePdfReport(const orvessa::PdfReportCall& call)
{
    try {
        orvessa::EnsureOffscreenApplication();
        QTextDocument document;
        // The chart is registered as chart.png before the HTML is set, so an image in the HTML
        // that refers to chart.png finds it during layout.
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), ChartPicture(call));
        document.setHtml(QString::fromStdString(*call.Html));
        const QString path = QString::fromStdString(call.Path);
        {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            writer.setTitle(QStringLiteral("Orvessa report"));
            document.print(&writer);
        }
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
            if (call.Error)
                *call.Error = "the report could not be written to " + call.Path;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (call.Error)
            *call.Error = e.what();
        return false;
    }
}
