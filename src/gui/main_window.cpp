/*
 * The main window: a spectrum chart with four fixed line series plus element overlays, an ion
 * table beside it listing the lines near the cursor, a panel of controls below, and the menus. It
 * redraws in answer to the SessionViewModel's signals (redraw, title, noise, progress, messages,
 * element selection) and writes the user's choices to stored_ as they change. The other windows
 * are handed in by AttachWindows after construction. The first show draws the saved overlays and
 * docks or floats the results window. Actions that can throw run inside RunGuarded, so their
 * errors appear in a box and the window goes on.
 */
#include "gui/main_window.h"

#include "base/errors.h"
#include "base/message_text.h"
#include "base/number_format.h"
#include "base/program_version.h"
#include "config/settings.h"
#include "elements/element.h"
#include "elements/roman.h"
#include "engine/identification.h"
#include "gui/bar_chart_window.h"
#include "gui/chart_dialog.h"
#include "gui/chart_export.h"
#include "gui/colors.h"
#include "gui/guarded.h"
#include "gui/periodic_table_window.h"
#include "gui/results_window.h"
#include "gui/session_view_model.h"
#include "gui/settings_dialog.h"
#include "gui/spectrum_chart.h"
#include "gui/undo_actions.h"
#include "gui/window_settings.h"
#include "pipeline/report_document.h"
#include "readers/spectrum_formats.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// The open dialog's file types, from the table of spectrum formats.
const QString kFilter = QString::fromStdString(OpenDialogFilter());

// The vectors may differ in length; only the first min(x, y) pairs are plotted, so 1024
// wavelengths and 1020 intensities give 1020 points.
void SetSeries(QCPGraph* g, const Vector& x, const Vector& y)
{
    const size_t n = std::min(x.size(), y.size());
    g->setData(QVector<double>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n)),
               QVector<double>(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n)));
}

// y against the common grid's wavelengths.
void SetGridSeries(QCPGraph* g, const Vector& y, const WavelengthGrid& grid)
{
    // x[i] is the grid's wavelength at index i. The final true tells the graph the keys are
    // already in order, so it does not sort them.
    QVector<double> x(static_cast<qsizetype>(y.size()));
    for (qsizetype i = 0; i < x.size(); ++i)
        x[i] = grid.WaveLength(static_cast<int>(i));
    g->setData(x, QVector<double>(y.begin(), y.end()), true);
}

double LargestPeak(const Spectrum& s)
{
    // No samples or no peaks give 0, which the overlays then take as their ChartMax.
    if (s.Count() == 0 || s.Peaks.empty())
        return 0;
    return *std::max_element(s.Peaks.begin(), s.Peaks.end());
}

QString IonText(const Element& e, int ionNumber)
{
    // The ion number becomes a Roman numeral after the symbol, so Fe with 2 reads "Fe II".
    return QString::fromStdString(e.Symbol() + " " + IntToRoman(ionNumber));
}

}  // namespace

namespace {
// Height of one row of the button panel; the panel is twice this when its rows wrap.
constexpr int kPanelRowHeight = 41;
// How long a session message stays in the status bar: 10 seconds.
constexpr int kStatusMessageMs = 10000;
}  // namespace

MainWindow::MainWindow(SessionViewModel& model, QWidget* parent)
    : QMainWindow(parent), model_(model), stored_(model.Stored())
{
    setObjectName(QStringLiteral("MainOrvessa"));
    setWindowTitle(QStringLiteral("Orvessa Version: ") + QString::fromStdString(ProgramVersion()));
    setAcceptDrops(true);
    setDockNestingEnabled(false);

    Chart = new SpectrumChart(this);
    Chart->setMinimumHeight(160);  // the chart keeps its room when the window is small
    BlueSeries = Chart->AddLineSeries(QStringLiteral("Blue spectrometer"), ToQColor(colors::kOrange));
    RedSeries = Chart->AddLineSeries(QStringLiteral("Red spectrometer"), ToQColor(colors::kBlue));
    CurrentSeries = Chart->AddLineSeries(QStringLiteral("Spectrum"), ToQColor(colors::kGreen));
    FittedSeries = Chart->AddLineSeries(QStringLiteral("Sum of the element lines"), ToQColor(colors::kYellow));
    // The legend lists the element overlays only.
    for (QCPGraph* g : {BlueSeries, RedSeries, CurrentSeries, FittedSeries})
        Chart->Unlist(g);
    // The overlays ask the view model for each element's selection and drawing colour whenever
    // they draw, so they follow the current state without a copy.
    elementSpectra_.SelectedOf = [this](const Element& e) { return model_.ViewState(e).Selected; };
    elementSpectra_.ColorOf = [this](const Element& e) { return model_.DrawColor(e); };
    Chart->xAxis->setRange(model_.Model().CurrentSettings().MinWaveLength,
                           model_.Model().CurrentSettings().MaxWaveLength);
    Chart->yAxis->setRange(0, 1);
    Chart->EnableCursor();
    // Each cursor move refills the ion table. A bad tolerance text is shown in a box instead of
    // leaving the signal handler as an exception.
    connect(Chart, &SpectrumChart::CursorChanged, this, [this](double x) { RunGuarded(this, [&] { ShowIons(x); }); });
    connect(Chart, &SpectrumChart::EditRequested, this, [this] {
        // A fresh, modal chart editor for each request, with its save dialog starting in the
        // current data folder.
        ChartDialog dialog(Chart, this);
        dialog.SaveFolder = dialogDir_;
        dialog.exec();
    });
    connect(Chart, &SpectrumChart::ExportRequested, this, [this] { ExportChart(); });

    IonTable = new QTableWidget(0, 3, this);
    IonTable->setFixedWidth(176);
    IonTable->setHorizontalHeaderLabels({QStringLiteral("Sy"), QStringLiteral("WL"), QStringLiteral("Int")});
    IonTable->horizontalHeader()->setDefaultSectionSize(48);
    IonTable->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for "Mo III" and "000.00" in the table's font; the intensity takes the rest.
    const QFontMetrics fm(IonTable->font());
    // At least 48 pixels, or the width of "Mo III" plus 12 pixels of padding if that is wider; the
    // wavelength column is sized the same way for "000.00".
    IonTable->setColumnWidth(0, std::max(48, fm.horizontalAdvance(QStringLiteral("Mo III")) + 12));
    IonTable->setColumnWidth(1, std::max(48, fm.horizontalAdvance(QStringLiteral("000.00")) + 12));
    IonTable->verticalHeader()->hide();
    IonTable->verticalHeader()->setDefaultSectionSize(20);
    IonTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    IonTable->setSelectionMode(QAbstractItemView::SingleSelection);
    IonTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click moves the chart cursor to that row's line.
    connect(IonTable, &QTableWidget::cellClicked, this, [this](int row, int) { OnIonTableClicked(row); });

    auto* client = new QWidget(this);
    auto* clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    clientLayout->addWidget(Chart, 1);
    clientLayout->addWidget(IonTable);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(client, 1);
    centralLayout->addWidget(BuildButtonPanel());
    setCentralWidget(central);
    FitButtonPanel();
    BuildMenus();

    // Runs after the series, check boxes and tolerance field exist, because it sets their stored
    // values.
    ReadStoredState();
    // As large as the screen allows, up to 1280 x 800 (the frame and a task bar need room too).
    QSize size(1280, 800);
    // An available area of 1366 x 768 bounds the size to 1280 x 720.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
    resize(size);
    // Runs after the default resize, so the saved "Main" geometry can replace that size.
    stored_.RestoreGeometry(this, QStringLiteral("Main"));

    connect(&model_, &SessionViewModel::TitleChanged, this, [this](const QString& t) { Chart->SetTitle(t); });
    connect(&model_, &SessionViewModel::BlueNoiseChanged, BlueNoise, &QLabel::setText);
    connect(&model_, &SessionViewModel::RedNoiseChanged, RedNoise, &QLabel::setText);
    connect(&model_, &SessionViewModel::ProgressChanged, this, &MainWindow::ShowProgress);
    // The session's texts stay readable a while after their box is gone; a cancelled run says so here.
    // The bar takes the chart's room only while it has something to say.
    connect(&model_, &SessionViewModel::MessageShown, this, [this](const QString& text) {
        statusBar()->showMessage(text, kStatusMessageMs);
        // Hides the bar again when the model sends an empty text.
        statusBar()->setVisible(!text.isEmpty());
    });
    // When the 10-second timeout clears the message, the bar hides itself.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString& text) { statusBar()->setVisible(!text.isEmpty()); });
    // Hidden at start so the chart has the room.
    statusBar()->hide();
    connect(&model_, &SessionViewModel::RedrawRequested, this, &MainWindow::Redraw);
    connect(&model_, &SessionViewModel::ElementSelectionChanged, this, &MainWindow::SelectElement);
}

QWidget* MainWindow::BuildButtonPanel()
{
    // Two rows of controls side by side, or one above the other on a narrow screen (FitButtonPanel).
    auto* panel = new QWidget(this);
    // One row high at first; FitButtonPanel doubles this when the rows wrap.
    panel->setFixedHeight(kPanelRowHeight);
    panelLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, panel);
    panelLayout_->setContentsMargins(0, 0, 0, 0);
    panelLayout_->setSpacing(0);
    panelRows_[0] = new QWidget(panel);
    panelRows_[1] = new QWidget(panel);
    panelLayout_->addWidget(panelRows_[0]);
    // The second row takes the free width, which the stretched progress bar fills.
    panelLayout_->addWidget(panelRows_[1], 1);
    panel_ = panel;
    auto* h = new QHBoxLayout(panelRows_[0]);
    h->setContentsMargins(6, 4, 6, 4);
    auto* h2 = new QHBoxLayout(panelRows_[1]);
    h2->setContentsMargins(6, 4, 6, 4);

    OpenButton = new QToolButton(panel);
    OpenButton->setText(QStringLiteral("Open"));
    OpenButton->setToolTip(QStringLiteral("Open a spectrum; the arrow lists the recently opened files"));
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    OpenButton->setMinimumWidth(75);
    recentMenu_ = new QMenu(OpenButton);
    OpenButton->setMenu(recentMenu_);
    // The menu is rebuilt each time it opens, so its entries show which files exist now.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    connect(OpenButton, &QToolButton::clicked, this, [this] { ChooseSpectrum(); });

    BlueNoise = new QLabel(panel);
    RedNoise = new QLabel(panel);
    // Wide enough for the longest noise text, and never wider, so a new text cannot widen the window.
    const int noiseWidth = QFontMetrics(BlueNoise->font()).horizontalAdvance(QStringLiteral("Blue 9.999E9")) + 6;
    for (QLabel* l : {BlueNoise, RedNoise}) {
        l->setFixedWidth(noiseWidth);
        l->setToolTip(QStringLiteral("Noise of the spectrometer's signal, counts"));
    }

    FilteredBox = new QCheckBox(QStringLiteral("Filtered"), panel);
    FilteredBox->setToolTip(QStringLiteral("Draw the smoothed spectrum instead of the raw one"));
    PeaksBox = new QCheckBox(QStringLiteral("Peaks"), panel);
    PeaksBox->setChecked(true);
    PeaksBox->setToolTip(QStringLiteral("Draw the peaks above the continuum"));
    LabelsBox = new QCheckBox(QStringLiteral("Show Labels"), panel);
    LabelsBox->setChecked(true);
    LabelsBox->setToolTip(QStringLiteral("Label the peaks with the ions they are put down to"));
    SumBox = new QCheckBox(QStringLiteral("Sum line"), panel);
    SumBox->setChecked(true);
    SumBox->setToolTip(QStringLiteral("The sum of the fitted lines of the elements found"));
    // Filtered and Peaks only change the drawing and are not stored; Labels and Sum line are
    // written to the settings on each click.
    connect(FilteredBox, &QCheckBox::clicked, this, [this] { DrawSpectra(); });
    connect(PeaksBox, &QCheckBox::clicked, this, [this] { DrawSpectra(); });
    connect(LabelsBox, &QCheckBox::clicked, this, [this] {
        RunGuarded(this, [&] { stored_.WriteMainBool("ShowLabels", LabelsBox->isChecked()); });
        DrawLabels();
    });
    // Only the sum line's visibility changes; its data stays, so ticking the box again shows it
    // without recomputing anything.
    connect(SumBox, &QCheckBox::clicked, this, [this] {
        FittedSeries->setVisible(SumBox->isChecked());
        Chart->replot(QCustomPlot::rpQueuedReplot);
        RunGuarded(this, [&] { stored_.WriteMainBool("ShowSum", SumBox->isChecked()); });
    });

    auto* toleranceLabel = new QLabel(QStringLiteral("Tolerance (nm)"), panel);
    Tolerance = new QLineEdit(QStringLiteral("1.0"), panel);
    Tolerance->setFixedWidth(56);
    Tolerance->setToolTip(QStringLiteral("The ion table lists the lines this close to the cursor, nm"));
    toleranceLabel->setBuddy(Tolerance);
    // Return lists the ions again at the current cursor. Each edit is stored as raw text, even one
    // that does not convert; the text is checked only in ShowIons.
    connect(Tolerance, &QLineEdit::returnPressed, this,
            [this] { RunGuarded(this, [&] { ShowIons(Chart->CursorX()); }); });
    connect(Tolerance, &QLineEdit::textEdited, this, [this](const QString& text) {
        RunGuarded(this, [&] { stored_.WriteMainString("Tolerance", text.toStdString()); });
    });

    auto button = [panel](const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), panel);
        // An empty hint gives the button no tooltip.
        if (*hint)
            b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    PeriodicTableButton = button("Mendeleev", "Choose the elements in the periodic table");
    ElementsButton = button("Elements", "Show the Elements window");
    SettingsButton = button("Options", "Edit the settings");
    UnmixButton = button("Unmix", "Unmix a sample into a medium and standard spectra");
    HelpButton = button("Help", "Open the Orvessa User Manual");
    connect(PeriodicTableButton, &QPushButton::clicked, this, [this] { ShowPeriodicTable(); });
    connect(ElementsButton, &QPushButton::clicked, this, [this] { ShowResults(); });
    connect(SettingsButton, &QPushButton::clicked, this, [this] { ShowSettings(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowManual(); });
    // OnUnmix is set by whoever owns the window; while it is unset, the button does nothing.
    connect(UnmixButton, &QPushButton::clicked, this, [this] {
        if (OnUnmix)
            RunGuarded(this, OnUnmix);
    });

    Progress = new QProgressBar(panel);
    Progress->setRange(0, 100);
    // It takes the free room only, so showing it never widens the window.
    Progress->setMaximumWidth(160);
    Progress->setMinimumWidth(0);
    // The Ignored horizontal policy and the room kept while hidden make the row lay out the same
    // whether or not the bar shows.
    QSizePolicy room(QSizePolicy::Ignored, QSizePolicy::Fixed);
    room.setRetainSizeWhenHidden(true);
    Progress->setSizePolicy(room);
    Progress->setFormat(QStringLiteral("Frames %p%"));
    Progress->hide();

    h->addWidget(OpenButton);
    h->addSpacing(8);
    auto* noiseLabel = new QLabel(QStringLiteral("Noise, counts:"), panel);
    noiseLabel->setToolTip(
        QStringLiteral("The noise of each spectrometer's signal (its standard deviation off the "
                       "lines), in counts"));
    h->addWidget(noiseLabel);
    h->addWidget(BlueNoise);
    h->addWidget(RedNoise);
    h->addWidget(FilteredBox);
    h->addWidget(PeaksBox);
    h->addWidget(LabelsBox);
    h->addWidget(SumBox);
    h->addSpacing(8);
    h->addWidget(toleranceLabel);
    h->addWidget(Tolerance);
    h2->addWidget(Progress, 1);
    for (QPushButton* b : {PeriodicTableButton, ElementsButton, SettingsButton, UnmixButton, HelpButton})
        h2->addWidget(b);
    return panel;
}

void MainWindow::FitButtonPanel()
{
    // Returns when called before BuildButtonPanel has made the panel.
    if (!panel_)
        return;
    // An explicit minimum lets the window narrow below the two rows side by side.
    panel_->setMinimumWidth(std::max(panelRows_[0]->sizeHint().width(), panelRows_[1]->minimumSizeHint().width()));
    const int oneRow = panelRows_[0]->sizeHint().width() + panelRows_[1]->sizeHint().width();
    // Wraps when the window is narrower than both rows side by side plus a quarter of the ion
    // table. With rows of 700 and 300 pixels and a table of 176, that means below 1044 pixels.
    const bool wrap = width() < oneRow + IonTable->width() / 4;
    panelLayout_->setDirection(wrap ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Two rows of 41 pixels when wrapped, one otherwise.
    panel_->setFixedHeight(wrap ? 2 * kPanelRowHeight : kPanelRowHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so width() already holds the new size when the panel is
    // refitted.
    QMainWindow::resizeEvent(event);
    FitButtonPanel();
    // A window made smaller takes the room from the docked results, not from the chart.
    if (results_ && results_->isVisible() && !results_->isFloating() && results_->height() > DockedResultsHeight())
        resizeDocks({results_}, {DockedResultsHeight()}, Qt::Vertical);
}

// A window 800 high, with a 24-pixel menu bar and a 41-pixel panel, gives 800 / 2 - 24 - 41 = 335.
// A window 300 high would give 85, which the floor raises to 150.
int MainWindow::DockedResultsHeight() const
{
    // Room for the summary and some rows, leaving the chart half the window on any screen.
    return std::max(150, height() / 2 - menuBar()->height() - (panel_ ? panel_->height() : 0));
}

void MainWindow::BuildMenus()
{
    // Adds a menu entry with its shortcut and connects it to slot; an empty QKeySequence means no
    // shortcut.
    auto action = [this](QMenu* menu, const char* text, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    OpenAction = action(file, "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ChooseSpectrum(); });
    RecentAction =
        action(file, "Open &Recent", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] { ShowRecentFiles(); });
    OpenMapAction = action(file, "Open &Map...", QKeySequence(), [this] { ChooseMap(false); });
    OpenMapFolderAction = action(file, "Open Map &Folder...", QKeySequence(), [this] { ChooseMap(true); });
    file->addSeparator();
    ExportAction = action(file, "&Export Chart...", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportChart(); });
    ReportAction = action(file, "Export &Report...", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ExportReport(); });
    file->addSeparator();
    QuitAction = action(file, "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu_ = edit;
    // The user's changes of the elements and the black-mass switch, one step at a time.
    UndoAction = MakeUndoAction(model_.UndoStack(), this);
    RedoAction = MakeRedoAction(model_.UndoStack(), this);
    edit->addActions({UndoAction, RedoAction});
    edit->addSeparator();
    CopyAction = action(edit, "&Copy Results", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyResults(); });
    SettingsAction = action(edit, "&Settings...", QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] { ShowSettings(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    PeriodicTableAction = action(view, "&Periodic Table", QKeySequence(), [this] { ShowPeriodicTable(); });
    ResultsAction = action(view, "&Elements", QKeySequence(), [this] { ShowResults(); });
    UnmixAction = action(view, "&Unmixer", QKeySequence(), [this] {
        if (OnUnmix)
            RunGuarded(this, OnUnmix);
    });
    QuantificationAction = action(view, "&Quantification", QKeySequence(), [this] {
        if (OnQuantification)
            RunGuarded(this, OnQuantification);
    });
    view->addSeparator();
    // Home shows the whole spectrum again.
    ResetViewAction = action(view, "Reset &View", QKeySequence(Qt::Key_Home), [this] { Chart->ResetView(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpAction = action(help, "Orvessa &User Manual", QKeySequence(Qt::Key_F1), [this] { ShowManual(); });
}

void MainWindow::ShowRecentFiles()
{
    FillRecentMenu();
    // Opens the same menu as the Open button's arrow, just below the button.
    recentMenu_->popup(OpenButton->mapToGlobal(QPoint(0, OpenButton->height())));
}

void MainWindow::CopyResults()
{
    if (results_)
        results_->CopyResults();
}

void MainWindow::ExportReport()
{
    // Proposes "<opened file's base name>.pdf" in the data folder, or "report.pdf" when no file is
    // open.
    const QString base = QFileInfo(model_.OpenedFile()).completeBaseName();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Report"),
        QDir(dialogDir_).filePath((base.isEmpty() ? QStringLiteral("report") : base) + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog gives an empty path, and nothing is written.
    if (!path.isEmpty())
        RunGuarded(this, [&] { WriteReport(path); });
}

// The chart is rendered at 1280 x 560, whatever the window size, and added as the image resource
// "chart.png" that the report's HTML refers to by that name.
std::unique_ptr<QTextDocument> MainWindow::ReportDocument() const
{
    ReportInput input;
    input.Files = model_.OpenedFile().toStdString();
    input.Date = DateNow();
    input.ChartImage = "chart.png";
    input.Frames = model_.LastFrames();
    // UnmixWeights is an optional callback; while it is unset, the report gets a null pointer.
    input.Unmixed = UnmixWeights ? UnmixWeights() : nullptr;
    auto document = std::make_unique<QTextDocument>();
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")),
                          Chart->toPixmap(1280, 560).toImage());
    document->setHtml(QString::fromStdString(ReportHtml(model_.Model(), input)));
    return document;
}

void MainWindow::WriteReport(const QString& path)
{
    const std::unique_ptr<QTextDocument> document = ReportDocument();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Orvessa report"));
    writer.setCreator(QStringLiteral("Orvessa ") + QString::fromStdString(ProgramVersion()));
    document->print(&writer);
    // Printing reports no status, so the result is checked on disk: a missing or empty file throws
    // FileError, which RunGuarded shows.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw FileError("The report could not be written to " + path.toStdString());
}

void MainWindow::ExportChart()
{
    // Only the file-name part of the title is proposed, so a title "/data/run7.txt" gives
    // "run7.txt.png"; an empty title gives "chart.png".
    const QString title = QFileInfo(Chart->Title()).fileName();
    SaveChartAs(Chart, this, dialogDir_,
                title.isEmpty() ? QStringLiteral("chart.png") : title + QStringLiteral(".png"));
}

void MainWindow::ReadStoredState()
{
    // Each stored colour falls back to the series' current pen colour, converted between QColor
    // and the 0x00BBGGRR form the settings use.
    auto color = [this](const char* key, QCPGraph* g) {
        g->setPen(QPen(ToQColor(stored_.SeriesColor(key, FromQColor(g->pen().color())))));
    };
    color("Color1", BlueSeries);
    color("Color2", RedSeries);
    color("Color12", CurrentSeries);
    // The two spectrometers are hidden; the chart editor shows them.
    BlueSeries->setVisible(false);
    RedSeries->setVisible(false);

    // The stored tolerance falls back to the field's current text, "1.0" when the panel has just
    // been built.
    Tolerance->setText(QString::fromStdString(stored_.ReadMainString("Tolerance", Tolerance->text().toStdString())));
    LabelsBox->setChecked(stored_.ReadMainBool("ShowLabels", true));
    SumBox->setChecked(stored_.ReadMainBool("ShowSum", true));
    // The sum line's visibility follows the stored Sum line setting.
    FittedSeries->setVisible(SumBox->isChecked());
    dialogDir_ = QString::fromStdString(stored_.DataDir());
}

MainWindow::~MainWindow()
{
    // With a null parent, a failed write is shown over the active window, and destruction goes on
    // either way.
    RunGuarded(nullptr, [&] {
        stored_.SetSeriesColor("Color1", FromQColor(BlueSeries->pen().color()));
        stored_.SetSeriesColor("Color2", FromQColor(RedSeries->pen().color()));
        stored_.SetSeriesColor("Color12", FromQColor(CurrentSeries->pen().color()));
        stored_.SaveGeometry(this, QStringLiteral("Main"));
    });
    // The overlays go before the chart they refer to.
    elementSpectra_.SetParent(nullptr);
}

void MainWindow::AttachWindows(PeriodicTableWindow* mendeleev, SettingsDialog* settings, BarChartWindow* barChart,
                               ResultsWindow* results)
{
    // results and barChart are used at once below; mendeleev and settings are checked before each
    // use.
    mendeleev_ = mendeleev;
    settings_ = settings;
    barChart_ = barChart;
    results_ = results;
    results_->SetChart(Chart);
    // Each dock or float of the results window is stored, so the next start restores it.
    results_->OnDockChanged = [this](bool docked) {
        RunGuarded(this, [&] { stored_.WriteMainBool("DockElements", docked); });
    };
    connect(&model_, &SessionViewModel::FrameStatisticsReady, barChart_,
            [this](const FrameStatistics& f, const QString& title) {
                barChart_->ShowBars(f.Labels, f.Mean, f.Spread, {title, QStringLiteral("Signal share, %"), true});
                // The title identifies which bars came from this file, so a later file can take
                // them away.
                framesTitle_ = title;
            });
    // The frame statistics belong to the file they came from: another file takes them away (the
    // unmixer's weights in the same window stay).
    connect(&model_, &SessionViewModel::TitleChanged, barChart_, [this] {
        // The bar chart is hidden only if it still shows this file's bars; the remembered title is
        // cleared either way.
        if (!framesTitle_.isEmpty() && barChart_->Title() == framesTitle_)
            barChart_->hide();
        framesTitle_.clear();
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // shown_ makes FirstShowing and OnFirstShown run on the first show only, not after each
    // restore from the task bar.
    if (!shown_) {
        shown_ = true;
        FirstShowing();
        if (OnFirstShown)
            OnFirstShown();
    }
}

// The saved overlays are drawn; the results window gets its dock home and docks when the settings
// say so.
void MainWindow::FirstShowing()
{
    // The overlays of the elements selected in the last session, before the periodic table opens.
    for (const auto& e : model_.Model().Elements().Items)
        if (model_.ViewState(*e).Selected)
            SelectElement(e.get());
    // Without a results window, there is nothing to dock.
    if (!results_)
        return;
    addDockWidget(Qt::BottomDockWidgetArea, results_);
    // Docked unless the settings say otherwise.
    const bool dock = stored_.ReadMainBool("DockElements", true);
    if (dock) {
        results_->setFloating(false);
        results_->show();
        // The height is set after the dock is shown, giving the chart half the window.
        resizeDocks({results_}, {DockedResultsHeight()}, Qt::Vertical);
    } else {
        results_->setFloating(true);
        // A floating window starts at 980 x 520, then takes its saved "Elements" geometry, and
        // stays hidden until the user asks for it.
        results_->resize(980, 520);
        stored_.RestoreGeometry(results_, QStringLiteral("Elements"));
        results_->hide();
    }
    results_->UpdateDockButton();
}

void MainWindow::ChooseSpectrum()
{
    // A cancelled dialog returns an empty name, and nothing opens.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), dialogDir_, kFilter);
    if (file.isEmpty())
        return;
    OpenChosen(file);
}

void MainWindow::ChooseMap(bool folder)
{
    const QString path =
        folder ? QFileDialog::getExistingDirectory(this, QStringLiteral("Open Map Folder"), dialogDir_)
               : QFileDialog::getOpenFileName(this, QStringLiteral("Open Map"), dialogDir_,
                                              QStringLiteral("Maps (*.h5 *.hdf5 *.csv *.sif);;All files (*)"));
    if (path.isEmpty())
        return;
    // The next dialogs start in the chosen folder, or in the chosen file's folder. Unlike
    // OpenChosen, this does not change the stored data folder.
    dialogDir_ = folder ? path : QFileInfo(path).absolutePath();
    if (OnOpenMap)
        OnOpenMap(path);
}

void MainWindow::OpenChosen(const QString& fileName)
{
    // The folder is remembered before opening, so it is kept even when the file fails to open.
    dialogDir_ = QFileInfo(fileName).absolutePath();
    RunGuarded(this, [&] { stored_.SetDataDir(fileName.toStdString()); });
    OpenSpectrum(fileName);
}

void MainWindow::FillRecentMenu()
{
    recentMenu_->clear();
    for (const std::string& path : stored_.RecentFiles()) {
        const QString file = QString::fromStdString(path);
        QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
        a->setToolTip(file);
        a->setStatusTip(file);
        // Files that no longer exist stay listed but cannot be chosen.
        a->setEnabled(QFileInfo::exists(file));
        connect(a, &QAction::triggered, this, [this, file] { OpenChosen(file); });
    }
    // An empty list gets a disabled placeholder entry, so the menu never opens empty.
    if (recentMenu_->isEmpty())
        recentMenu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

bool MainWindow::OpenSpectrum(const QString& fileName)
{
    // A new file is shown whole.
    Chart->ResetView();
    // Wait cursor for the blocking open; it is restored before the progress bar is hidden.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = model_.OpenSpectrum(fileName, this);
    QApplication::restoreOverrideCursor();
    // Hides the progress bar, whatever value the run left on it.
    ShowProgress(100);
    if (opened)
        RunGuarded(this, [&] { stored_.AddRecentFile(QFileInfo(fileName).absoluteFilePath().toStdString()); });
    return opened;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is looked at, and only a local file is accepted.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // The folder and the stored data folder change at once, but the file opens from the event
    // loop.
    const QString file = urls.first().toLocalFile();
    dialogDir_ = QFileInfo(file).absolutePath();
    RunGuarded(this, [&] { stored_.SetDataDir(file.toStdString()); });
    // Opened after the drop has finished, so the dragging application is not kept waiting.
    QMetaObject::invokeMethod(
        this, [this, file] { OpenSpectrum(file); }, Qt::QueuedConnection);
}

void MainWindow::ShowPeriodicTable()
{
    if (!mendeleev_)
        return;
    mendeleev_->show();
    mendeleev_->raise();
    mendeleev_->activateWindow();
}

void MainWindow::ShowResults()
{
    if (!results_)
        return;
    // With no peaks in the current spectrum, the results would be empty, so the user is told to
    // open a spectrum instead.
    if (model_.Model().Current().PeakCount() == 0) {
        ShowInformation(this, QStringLiteral("Open a spectrum first"));
        return;
    }
    // A minimised floating window is restored first; show alone would leave it minimised.
    if (results_->isFloating() && results_->isMinimized())
        results_->showNormal();
    results_->show();
    results_->raise();
}

void MainWindow::ShowSettings()
{
    if (!settings_)
        return;
    settings_->Execute();
}

void MainWindow::ShowManual()
{
    if (OnHelp)
        RunGuarded(this, OnHelp);
}

void MainWindow::SelectElement(const Element* e)
{
    // ChartMax is set before Add, so the new overlay is scaled to the current spectrum's largest
    // peak.
    elementSpectra_.ChartMax = LargestPeak(model_.Model().Current());
    elementSpectra_.Add(e, model_.Model().Grid());
    // With a non-wavelength axis, the overlays are taken off the chart by giving them a null
    // parent.
    elementSpectra_.SetParent(OverlaysAllowed() ? Chart : nullptr);
}

// An empty AxisRefusal means the current spectrum's axis is in wavelength.
bool MainWindow::OverlaysAllowed() const
{
    // Element lines are placed by wavelength: over pixel numbers or Raman shifts they would mislead.
    return model_.Model().AxisRefusal().empty();
}

void MainWindow::DrawSpectra()
{
    // All four series are emptied first, so a series that no branch fills stays empty; a file with
    // another axis shows only CurrentSeries.
    for (QCPGraph* g : {BlueSeries, RedSeries, CurrentSeries, FittedSeries})
        g->data()->clear();
    {
        const Session& session = model_.Model();
        const WavelengthGrid grid = session.Grid();
        const Spectrum& s1 = session.Blue();
        const Spectrum& s2 = session.Red();
        const Spectrum& s12 = session.Current();
        // The order decides: a file with another axis overrides both boxes, and with Peaks and
        // Filtered both ticked, the peaks are shown.
        if (!s12.OtherXAxis().empty()) {
            // Not analysed: the file's own values over its own axis.
            SetSeries(CurrentSeries, s12.WL, s12.Int);
        } else if (PeaksBox->isChecked()) {
            SetSeries(BlueSeries, s1.WL, s1.Peaks);
            SetSeries(RedSeries, s2.WL, s2.Peaks);
            SetGridSeries(CurrentSeries, s12.Pseudo, grid);
        } else if (FilteredBox->isChecked()) {
            SetSeries(BlueSeries, s1.WL, s1.BackgroundFree);
            SetSeries(RedSeries, s2.WL, s2.BackgroundFree);
            SetSeries(CurrentSeries, s12.WL, s12.BackgroundFree);
        } else {
            SetSeries(BlueSeries, s1.WL, s1.Int);
            SetSeries(RedSeries, s2.WL, s2.Int);
            SetSeries(CurrentSeries, s12.WL, s12.Int);
        }
        // The sum line is always set from the analysis; SumBox only decides whether it is visible.
        SetGridSeries(FittedSeries, session.Analysis().Fitted, grid);
    }
    // Labels are placed on the series just set, so they follow the same Peaks and Filtered choice.
    DrawLabels();
    // Whatever is drawn fits the chart, unless the user has zoomed in on a part of it.
    if (!Chart->UserZoomed())
        Chart->FitAll();
}

// The height at which a peak's label sits at wavelength x on the series being drawn.
double MainWindow::LabelHeight(double x) const
{
    const Spectrum& s = model_.Model().Current();
    // Without Peaks, the height is the intensity at x of the series shown: background-free when
    // Filtered is ticked, raw otherwise.
    if (!PeaksBox->isChecked())
        return s.Intensity(x, FilteredBox->isChecked() ? s.BackgroundFree : s.Int);
    if (s.Pseudo.empty())
        return 0;
    const int last = static_cast<int>(s.Pseudo.size()) - 1;
    // The grid index is clamped into range, and the highest of it and its two neighbours is used,
    // so the label sits on the peak even when x falls beside its top sample. Values 5, 12, 8 give
    // 12; at index 0, only the index and the one after it count.
    const int k = std::clamp(model_.Model().Grid().WaveIndex(x), 0, last);
    double h = s.Pseudo[static_cast<size_t>(k)];
    if (k > 0)
        h = std::max(h, s.Pseudo[static_cast<size_t>(k - 1)]);
    if (k < last)
        h = std::max(h, s.Pseudo[static_cast<size_t>(k + 1)]);
    return h;
}

void MainWindow::DrawLabels()
{
    Chart->ClearCallouts();
    if (LabelsBox->isChecked()) {
        const PeakArray& peaks = model_.Model().Current().PeakList;
        const std::vector<const Ion*>& labels = model_.Model().PeakLabels();
        // Peaks and labels are paired by index up to the shorter list; a peak with no ion, or with
        // an ion that has no owner, gets no callout.
        for (size_t i = 0; i < peaks.size() && i < labels.size(); ++i) {
            const Ion* owner = labels[i];
            if (owner == nullptr || owner->Owner == nullptr)
                continue;
            Chart->AddCallout(IonText(*owner->Owner, owner->Number), peaks[i].WL, LabelHeight(peaks[i].WL),
                              ToQColor(colors::kLabelYellow));
        }
    }
    // Replotted even with labels off, so the cleared callouts disappear.
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void MainWindow::ShowIons(double wl)
{
    double tol = 0;
    try {
        // The conversion's message is prefixed with the field's name, so the box says which field
        // is wrong.
        tol = StrToFloat(Tolerance->text().toStdString());
    } catch (const ConvertError& e) {
        throw ConvertError("Tolerance (nm): " + std::string(e.what()));
    }
    // A number outside kToleranceRange is refused with a message that quotes a shortened form of
    // the text.
    if (!kToleranceRange.Holds(tol))
        throw ConvertError(RangeRefusal(kToleranceRange, ShortForMessage(Tolerance->text().toStdString())));
    if (!OverlaysAllowed()) {
        IonTable->setRowCount(0);  // the lines near a pixel number or a Raman shift mean nothing
        return;
    }
    const LineIndex list = model_.Model().Elements().GetElements(wl, tol);
    const LineMeasure measure = model_.Model().CurrentSettings().SpectrumType;
    IonTable->setRowCount(list.Count());
    // Wavelengths are kept by row, so a click finds its line without parsing the cell text.
    IonWL.assign(static_cast<size_t>(list.Count()), 0);
    for (int i = 0; i < list.Count(); ++i) {
        const IndexedLine& line = list[i];
        const Ion& ion = line.Owner->IonAt(line.IonIndex);
        // The table intensity is scaled for the settings' spectrum type, then rounded to the
        // nearest integer.
        const auto value = static_cast<long long>(std::nearbyint(line.Int * ion.Scale(measure)));
        // IonIndex counts from 0, so index 0 is shown as ion I.
        IonTable->setItem(i, 0, new QTableWidgetItem(IonText(*line.Owner, line.IonIndex + 1)));
        IonTable->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(FormatFixed(line.WL, 2))));
        IonTable->setItem(i, 2, new QTableWidgetItem(QString::number(value)));
        IonWL[static_cast<size_t>(i)] = line.WL;
    }
}

void MainWindow::OnIonTableClicked(int row)
{
    // A row outside the list, such as -1, is ignored.
    if (row < 0 || row >= static_cast<int>(IonWL.size()))
        return;
    const double x = IonWL[static_cast<size_t>(row)];
    // The cursor moves first, so the scroll below finds it in range and the table stays as it is.
    Chart->SetCursorX(x, false);
    // The chart scrolls only when the line lies outside the visible range.
    if (!Chart->xAxis->range().contains(x))
        Chart->CenterOn(x);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void MainWindow::ShowProgress(int percent)
{
    // 100 or more ends a run: ProgressShown(100) is sent only if the bar was showing, so listeners
    // get the end once per run.
    if (percent >= 100) {
        if (Progress->isVisible())
            Q_EMIT ProgressShown(100);
        Progress->hide();
        return;
    }
    Progress->show();
    // A negative value is shown as 0.
    Progress->setValue(std::max(0, percent));
    Q_EMIT ProgressShown(percent);
    // Only painting runs here: the user's input waits until the run is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::Redraw()
{
    const std::string otherAxis = model_.Model().Current().OtherXAxis();
    // A file with another axis gets that axis's name as the label; otherwise the axis reads in
    // nanometres.
    Chart->xAxis->setLabel(otherAxis.empty() ? QStringLiteral("Wavelength, nm") : QString::fromStdString(otherAxis));
    elementSpectra_.ChartMax = LargestPeak(model_.Model().Current());
    // The overlays are redrawn on the current grid and attached or detached before the spectra are
    // drawn.
    elementSpectra_.Redraw(model_.Model().Grid());
    elementSpectra_.SetParent(OverlaysAllowed() ? Chart : nullptr);
    DrawSpectra();
    // The ion table follows the new spectrum at the current cursor.
    RefreshIons();
}

void MainWindow::RefreshIons()
{
    double tol = 0;
    // A tolerance that does not convert leaves the ion table as it is, without an error box; a
    // number that converts still goes through ShowIons' range check.
    if (TryStrToFloat(Tolerance->text().toStdString(), tol))
        ShowIons(Chart->CursorX());
}

}  // namespace orvessa
