#include "gui/bar_chart_window.h"

#include "base/errors.h"
#include "gui/chart_dialog.h"
#include "gui/spectrum_chart.h"

#include <qcustomplot.h>

#include <QVBoxLayout>

#include <algorithm>

namespace orvessa {

namespace {

// The chart of this window opens the chart editor on a double click.
class BarPlot : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

protected:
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
    setWindowTitle(QStringLiteral("BarChart"));
    chart_ = new BarPlot(this);
    ApplyChartStyle(chart_);
    bars_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    bars_->setName(QStringLiteral("Bar"));
    bars_->setWidth(0.6);
    bars_->setPen(QPen(QColor(255, 64, 64)));
    bars_->setBrush(QColor(255, 64, 64));
    errors_ = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    errors_->setName(QStringLiteral("StdError"));
    errors_->setDataPlottable(bars_);
    errors_->setPen(QPen(Qt::white, 1.5));
    errors_->setWhiskerWidth(12);
    errors_->setSymbolGap(0);
    chart_->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>::create());
    chart_->xAxis->grid()->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    resize(520, 360);
}

void BarChartWindow::ShowBars(const std::vector<std::string>& labels, const Vector& values, const Vector& errors)
{
    if (values.size() < labels.size() || errors.size() < labels.size())
        throw RangeError("Vector sizes mismatch (" + std::to_string(labels.size()) + ", " +
                         std::to_string(std::min(values.size(), errors.size())) + ")");
    auto ticker = qSharedPointerCast<QCPAxisTickerText>(chart_->xAxis->ticker());
    ticker->clear();
    QVector<double> x, v, e;
    for (size_t i = 0; i < labels.size(); ++i) {
        ticker->addTick(static_cast<double>(i), QString::fromStdString(labels[i]));
        x << static_cast<double>(i);
        v << values[i];
        e << errors[i];
    }
    bars_->setData(x, v, true);
    errors_->setData(e);

    double lo = 0, hi = 0;
    for (int i = 0; i < x.size(); ++i) {
        lo = std::min(lo, v[i] - std::abs(e[i]));
        hi = std::max(hi, v[i] + std::abs(e[i]));
    }
    if (hi <= lo)
        hi = lo + 1;
    chart_->xAxis->setRange(-0.6, std::max<double>(0.6, static_cast<double>(labels.size()) - 0.4));
    chart_->yAxis->setRange(lo, hi + 0.05 * (hi - lo));
    chart_->replot();
    show();
    raise();
}

}  // namespace orvessa
