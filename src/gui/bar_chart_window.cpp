/*
 * A top-level window holding one QCustomPlot with a title row, red bars, and white error bars tied
 * to those bars. A text ticker labels each x position. ShowBars replaces all the data and clips
 * error bars to 0..100 for percentages. It sets axis ranges that always include 0 and turns the
 * labels on their side for more than 12 bars. It widens the window only while it is hidden, then
 * shows and raises it. A double click on the chart opens ChartDialog, and Escape closes the
 * window.
 */
#include "gui/bar_chart_window.h"

#include "base/errors.h"
#include "gui/chart_dialog.h"
#include "gui/spectrum_chart.h"

#include <qcustomplot.h>

#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Room each bar needs for its label lying on its side, and the window's width around the bars.
constexpr int kPixelsPerBar = 30;
// For example, 20 bars ask for 20 * 30 + 120 = 720 pixels.
constexpr int kMargin = 120;

// The chart of this window opens the chart editor on a double click.
class BarPlot : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

protected:
    // The base handler runs first; then a modal ChartDialog edits this same plot.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QCustomPlot::mouseDoubleClickEvent(event);
        ChartDialog(this, this).exec();
    }
};

}  // namespace

BarChartWindow::BarChartWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("BarChart"));
    setWindowTitle(QStringLiteral("Element shares per frame"));
    chart_ = new BarPlot(this);
    ApplyChartStyle(chart_);
    // The new top row takes the title, which pushes the axis rectangle down one row.
    chart_->plotLayout()->insertRow(0);
    title_ = new QCPTextElement(chart_, QString(), QFont(font().family(), font().pointSize() + 1));
    title_->setTextColor(QColor(200, 200, 200));
    chart_->plotLayout()->addElement(0, 0, title_);
    bars_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    bars_->setName(QStringLiteral("Bar"));
    bars_->setWidth(0.6);
    bars_->setPen(QPen(QColor(255, 64, 64)));
    bars_->setBrush(QColor(255, 64, 64));
    errors_ = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    errors_->setName(QStringLiteral("StdError"));
    // The error bars take their keys and values from the bars, so only the spreads are set later.
    errors_->setDataPlottable(bars_);
    errors_->setPen(QPen(Qt::white, 1.5));
    errors_->setWhiskerWidth(8);
    errors_->setSymbolGap(0);
    // Replaces the numeric ticks; ShowBars fills it with one labelled tick per bar.
    chart_->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>::create());
    chart_->xAxis->grid()->setVisible(false);
    QFont labels = chart_->xAxis->tickLabelFont();
    labels.setPointSize(labels.pointSize() + 1);
    chart_->xAxis->setTickLabelFont(labels);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    resize(520, 360);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
}

QString BarChartWindow::Title() const
{
    return title_->text();
}

void BarChartWindow::ShowBars(const std::vector<std::string>& labels, const Vector& values, const Vector& errors,
                              const BarLook& look)
{
    // Longer values or errors are allowed and their extra entries are ignored. The message names
    // the label count and the shorter of the two sizes.
    if (values.size() < labels.size() || errors.size() < labels.size())
        throw RangeError("Vector sizes mismatch (" + std::to_string(labels.size()) + ", " +
                         std::to_string(std::min(values.size(), errors.size())) + ")");
    auto ticker = qSharedPointerCast<QCPAxisTickerText>(chart_->xAxis->ticker());
    ticker->clear();
    QVector<double> x, v, below, above;
    // Starting both at 0 keeps 0 inside the value axis whatever the data.
    double lo = 0, hi = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        ticker->addTick(static_cast<double>(i), QString::fromStdString(labels[i]));
        const double e = std::abs(errors[i]);
        // A share never goes below 0 % or above 100 %, nor does its spread.
        const double bottom = look.Percent ? std::max(0.0, values[i] - e) : values[i] - e;
        const double top = look.Percent ? std::min(100.0, values[i] + e) : values[i] + e;
        x << static_cast<double>(i);
        v << values[i];
        // The error bars take distances from the value, not absolute ends.
        below << values[i] - bottom;
        above << top - values[i];
        lo = std::min({lo, values[i], bottom});
        hi = std::max({hi, values[i], top});
    }
    bars_->setData(x, v, true);
    errors_->setData(below, above);
    title_->setText(look.Title);
    chart_->yAxis->setLabel(look.ValueAxis);

    // Many labels lie on their side so they never run into each other.
    const int count = static_cast<int>(labels.size());
    chart_->xAxis->setTickLabelRotation(count > 12 ? -90 : 0);
    // When every value and spread is 0, this gives the range 0 to 1 instead of an empty one.
    if (hi <= lo)
        hi = lo + 1;
    // Each bar is 0.6 wide around its index, so 3 bars give -0.6 to 2.6. With no bars the range is
    // -0.6 to 0.6.
    chart_->xAxis->setRange(-0.6, std::max<double>(0.6, count - 0.4));
    // Adds 8 % headroom above the highest end.
    chart_->yAxis->setRange(lo, hi + 0.08 * (hi - lo));

    if (!isVisible()) {
        const QScreen* s = screen();
        const int most = s ? s->availableGeometry().width() - 40 : 1200;
        // The window is never narrowed, and it is widened at most to the screen width less 40, or
        // 1200 without a screen. For example, 30 bars ask for 1020.
        resize(std::clamp(count * kPixelsPerBar + kMargin, width(), std::max(width(), most)), height());
    }
    chart_->replot();
    show();
    raise();
}

}  // namespace orvessa
