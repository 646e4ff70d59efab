/*
 * A dialog that edits a QCustomPlot in place. Load copies the chart title into a line edit, taken
 * from the first text element in the top layout. It copies each plottable's visibility, pen colour
 * and name into the table row of the same index, and the axis ranges into four line edits. Apply
 * writes all of these back and replots. Automatic rescales and reloads, and Save as exports
 * through SaveChartAs into SaveFolder. The colour column keeps the chosen QColor in Qt::UserRole,
 * which is where Apply reads it from.
 */
#include "gui/chart_dialog.h"

#include "base/number_format.h"
#include "gui/chart_export.h"
#include "gui/guarded.h"

#include <qcustomplot.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvessa {

namespace {

// Column indexes of the Series table.
enum Column { VisibleColumn, ColorColumn, TitleColumn };

// Six significant digits: an axis limit of 399.99999999999994 reads 400.
QString Num(double v)
{
    // The value is rounded through QString::number and parsed back, so FloatToStr formats the
    // rounded double.
    return QString::fromStdString(FloatToStr(QString::number(v, 'g', 6).toDouble()));
}

double Value(const QLineEdit* e)
{
    return StrToFloat(e->text().toStdString());
}

void PaintSwatch(QTableWidgetItem* item, const QColor& c)
{
    item->setBackground(c);
    // UserRole carries the colour, which PickColor and Apply read back instead of the background
    // brush.
    item->setData(Qt::UserRole, c);
}

QCPTextElement* FindTitle(QCustomPlot* plot)
{
    // The first text element found wins. Without one, nullptr leaves the title field disabled and
    // untouched by Load and Apply.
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

    Series = new QTableWidget(0, 3, this);
    Series->setHorizontalHeaderLabels({QStringLiteral("Visible"), QStringLiteral("Colour"), QStringLiteral("Title")});
    Series->horizontalHeader()->setStretchLastSection(true);
    Series->verticalHeader()->hide();
    Series->setSelectionMode(QAbstractItemView::NoSelection);
    // Only the colour column opens a picker; the visible column is a checkbox, and titles are
    // edited in their cell.
    connect(Series, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == ColorColumn)
            PickColor(row);
    });

    ChartTitle = new QLineEdit(this);
    ChartTitle->setEnabled(title_ != nullptr);
    XMin = new QLineEdit(this);
    XMax = new QLineEdit(this);
    YMin = new QLineEdit(this);
    YMax = new QLineEdit(this);

    auto* axes = new QGroupBox(QStringLiteral("Axes"), this);
    auto* form = new QFormLayout(axes);
    // Puts the two limit fields of one axis side by side.
    auto row = [this](QLineEdit* a, QLineEdit* b) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("Bottom from, to"), row(XMin, XMax));
    form->addRow(QStringLiteral("Left from, to"), row(YMin, YMax));
    auto* autoBtn = new QPushButton(QStringLiteral("Automatic"), axes);
    autoBtn->setToolTip(QStringLiteral("Fit both axes to the shown series"));
    form->addRow(QString(), autoBtn);
    // rescaleAxes(true) fits only visible plottables. The Load that follows also rebuilds the
    // table, so edits not yet applied are lost.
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
    // Apply runs inside RunGuarded.
    connect(apply, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Apply(); }); });
    // The Close button triggers rejected, which closes the dialog without applying anything.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("Chart title"), ChartTitle);
    layout->addLayout(titleForm);
    layout->addWidget(Series);
    layout->addWidget(axes);
    layout->addWidget(buttons);
    resize(460, 420);
    Load();
}

void ChartDialog::Load()
{
    if (title_)
        ChartTitle->setText(title_->text());
    // Rows are rebuilt from scratch; setItem hands each new item to the table.
    Series->setRowCount(plot_->plottableCount());
    for (int i = 0; i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        auto* visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        visible->setCheckState(p->visible() ? Qt::Checked : Qt::Unchecked);
        Series->setItem(i, VisibleColumn, visible);
        auto* color = new QTableWidgetItem;
        color->setFlags(Qt::ItemIsEnabled);
        color->setToolTip(QStringLiteral("Double-click to choose the colour"));
        PaintSwatch(color, p->pen().color());
        Series->setItem(i, ColorColumn, color);
        // The title item keeps the default flags, so it stays editable.
        Series->setItem(i, TitleColumn, new QTableWidgetItem(p->name()));
    }
    XMin->setText(Num(plot_->xAxis->range().lower));
    XMax->setText(Num(plot_->xAxis->range().upper));
    YMin->setText(Num(plot_->yAxis->range().lower));
    YMax->setText(Num(plot_->yAxis->range().upper));
}

void ChartDialog::PickColor(int row)
{
    QTableWidgetItem* item = Series->item(row, ColorColumn);
    // The picker starts from the stored colour. A cancelled picker returns an invalid colour and
    // leaves the swatch as it was.
    const QColor c = QColorDialog::getColor(item->data(Qt::UserRole).value<QColor>(), this);
    if (c.isValid())
        PaintSwatch(item, c);
}

void ChartDialog::Apply()
{
    // Every range converts before anything changes.
    const double x0 = Value(XMin), x1 = Value(XMax), y0 = Value(YMin), y1 = Value(YMax);
    // Bounded by both counts in case the plot's plottables changed since Load.
    for (int i = 0; i < Series->rowCount() && i < plot_->plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot_->plottable(i);
        p->setVisible(Series->item(i, VisibleColumn)->checkState() == Qt::Checked);
        QPen pen = p->pen();
        pen.setColor(Series->item(i, ColorColumn)->data(Qt::UserRole).value<QColor>());
        p->setPen(pen);
        // Only plottables that already have a fill, such as bars, get the new colour as their
        // brush; unfilled ones stay unfilled.
        if (p->brush().style() != Qt::NoBrush)
            p->setBrush(pen.color());
        p->setName(Series->item(i, TitleColumn)->text());
    }
    if (title_)
        title_->setText(ChartTitle->text());
    plot_->xAxis->setRange(x0, x1);
    plot_->yAxis->setRange(y0, y1);
    plot_->replot();
}

void ChartDialog::SaveAs()
{
    // The suggested file name is chart.png, offered in SaveFolder.
    SaveChartAs(plot_, this, SaveFolder, QStringLiteral("chart.png"));
}

}  // namespace orvessa
