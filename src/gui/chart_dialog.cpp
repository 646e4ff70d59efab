#include "gui/chart_dialog.h"

#include "core/number_format.h"
#include "gui/chart_export.h"
#include "gui/guarded.h"

#include <qcustomplot.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum { colVisible, colColor, colTitle };

QString Num(double v)
{
    return QString::fromStdString(FloatToStr(v));
}

double Value(const QLineEdit* e)
{
    return StrToFloat(e->text().toStdString());
}

void PaintSwatch(QTableWidgetItem* item, const QColor& c)
{
    item->setBackground(c);
    item->setData(Qt::UserRole, c);
}

QCPTextElement* FindTitle(QCustomPlot* plot)
{
    for (int i = 0; i < plot->plotLayout()->elementCount(); ++i)
        if (auto* t = qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(i)))
            return t;
    return nullptr;
}

}  // namespace

ChartDialog::ChartDialog(QCustomPlot* plot, QWidget* parent) : QDialog(parent), plot_(plot)
{
    setWindowTitle(QStringLiteral("Edit Chart"));
    title_ = FindTitle(plot);

    series_ = new QTableWidget(0, 3, this);
    series_->setHorizontalHeaderLabels({QStringLiteral("Visible"), QStringLiteral("Colour"), QStringLiteral("Title")});
    series_->horizontalHeader()->setStretchLastSection(true);
    series_->verticalHeader()->hide();
    series_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(series_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == colColor)
            PickColor(row);
    });

    chartTitle_ = new QLineEdit(this);
    chartTitle_->setEnabled(title_ != nullptr);
    xMin_ = new QLineEdit(this);
    xMax_ = new QLineEdit(this);
    yMin_ = new QLineEdit(this);
    yMax_ = new QLineEdit(this);

    auto* axes = new QGroupBox(QStringLiteral("Axes"), this);
    auto* form = new QFormLayout(axes);
    auto row = [this](QLineEdit* a, QLineEdit* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("Bottom from, to"), row(xMin_, xMax_));
    form->addRow(QStringLiteral("Left from, to"), row(yMin_, yMax_));
    auto* autoBtn = new QPushButton(QStringLiteral("Automatic"), axes);
    autoBtn->setToolTip(QStringLiteral("Fit both axes to the shown series"));
    form->addRow(QString(), autoBtn);
    connect(autoBtn, &QPushButton::clicked, this, [this] {
        plot_->rescaleAxes(true);
        plot_->replot();
        Load();
    });

    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(QStringLiteral("Save as..."), QDialogButtonBox::ActionRole);
    auto* apply = buttons->addButton(QDialogButtonBox::Apply);
    buttons->addButton(QDialogButtonBox::Close);
    connect(save, &QPushButton::clicked, this, &ChartDialog::SaveAs);
    connect(apply, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Apply(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("Chart title"), chartTitle_);
    layout->addLayout(titleForm);
    layout->addWidget(series_);
    layout->addWidget(axes);
    layout->addWidget(buttons);
    resize(460, 420);
    Load();
}

void ChartDialog::Load()
{
    if (title_)
        chartTitle_->setText(title_->text());
    series_->setRowCount(plot_->plottableCount());
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        auto* visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        visible->setCheckState(p->visible() ? Qt::Checked : Qt::Unchecked);
        series_->setItem(i, colVisible, visible);
        auto* color = new QTableWidgetItem;
        color->setFlags(Qt::ItemIsEnabled);
        color->setToolTip(QStringLiteral("Double-click to choose the colour"));
        PaintSwatch(color, p->pen().color());
        series_->setItem(i, colColor, color);
        series_->setItem(i, colTitle, new QTableWidgetItem(p->name()));
    }
    xMin_->setText(Num(plot_->xAxis->range().lower));
    xMax_->setText(Num(plot_->xAxis->range().upper));
    yMin_->setText(Num(plot_->yAxis->range().lower));
    yMax_->setText(Num(plot_->yAxis->range().upper));
}

void ChartDialog::PickColor(int row)
{
    QTableWidgetItem* item = series_->item(row, colColor);
    const QColor c = QColorDialog::getColor(item->data(Qt::UserRole).value<QColor>(), this);
    if (c.isValid())
        PaintSwatch(item, c);
}

void ChartDialog::Apply()
{
    // Every range converts before anything changes.
    const double x0 = Value(xMin_), x1 = Value(xMax_), y0 = Value(yMin_), y1 = Value(yMax_);
    for (int i = 0; i < series_->rowCount() && i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        p->setVisible(series_->item(i, colVisible)->checkState() == Qt::Checked);
        QPen pen = p->pen();
        pen.setColor(series_->item(i, colColor)->data(Qt::UserRole).value<QColor>());
        p->setPen(pen);
        if (p->brush().style() != Qt::NoBrush)
            p->setBrush(pen.color());
        p->setName(series_->item(i, colTitle)->text());
    }
    if (title_)
        title_->setText(chartTitle_->text());
    plot_->xAxis->setRange(x0, x1);
    plot_->yAxis->setRange(y0, y1);
    plot_->replot();
}

void ChartDialog::SaveAs()
{
    QString selected;
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Chart"), QString(),
        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"), &selected);
    if (name.isEmpty())
        return;
    QString file = name;
    if (QFileInfo(file).suffix().isEmpty())
        file += selected.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                : selected.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf")
                                                          : QStringLiteral(".png");
    if (!SaveChart(plot_, file))
        ShowError(this, QStringLiteral("Cannot write ") + file);
}
