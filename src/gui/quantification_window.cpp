/*
 * Shows a session's quantification in its own window. The constructor builds the response row, the
 * plasma label, a table and plot side by side, and the notes box, then subscribes to the view
 * model's ResponseChanged and ResultsChanged signals. ShowQuantification reads the model's
 * Quantified(). With none, it empties every widget and says how to ask for one. Otherwise Fill
 * writes the plasma line and notes, one table row per composition entry, and FillPlot draws each
 * element's points with the fitted temperature's line. Response choices go to the model, which
 * signals back to ShowResponse, so the label follows the model rather than the button.
 */
#include "gui/quantification_window.h"

#include "base/number_format.h"
#include "gui/session_view_model.h"
#include "gui/spectrum_chart.h"
#include "plasma/lte_model.h"
#include "quantification/quantification.h"
#include "report/quantification_report.h"

#include <qcustomplot.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace orvessa {

namespace {

// Colours of the elements' points, one per element in the order of the composition.
const QColor kPointColors[] = {{255, 96, 96},   {96, 200, 255}, {255, 200, 64}, {128, 255, 128},
                               {224, 128, 255}, {255, 160, 96}, {96, 255, 224}, {255, 128, 200}};

// Makes a read-only cell that is only enabled and selectable, so it cannot be edited; numbers are
// right-aligned. The table takes the item when the caller passes it to setItem.
QTableWidgetItem* Cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Builds every widget first. ShowResponse is called once during the response setup so the label
// shows the model's current file before any signal arrives. The quantification itself is filled
// only by a later ResultsChanged or by a direct ShowQuantification call.
QuantificationWindow::QuantificationWindow(SessionViewModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName(QStringLiteral("Quantification"));
    setWindowTitle(QStringLiteral("Quantification"));
    Plasma = new QLabel(this);
    Plasma->setWordWrap(true);
    Plasma->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Table = new QTableWidget(this);
    Table->verticalHeader()->setVisible(false);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Plot = new QCustomPlot(this);
    ApplyChartStyle(Plot);
    Plot->xAxis->setLabel(QStringLiteral("Upper level energy (ions: + ionisation energy), eV"));
    Plot->yAxis->setLabel(QStringLiteral("ln(I / gA) less the element's intercept"));
    Plot->legend->setVisible(true);
    Notes = new QPlainTextEdit(this);
    Notes->setReadOnly(true);
    Notes->setMaximumHeight(90);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(Table);
    split->addWidget(Plot);
    // The table gets two parts of the width and the plot three, e.g. 400 and 600 pixels of a
    // 1000-pixel split.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    Response = new QLabel(this);
    Response->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ChooseResponse = new QPushButton(QStringLiteral("Response..."), this);
    ChooseResponse->setToolTip(QStringLiteral(
        "The spectrometer's sensitivity (two columns: nm, sensitivity) to divide the spectrum by before quantifying"));
    ClearResponse = new QPushButton(QStringLiteral("No Response"), this);
    auto* responseRow = new QHBoxLayout;
    responseRow->addWidget(Response, 1);
    responseRow->addWidget(ChooseResponse);
    responseRow->addWidget(ClearResponse);
    // The dialog opens at the current response file; an empty name from a cancelled dialog changes
    // nothing.
    connect(ChooseResponse, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Spectrometer Response"), model_.ResponseFile(),
                                         QStringLiteral("Text (*.txt *.csv *.dat);;All files (*)"));
        if (!file.isEmpty())
            model_.SetResponseFile(file, this);
    });
    // Clearing passes an empty name to the model, whose ResponseChanged then updates the label and
    // disables this button.
    connect(ClearResponse, &QPushButton::clicked, this, [this] { model_.SetResponseFile(QString(), this); });
    connect(&model_, &SessionViewModel::ResponseChanged, this, &QuantificationWindow::ShowResponse);
    // Fills the label now, since the connection above only reacts to changes made from here on.
    ShowResponse(model_.ResponseFile());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(responseRow);
    layout->addWidget(Plasma);
    layout->addWidget(split, 1);
    layout->addWidget(Notes);
    resize(1000, 520);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    // Every later analysis refills the window through this connection.
    connect(&model_, &SessionViewModel::ResultsChanged, this, &QuantificationWindow::ShowQuantification);
}

// Three cases. A file shows only its name, with the full path in the tooltip. No file but a
// problem reported by the model shows that problem. Otherwise the intensities are said to be
// calibrated. The clear button is enabled only while a file is set.
void QuantificationWindow::ShowResponse(const QString& fileName)
{
    if (!fileName.isEmpty())
        Response->setText(QStringLiteral("Spectrometer response: %1").arg(QFileInfo(fileName).fileName()));
    else if (!model_.ResponseProblem().isEmpty())
        Response->setText(QStringLiteral("Spectrometer response: none (%1)").arg(model_.ResponseProblem()));
    else
        Response->setText(QStringLiteral("Spectrometer response: none (the intensities are taken as calibrated)"));
    Response->setToolTip(fileName);
    ClearResponse->setEnabled(!fileName.isEmpty());
}

void QuantificationWindow::ShowQuantification()
{
    const Quantification* q = model_.Model().Quantified();
    // Without a quantification, the columns, plot and notes are emptied too, so nothing from an
    // earlier run stays visible.
    if (!q) {
        Plasma->setText(
            QStringLiteral("Not quantified: switch Quantify on in the settings ([Quantification]) and "
                           "analyse again."));
        Table->clear();
        Table->setRowCount(0);
        Table->setColumnCount(0);
        Plot->clearGraphs();
        Plot->replot();
        Notes->clear();
        return;
    }
    Fill(*q);
    // Shown when hidden, but not raised: every reanalysis (an element enabled in the periodic
    // table) fills it again, and it must not cover the window the user works in.
    if (!isVisible())
        show();
}

void QuantificationWindow::Fill(const Quantification& q)
{
    // The first line is taken as the plasma summary, so front() needs the list to hold at least
    // one line.
    const std::vector<std::string> lines = QuantificationLines(q);
    Plasma->setText(QString::fromStdString(lines.front()));
    QStringList notes;
    // rfind at position 0 is a starts-with test. For example, "left out: Fe ..." goes to the
    // notes, while a line with "left out: " in its middle does not.
    for (const std::string& l : lines)
        if (l.rfind("not quantified: ", 0) == 0 || l.rfind("left out: ", 0) == 0)
            notes << QString::fromStdString(l);
    Notes->setPlainText(notes.join(QLatin1Char('\n')));

    // The oxide columns appear only for an oxide closure: 8 columns instead of 6, with Lines
    // always last.
    const bool oxides = q.Closing == Closure::Oxides;
    QStringList header = {QStringLiteral("Element"), QStringLiteral("Mass %"), QStringLiteral("±"),
                          QStringLiteral("Atom %"), QStringLiteral("±")};
    if (oxides)
        header << QStringLiteral("Oxide") << QStringLiteral("Oxide %");
    header << QStringLiteral("Lines");
    // clear() drops the items and header labels before this run's column count and header are set.
    Table->clear();
    Table->setColumnCount(static_cast<int>(header.size()));
    Table->setHorizontalHeaderLabels(header);
    Table->setRowCount(static_cast<int>(q.Composition.size()));
    for (int row = 0; row < static_cast<int>(q.Composition.size()); ++row) {
        const ElementShare& e = q.Composition[static_cast<size_t>(row)];
        int column = 0;
        // put fills the current row's next column and advances column, so the calls below must
        // follow the header's order.
        const auto put = [&](const std::string& text, bool number) {
            Table->setItem(row, column++, Cell(QString::fromStdString(text), number));
        };
        put(e.Symbol, false);
        put(FormatFixed(e.MassPercent, 2), true);
        put(FormatFixed(e.MassPercentErr, 2), true);
        put(FormatFixed(e.AtomPercent, 2), true);
        put(FormatFixed(e.AtomPercentErr, 2), true);
        if (oxides) {
            put(e.Oxide, false);
            put(FormatFixed(e.OxidePercent, 2), true);
        }
        put(std::to_string(e.LinesUsed), true);
    }
    Table->resizeColumnsToContents();
    FillPlot(q);
}

// graphOf creates a graph on first use of a symbol and colours it in order of creation.
// Composition elements are created first, so they take the first colours and legend places in
// composition order. Symbols found only among the points come after them. The ninth graph wraps
// back to the first colour.
void QuantificationWindow::FillPlot(const Quantification& q)
{
    Plot->clearGraphs();
    // One series of points per element, in the order of the composition, then the others.
    std::map<std::string, QCPGraph*> graphs;
    int index = 0;
    const auto graphOf = [&](const std::string& symbol) {
        QCPGraph*& g = graphs[symbol];
        if (!g) {
            g = Plot->addGraph();
            g->setName(QString::fromStdString(symbol));
            g->setLineStyle(QCPGraph::lsNone);
            const QColor c = kPointColors[index++ % std::size(kPointColors)];
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, c, c, 6));
            g->setPen(QPen(c));
        }
        return g;
    };
    for (const ElementShare& e : q.Composition)
        graphOf(e.Symbol);
    // The first point replaces both bounds, so the range spans the points' energies only. With no
    // points, the temperature line runs from 0 to 1 eV.
    double lo = 0, hi = 1;
    bool first = true;
    for (const PlotPoint& p : q.Plot) {
        graphOf(p.Symbol)->addData(p.EnergyEv, p.Value);
        lo = first ? p.EnergyEv : std::min(lo, p.EnergyEv);
        hi = first ? p.EnergyEv : std::max(hi, p.EnergyEv);
        first = false;
    }
    // The fitted temperature's line through 0: slope -1/kT.
    if (q.TemperatureK > 0) {
        QCPGraph* line = Plot->addGraph();
        // The temperature is rounded to whole kelvin in the legend.
        line->setName(QStringLiteral("T = %1 K").arg(q.TemperatureK, 0, 'f', 0));
        line->setPen(QPen(QColor(220, 220, 220), 1.5, Qt::DashLine));
        // For example, T = 10000 K gives kT of about 0.862 eV and a slope of about -1.16 per eV.
        const double slope = -1 / (kBoltzmannEv * q.TemperatureK);
        line->setData(QVector<double>{lo, hi}, QVector<double>{slope * lo, slope * hi});
    }
    // Elements without points keep an empty graph but leave the legend, so the legend lists only
    // what is drawn.
    for (auto& [symbol, g] : graphs)
        if (g->dataCount() == 0)
            g->removeFromLegend();
    // The axes are fitted to all graphs and then widened about their centres, by 10% in x and 15%
    // in y, so the outermost points do not sit on the frame.
    Plot->rescaleAxes();
    Plot->xAxis->scaleRange(1.1);
    Plot->yAxis->scaleRange(1.15);
    Plot->replot();
}

}  // namespace orvessa
