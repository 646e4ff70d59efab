/*
 * Shows the session's identification results in a dock. ShowAnalysis runs on each ResultsChanged:
 * it removes drawn curves, rebuilds the columns for the current mode, then fills the summary and
 * the table. Column 0 of each row stores a pointer to that row's ElementResult. A click on a row
 * toggles a star in that cell and a curve on the chart given by SetChart. The curves are tracked
 * in drawnSeries_ so ClearSeries can remove them. The black-mass box goes through the model,
 * copying goes to the clipboard, docking is toggled on a deferred call, and floatingSize_ keeps
 * the size Undock restores.
 */
#include "gui/results_window.h"

#include "base/program_version.h"
#include "config/settings.h"
#include "elements/element.h"
#include "engine/identification.h"
#include "gui/colors.h"
#include "gui/column_fit.h"
#include "gui/session_view_model.h"
#include "pipeline/report_document.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvessa {

namespace {

// Role under which column 0 keeps the row's ElementResult pointer as a const void*.
constexpr int kResultRole = Qt::UserRole;
// Used as the floating size until the user resizes the floating window.
const QSize kFloatingSize(980, 520);

// Colours of the drawn elements, one after the other, all readable on the dark chart.
// None is the yellow of the sum line or the green of the spectrum.
const QColor kSeriesColors[] = {
    QColor(255, 0, 255),   QColor(0, 220, 255),   QColor(255, 255, 255), QColor(255, 90, 90), QColor(255, 160, 0),
    QColor(160, 160, 255), QColor(255, 128, 192), QColor(128, 255, 192), QColor(0, 140, 255), QColor(200, 120, 255)};
// The chart layer of the rows' curves: above the spectrum and the sum line.
const QString kMarkedLayer = QStringLiteral("marked rows");

}  // namespace

ResultsWindow::ResultsWindow(SessionViewModel& model, QWidget* parent) : QDockWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("Elements"));
    setWindowTitle(QStringLiteral("Elements"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto* body = new QWidget(this);
    Summary = new QPlainTextEdit(body);
    Summary->setReadOnly(true);
    Summary->setMinimumHeight(40);
    Summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Starts with one row and no columns; BuildColumns and FillTable then set the real shape.
    Table = new QTableWidget(1, 0, body);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(18);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Table->horizontalHeader()->setHighlightSections(false);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no selection and no focus, a click only reaches cellClicked, which toggles the row's
    // curve.
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    Table->setFocusPolicy(Qt::NoFocus);
    Table->setShowGrid(true);
    connect(Table, &QTableWidget::cellClicked, this, [this](int row, int) { OnTableClicked(row); });
    // Measures the texts' widths that FillTable compares with each column's default width.
    columnFit_ = std::make_unique<ColumnFit>(Table);

    auto* panel1 = new QWidget(body);
    panel1->setFixedHeight(34);
    HintLabel =
        new QLabel(QStringLiteral("Click a row to draw the peaks put down to the element on the main chart"), panel1);
    // The hint gives way (cut at its end) rather than widening the main window it docks into.
    HintLabel->setMinimumWidth(0);
    HintLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HintLabel->setToolTip(HintLabel->text());
    DockButton = new QPushButton(QStringLiteral("Dock"), panel1);
    DockButton->setToolTip(QStringLiteral("Take the window out of the main window, or put it back"));
    BlackMassBox = new QCheckBox(QStringLiteral("Black mass"), panel1);
    BlackMassBox->setToolTip(QStringLiteral("Analyse the spectrum as the black mass of recycled batteries"));
    CopyButton = new QPushButton(QStringLiteral("Copy"), panel1);
    CopyButton->setToolTip(QStringLiteral("Copy the summary and the table to the clipboard, for a spreadsheet"));
    auto* bar = new QHBoxLayout(panel1);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addWidget(HintLabel, 1);
    bar->addWidget(DockButton);
    bar->addWidget(BlackMassBox);
    bar->addWidget(CopyButton);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The summary keeps its 121 pixels and the table the rest; the user can move the line between.
    auto* split = new QSplitter(Qt::Vertical, body);
    split->addWidget(Summary);
    split->addWidget(Table);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // Only the table has a stretch factor, so height beyond these starting sizes goes to the
    // table.
    split->setSizes({121, 400});
    layout->addWidget(split, 1);
    layout->addWidget(panel1);
    setWidget(body);
    floatingSize_ = kFloatingSize;
    resize(kFloatingSize);

    // This uses clicked rather than toggled, so only the user's click reaches the model. The
    // model's BlackMassChanged then calls setChecked, which does not emit clicked, so the two
    // connections do not loop.
    connect(BlackMassBox, &QCheckBox::clicked, this, [this](bool on) { model_.SetBlackMass(on, this); });
    connect(&model_, &SessionViewModel::BlackMassChanged, BlackMassBox, &QCheckBox::setChecked);
    connect(&model_, &SessionViewModel::ResultsChanged, this, &ResultsWindow::ShowAnalysis);
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyResults(); });
    connect(DockButton, &QPushButton::clicked, this, [this] { ToggleDocking(); });
    // The callback is told docked as the opposite of floating, after the button's text is updated.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        UpdateDockButton();
        if (OnDockChanged)
            OnDockChanged(!floating);
    });
    // Gives the table its columns and a blank row before any analysis.
    BuildColumns();
    FillTable();
}

ResultsWindow::~ResultsWindow()
{
    // chart_ is a QPointer, so if the chart is already destroyed, removing the curves is skipped.
    ClearSeries();
}

const Identification& ResultsWindow::Analysis() const
{
    return model_.Model().Analysis();
}

void ResultsWindow::ShowAnalysis()
{
    // Removed first, because the curves and stars belong to the rows about to be rebuilt.
    ClearSeries();
    setWindowTitle(Analysis().BlackMass ? QStringLiteral("Black Mass") : QStringLiteral("Elements"));
    BuildColumns();
    FillSummary();
    FillTable();
    show();
}

void ResultsWindow::BuildColumns()
{
    // Qualified with the namespace to call the free BuildColumns rather than this member of the
    // same name.
    columns_ = orvessa::BuildColumns(Analysis().BlackMass);
    Table->setColumnCount(static_cast<int>(columns_.size()));
    QStringList captions;
    for (Column c : columns_)
        captions << QString::fromUtf8(ColumnCaption(c));
    Table->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        Table->setColumnWidth(i, ColumnWidth(columns_[static_cast<size_t>(i)]));
}

void ResultsWindow::FillSummary()
{
    QStringList lines;
    // An axis refusal comes before a cancellation, and both come before the results; each early
    // return shows only its own message.
    if (const std::string refusal = model_.Model().AxisRefusal(); !refusal.empty()) {
        Summary->setPlainText(QString::fromStdString(refusal));
        return;
    }
    if (model_.WorkCancelled()) {
        Summary->setPlainText(
            QStringLiteral("The analysis was cancelled: no results until the spectrum is analysed "
                           "again (a change of the settings or of the elements analyses it)."));
        return;
    }
    for (const std::string& line : SummaryLines(Analysis()))
        lines << QString::fromStdString(line);
    Summary->setPlainText(lines.join(QLatin1Char('\n')));
}

void ResultsWindow::FillTable()
{
    const auto rows = TableRows(Analysis(), columns_);  // the caption row first
    // rows holds the caption row and then the data rows; at least one row is kept. For example, a
    // caption and 12 results give 12 rows, and a caption alone gives 1 blank row.
    const int dataRows = std::max(1, static_cast<int>(rows.size()) - 1);
    Table->clearContents();
    Table->setRowCount(dataRows);
    const QPalette pal = Table->palette();
    for (int r = 0; r < dataRows; ++r) {
        // Rows past the analysis' Count get plain colours and a null pointer.
        const ElementResult* result = r < Analysis().Count() ? &(Analysis())[r] : nullptr;
        QColor back = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        if (result) {
            if (result->Status == ElementStatus::Possible)
                back = ToQColor(colors::kPaleYellow);
            else if (result->Status == ElementStatus::Detected)
                back = ToQColor(colors::kPaleGreen);
            else if (result->Status == ElementStatus::Trace)
                back = ToQColor(colors::kPaleCyan);
            // Out-of-range and not-found elements are greyed out with the palette's disabled text
            // colour.
            if (result->Status == ElementStatus::OutOfRange || result->Status == ElementStatus::NotFound)
                text = pal.color(QPalette::Disabled, QPalette::Text);
            else
                text = Qt::black;  // the pale rows stay readable under a dark theme
        }
        for (int c = 0; c < Table->columnCount(); ++c) {
            const auto& cells = rows[static_cast<size_t>(r) + 1];
            auto* item = new QTableWidgetItem(r + 1 < static_cast<int>(rows.size())
                                                  ? QString::fromStdString(cells[static_cast<size_t>(c)])
                                                  : QString());
            item->setBackground(back);
            item->setForeground(text);
            // Only column 0 holds the pointer, and RowResult reads it back from there.
            if (c == 0)
                item->setData(kResultRole, QVariant::fromValue(static_cast<const void*>(result)));
            // Note cells carry their full text as a tooltip, since the stretched last column can
            // cut it.
            if (columns_[static_cast<size_t>(c)] == Column::Note)
                item->setToolTip(item->text());
            Table->setItem(r, c, item);
        }
    }
    // Each column keeps its width unless its texts need more; the notes take what is left.
    for (int c = 0; c + 1 < Table->columnCount(); ++c)
        Table->setColumnWidth(c, std::max(columnFit_->ContentWidth(c), ColumnWidth(columns_[static_cast<size_t>(c)])));
}

// Returns null for a missing item and for padding rows, whose stored pointer is null.
const ElementResult* ResultsWindow::RowResult(int row) const
{
    const QTableWidgetItem* item = Table->item(row, 0);
    return item ? static_cast<const ElementResult*>(item->data(kResultRole).value<const void*>()) : nullptr;
}

void ResultsWindow::OnTableClicked(int row)
{
    const ElementResult* r = RowResult(row);
    // A padding row, or an element with neither a signal nor lines, only repaints the view and
    // gets no star.
    if (!r || (r->Signal.empty() && r->Lines.empty())) {
        Table->viewport()->update();
        return;
    }
    QTableWidgetItem* mark = Table->item(row, 0);
    // The star in column 0 is the toggle's state: no star means draw, a star means remove.
    const bool show = mark->text() != QLatin1String("*");
    mark->setText(show ? QStringLiteral("*") : QString());
    ShowElementSeries(row, show);
    Table->viewport()->update();
}

void ResultsWindow::ShowElementSeries(int row, bool show)
{
    // Without a chart, nothing is drawn, but OnTableClicked has already toggled the star.
    if (!chart_)
        return;
    const ElementResult* r = RowResult(row);
    if (show) {
        // The layer is created on first use and placed above the layer named main.
        if (!chart_->layer(kMarkedLayer))
            chart_->addLayer(kMarkedLayer, chart_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
        auto* curve = new QCPCurve(chart_->xAxis, chart_->yAxis);
        curve->setLayer(kMarkedLayer);
        curve->setName(QString::fromStdString(r->Analyte ? r->Analyte->Symbol() : std::string()));
        // ClearSeries does not reset colorIndex_, so colours continue across analyses; the
        // eleventh curve reuses the first colour.
        curve->setPen(QPen(kSeriesColors[colorIndex_++ % std::size(kSeriesColors)], 2));
        QVector<double> x, y;
        // A computed signal is drawn against the session grid's wavelength at each index.
        // Otherwise each matched line becomes a spike of three points: (wl, 0), (wl, h), (wl, 0).
        // The line is shifted by the analysis' Offset and h is 10% of the largest peak; for
        // example, a MaxPeak of 5000 gives spikes 500 high.
        if (!r->Signal.empty()) {
            const WavelengthGrid grid = model_.Model().Grid();
            for (size_t j = 0; j < r->Signal.size(); ++j) {
                x << grid.WaveLength(static_cast<int>(j));
                y << r->Signal[j];
            }
        } else {
            const double h = 0.1 * Analysis().Peaks.MaxPeak;
            for (const LineMatch& line : r->Lines) {
                const double wl = line.WL + Analysis().Offset;
                x << wl << wl << wl;
                y << 0 << h << 0;
            }
        }
        curve->setData(x, y);
        drawnSeries_.push_back({curve, r});
    } else {
        // Removes every curve drawn for this result, walking from the end. std::next(it).base() is
        // the forward iterator to the element *it refers to. Wrapping erase's result back into a
        // reverse iterator lands on the next earlier element.
        for (auto it = drawnSeries_.rbegin(); it != drawnSeries_.rend();) {
            if (it->Result == r) {
                chart_->removePlottable(it->Series);
                it = decltype(it)(drawnSeries_.erase(std::next(it).base()));
            } else {
                ++it;
            }
        }
    }
    // A queued replot joins several changes into one repaint.
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void ResultsWindow::ClearSeries()
{
    if (chart_)
        for (auto it = drawnSeries_.rbegin(); it != drawnSeries_.rend(); ++it)
            chart_->removePlottable(it->Series);
    // The stars are cleared in every row, and rows without an item are skipped.
    if (chart_)
        chart_->replot(QCustomPlot::rpQueuedReplot);
    drawnSeries_.clear();
    for (int r = 0; r < Table->rowCount(); ++r)
        if (QTableWidgetItem* mark = Table->item(r, 0))
            mark->setText(QString());
}

void ResultsWindow::CopyResults()
{
    QApplication::clipboard()->setText(CopyHeader() + QString::fromStdString(CopyText(Analysis())));
}

QString ResultsWindow::CopyHeader() const
{
    // What a pasted table came from, so that it can be traced: the file, when, which program and
    // which verdicts.
    const Session& session = model_.Model();
    const QString& file = model_.OpenedFile();
    // Lines end in CR LF and the header ends with a blank line before the table. The file reads
    // "none" when nothing is opened.
    return QStringLiteral("File: ") + (file.isEmpty() ? QStringLiteral("none") : file) + QStringLiteral("\r\n") +
           QStringLiteral("Date: ") + QString::fromStdString(DateNow()) + QStringLiteral("\r\nProgram: Orvessa ") +
           QString::fromStdString(ProgramVersion()) + QStringLiteral("\r\nVerdicts: ") +
           QString::fromUtf8(VerdictModeName(session.CurrentSettings().Verdicts)) + QStringLiteral("\r\n\r\n");
}

void ResultsWindow::closeEvent(QCloseEvent* event)
{
    // Closing removes the curves and stars, so a reopened window starts with nothing drawn.
    ClearSeries();
    QDockWidget::closeEvent(event);
}

void ResultsWindow::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // Only floating sizes are kept, so resizes while docked do not change the size Undock
    // restores.
    if (isFloating())
        floatingSize_ = size();
}

void ResultsWindow::UpdateDockButton()
{
    DockButton->setText(isFloating() ? QStringLiteral("Dock") : QStringLiteral("Undock"));
}

void ResultsWindow::ToggleDocking()
{
    // A zero-delay timer runs the change after the button's click handler returns. The window
    // docks back only when its parent is a QMainWindow; otherwise the click does nothing.
    QTimer::singleShot(0, this, [this] {
        if (isFloating()) {
            if (qobject_cast<QMainWindow*>(parentWidget()))
                setFloating(false);
        } else {
            Undock();
        }
    });
}

void ResultsWindow::Undock()
{
    // The position and screen are taken before floating, so the floating window starts where the
    // docked one was.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    QScreen* screen = this->screen();
    setFloating(true);
    QRect r(origin, floatingSize_);
    if (screen) {
        const QRect work = screen->availableGeometry();
        // Clamps the window into the work area: right and bottom first, then left and top, so a
        // window larger than the area keeps its top-left corner visible. For example, with a work
        // area from 0 to 1919 and r at x 1500 with width 980, the right edge 2479 moves to 1919
        // and the left edge becomes 940.
        r.moveRight(std::min(r.right(), work.right()));
        r.moveBottom(std::min(r.bottom(), work.bottom()));
        r.moveLeft(std::max(r.left(), work.left()));
        r.moveTop(std::max(r.top(), work.top()));
    }
    setGeometry(r);
    show();
}

}  // namespace orvessa
