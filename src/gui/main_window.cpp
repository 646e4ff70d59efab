#include "gui/main_window.h"

#include "analysis/element_analysis.h"
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "config/syslog.h"
#include "base/messages.h"
#include "base/number_format.h"
#include "config/settings.h"
#include "readers/spectrum_files.h"
#include "elements/element.h"
#include "gui/bar_chart_window.h"
#include "gui/chart_dialog.h"
#include "gui/colors.h"
#include "gui/guarded.h"
#include "gui/periodic_table_window.h"
#include "gui/results_window.h"
#include "gui/settings_dialog.h"
#include "gui/spectrum_chart.h"
#include "gui/window_state.h"
#include "processing/grid_signal.h"
#include "config/data_folder.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kMain = "Main";
constexpr const char* kSpectra = "Spectra";

// The open dialog's file types.
const QString kFilter = QStringLiteral(
    "Spectra (*.csv *.asc *.sif *.txt);;CSV tables (*.csv);;Andor SIF (*.sif);;Andor ASCII (*.asc);;"
    "Text (*.txt);;All files (*)");

IniFile* Ini()
{
    return SettingsFile();
}

void SetSeries(QCPGraph* g, const Vector& x, const Vector& y)
{
    const size_t n = std::min(x.size(), y.size());
    g->setData(QVector<double>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n)),
               QVector<double>(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n)));
}

// y against the common grid's wavelengths.
void SetGridSeries(QCPGraph* g, const Vector& y)
{
    QVector<double> x(static_cast<qsizetype>(y.size()));
    for (qsizetype i = 0; i < x.size(); ++i)
        x[i] = WaveLength(static_cast<int>(i));
    g->setData(x, QVector<double>(y.begin(), y.end()), true);
}

double LargestPeak(const Spectrum& s)
{
    if (s.Count() == 0 || s.Peaks.empty())
        return 0;
    return *std::max_element(s.Peaks.begin(), s.Peaks.end());
}

QString IonText(const Element& e, int ionNumber)
{
    return QString::fromStdString(e.Symbol() + " " + IntToRoman(ionNumber));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainOrvessa"));
    setWindowTitle(QStringLiteral("Orvessa Version: 1.5"));
    setAcceptDrops(true);
    setDockNestingEnabled(false);

    Chart = new SpectrumChart(this);
    Spectr1 = Chart->AddLineSeries(QStringLiteral("Spectr1"), ToQColor(Colors::Orange));
    Spectr2 = Chart->AddLineSeries(QStringLiteral("Spectr2"), ToQColor(Colors::Blue));
    Combined = Chart->AddLineSeries(QStringLiteral("Combined"), ToQColor(Colors::Green));
    Theor = Chart->AddLineSeries(QStringLiteral("Theor"), ToQColor(Colors::Yellow));
    Chart->xAxis->setRange(Options.MinWaveLength, Options.MaxWaveLength);
    Chart->yAxis->setRange(0, 1);
    Chart->EnableCursor();
    connect(Chart, &SpectrumChart::CursorChanged, this, [this](double x) { RunGuarded(this, [&] { ShowIons(x); }); });
    connect(Chart, &SpectrumChart::EditRequested, this, [this] {
        ChartDialog dialog(Chart, this);
        dialog.exec();
    });

    IonTable = new QTableWidget(0, 3, this);
    IonTable->setFixedWidth(176);
    IonTable->setHorizontalHeaderLabels({QStringLiteral("Sy"), QStringLiteral("WL"), QStringLiteral("Int")});
    IonTable->horizontalHeader()->setDefaultSectionSize(48);
    IonTable->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for "Mo III" and "000.00" in the table's font; the intensity takes the rest.
    const QFontMetrics fm(IonTable->font());
    IonTable->setColumnWidth(0, std::max(48, fm.horizontalAdvance(QStringLiteral("Mo III")) + 12));
    IonTable->setColumnWidth(1, std::max(48, fm.horizontalAdvance(QStringLiteral("000.00")) + 12));
    IonTable->verticalHeader()->hide();
    IonTable->verticalHeader()->setDefaultSectionSize(20);
    IonTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    IonTable->setSelectionMode(QAbstractItemView::SingleSelection);
    IonTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(IonTable, &QTableWidget::cellClicked, this, [this](int row, int) { IonTableClick(row); });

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

    ReadSettings();
    resize(1280, 800);
    RestoreWindowGeometry(this, QStringLiteral("Main"));
}

QWidget* MainWindow::BuildButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedHeight(41);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(6, 4, 6, 4);

    OpenBtn = new QToolButton(panel);
    OpenBtn->setText(QStringLiteral("Open"));
    OpenBtn->setToolTip(QStringLiteral("Open a spectrum; the arrow lists the recently opened files"));
    OpenBtn->setPopupMode(QToolButton::MenuButtonPopup);
    OpenBtn->setMinimumWidth(75);
    recentMenu_ = new QMenu(OpenBtn);
    OpenBtn->setMenu(recentMenu_);
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenBtnClick(); });

    BlueSigma = new QLabel(QStringLiteral("BlueSigma"), panel);
    RedSigma = new QLabel(QStringLiteral("RedSigma"), panel);
    BlueSigma->setMinimumWidth(80);
    RedSigma->setMinimumWidth(80);

    FilteredBox = new QCheckBox(QStringLiteral("Filtered"), panel);
    PeaksBox = new QCheckBox(QStringLiteral("Peaks"), panel);
    PeaksBox->setChecked(true);
    LabelsBox = new QCheckBox(QStringLiteral("Show Labels"), panel);
    LabelsBox->setChecked(true);
    SumBox = new QCheckBox(QStringLiteral("Sum line"), panel);
    SumBox->setChecked(true);
    SumBox->setToolTip(QStringLiteral("The sum of the fitted lines of the elements found"));
    connect(FilteredBox, &QCheckBox::clicked, this, [this] { DrawSpectra(); });
    connect(PeaksBox, &QCheckBox::clicked, this, [this] { DrawSpectra(); });
    connect(LabelsBox, &QCheckBox::clicked, this, [this] {
        RunGuarded(this, [&] { Ini()->WriteBool(kMain, "ShowLabels", LabelsBox->isChecked()); });
        DrawLabels();
    });
    connect(SumBox, &QCheckBox::clicked, this, [this] {
        Theor->setVisible(SumBox->isChecked());
        Chart->replot(QCustomPlot::rpQueuedReplot);
        RunGuarded(this, [&] { Ini()->WriteBool(kMain, "ShowSum", SumBox->isChecked()); });
    });

    auto* toleranceLabel = new QLabel(QStringLiteral("Tolerance (nm)"), panel);
    tolerance = new QLineEdit(QStringLiteral("1.0"), panel);
    tolerance->setFixedWidth(56);
    toleranceLabel->setBuddy(tolerance);
    connect(tolerance, &QLineEdit::returnPressed, this, [this] { RunGuarded(this, [&] { ShowIons(Chart->CursorX()); }); });
    connect(tolerance, &QLineEdit::textEdited, this, [this](const QString& text) {
        RunGuarded(this, [&] { Ini()->WriteString(kMain, "Tolerance", text.toStdString()); });
    });

    auto button = [panel](const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(caption), panel);
        if (*hint)
            b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    MendeleevBtn = button("Mendeleev", "");
    ElementsBtn = button("Elements", "Show the Elements window");
    OptionsBtn = button("Options", "");
    UnmixBtn = button("Unmix", "");
    HelpBtn = button("Help", "Open the Orvessa User Manual");
    connect(MendeleevBtn, &QPushButton::clicked, this, [this] { MendeleevBtnClick(); });
    connect(ElementsBtn, &QPushButton::clicked, this, [this] { ElementsBtnClick(); });
    connect(OptionsBtn, &QPushButton::clicked, this, [this] { OptionsBtnClick(); });
    connect(UnmixBtn, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    Progress = new QProgressBar(panel);
    Progress->setRange(0, 100);
    Progress->setMaximumWidth(160);
    Progress->setFormat(QStringLiteral("Frames %p%"));
    Progress->hide();

    h->addWidget(OpenBtn);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("Standard Deviation"), panel));
    h->addWidget(BlueSigma);
    h->addWidget(RedSigma);
    h->addWidget(FilteredBox);
    h->addWidget(PeaksBox);
    h->addWidget(LabelsBox);
    h->addWidget(SumBox);
    h->addSpacing(8);
    h->addWidget(toleranceLabel);
    h->addWidget(tolerance);
    h->addStretch(1);
    h->addWidget(Progress);
    for (QPushButton* b : {MendeleevBtn, ElementsBtn, OptionsBtn, UnmixBtn, HelpBtn})
        h->addWidget(b);
    return panel;
}

void MainWindow::ReadSettings()
{
    const IniFile* ini = Ini();
    if (!ini)
        return;
    auto color = [ini](const char* key, QCPGraph* g) {
        const int c = ini->ReadInteger(kSpectra, key, static_cast<int>(FromQColor(g->pen().color())));
        g->setPen(QPen(ToQColor(static_cast<ColorRef>(c))));
    };
    color("Color1", Spectr1);
    color("Color2", Spectr2);
    color("Color12", Combined);
    // The two spectrometers are hidden; the chart editor shows them.
    Spectr1->setVisible(false);
    Spectr2->setVisible(false);

    tolerance->setText(QString::fromStdString(ini->ReadString(kMain, "Tolerance", tolerance->text().toStdString())));
    LabelsBox->setChecked(ini->ReadBool(kMain, "ShowLabels", true));
    SumBox->setChecked(ini->ReadBool(kMain, "ShowSum", true));
    Theor->setVisible(SumBox->isChecked());
    dialogDir_ = QString::fromStdString(GetDataDir(SettingsFile()));
}

MainWindow::~MainWindow()
{
    if (IniFile* ini = Ini()) {
        RunGuarded(nullptr, [&] {
            ini->WriteInteger(kSpectra, "Color1", static_cast<int>(FromQColor(Spectr1->pen().color())));
            ini->WriteInteger(kSpectra, "Color2", static_cast<int>(FromQColor(Spectr2->pen().color())));
            ini->WriteInteger(kSpectra, "Color12", static_cast<int>(FromQColor(Combined->pen().color())));
            SaveWindowGeometry(this, QStringLiteral("Main"));
        });
    }
    // The overlays go before the pipeline and the chart they refer to.
    ElementSpectra_.SetParent(nullptr);
}

void MainWindow::AttachWindows(PeriodicTableWindow* mendeleev, SettingsDialog* settings, BarChartWindow* barChart,
                                 ResultsWindow* results)
{
    mendeleev_ = mendeleev;
    settings_ = settings;
    barChart_ = barChart;
    results_ = results;
    pipeline_ = std::make_unique<SpectrumPipeline>(mendeleev->elements(), results->Analysis(), this);
    results_->OnRerun = [this](QObject*) { Reanalyse(); };
    results_->OnDockChanged = [this](bool docked) {
        RunGuarded(this, [&] { Ini()->WriteBool(kMain, "DockElements", docked); });
    };
    UnmixBtn->setEnabled(static_cast<bool>(OnUnmix));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FirstShowing();
    }
}

// The results window gets its dock home and docks when the settings say so.
void MainWindow::FirstShowing()
{
    if (!results_)
        return;
    addDockWidget(Qt::BottomDockWidgetArea, results_);
    const bool dock = !Ini() || Ini()->ReadBool(kMain, "DockElements", true);
    if (dock) {
        results_->setFloating(false);
        results_->show();
        resizeDocks({results_}, {300}, Qt::Vertical);
    } else {
        results_->setFloating(true);
        results_->resize(980, 520);
        RestoreWindowGeometry(results_, QStringLiteral("Elements"));
        results_->hide();
    }
    UnmixBtn->setEnabled(static_cast<bool>(OnUnmix));
}

void MainWindow::OpenBtnClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), dialogDir_, kFilter);
    if (file.isEmpty())
        return;
    dialogDir_ = QFileInfo(file).absolutePath();
    RunGuarded(this, [&] { SetDataDir(SettingsFile(), file.toStdString()); });
    OpenSpectrum(file);
}

void MainWindow::FillRecentMenu()
{
    recentMenu_->clear();
    if (!Ini())
        return;
    for (const std::string& path : RecentFiles(*Ini())) {
        const QString file = QString::fromStdString(path);
        QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
        a->setToolTip(file);
        a->setStatusTip(file);
        a->setEnabled(QFileInfo::exists(file));
        connect(a, &QAction::triggered, this, [this, file] {
            dialogDir_ = QFileInfo(file).absolutePath();
            RunGuarded(this, [&] { SetDataDir(SettingsFile(), file.toStdString()); });
            OpenSpectrum(file);
        });
    }
    if (recentMenu_->isEmpty())
        recentMenu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

void MainWindow::OpenSpectrum(const QString& fname)
{
    if (!pipeline_)
        return;
    if (IniFile* ini = Ini())
        RunGuarded(this, [&] { AddRecentFile(*ini, QFileInfo(fname).absoluteFilePath().toStdString()); });
    fitOnDraw_ = true;
    framesRun_ = QFileInfo(fname).suffix().compare(QLatin1String("sif"), Qt::CaseInsensitive) == 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunGuarded(this, [&] {
        if (results_)
            pipeline_->BlackMass = results_->BlackMassBox->isChecked();
        pipeline_->OpenSpectrum(fname.toStdString());
    });
    QApplication::restoreOverrideCursor();
    framesRun_ = false;
    ShowProgress(100);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    const QString file = urls.first().toLocalFile();
    dialogDir_ = QFileInfo(file).absolutePath();
    RunGuarded(this, [&] { SetDataDir(SettingsFile(), file.toStdString()); });
    // Opened after the drop has finished, so the dragging application is not kept waiting.
    QMetaObject::invokeMethod(this, [this, file] { OpenSpectrum(file); }, Qt::QueuedConnection);
}

void MainWindow::MendeleevBtnClick()
{
    if (!mendeleev_)
        return;
    mendeleev_->OnEnableElement = [this](QObject*) { Reanalyse(); };
    mendeleev_->OnSelectElement = [this](Element* e) { SelectElement(e); };
    mendeleev_->show();
    mendeleev_->raise();
    mendeleev_->activateWindow();
}

void MainWindow::ElementsBtnClick()
{
    if (!results_ || !pipeline_)
        return;
    if (pipeline_->Spectrum12->PeakCount() == 0) {
        ShowMessage("Open a spectrum first");
        return;
    }
    if (results_->isFloating() && results_->isMinimized())
        results_->showNormal();
    results_->show();
    results_->raise();
}

void MainWindow::OptionsBtnClick()
{
    if (!settings_)
        return;
    settings_->OnApply = [this](QObject* sender) { OptionsApplied(sender); };
    settings_->Execute();
}

void MainWindow::Button1Click()
{
    if (OnUnmix)
        OnUnmix();
}

void MainWindow::HelpBtnClick()
{
    if (OnHelp)
        RunGuarded(this, OnHelp);
}

void MainWindow::OptionsApplied(QObject*)
{
    if (!pipeline_)
        return;
    RunGuarded(this, [&] {
        Spectrum& s = *pipeline_->Spectrum12;
        CreatePseudo(s);
        CreateMask(s);
        pipeline_->ApplyOptions();
        Reanalyse();
    });
}

void MainWindow::Reanalyse()
{
    if (!pipeline_)
        return;
    RunGuarded(this, [&] {
        if (results_)
            pipeline_->BlackMass = results_->BlackMassBox->isChecked();
        pipeline_->Reanalyse();
    });
}

void MainWindow::SelectElement(Element* e)
{
    if (!pipeline_)
        return;
    ElementSpectra_.ChartMax = LargestPeak(*pipeline_->Spectrum12);
    ElementSpectra_.Add(e);
    ElementSpectra_.SetParent(Chart);
}

void MainWindow::DrawSpectra()
{
    for (QCPGraph* g : {Spectr1, Spectr2, Combined, Theor})
        g->data()->clear();
    if (pipeline_) {
        const Spectrum& s1 = *pipeline_->Spectrum1;
        const Spectrum& s2 = *pipeline_->Spectrum2;
        const Spectrum& s12 = *pipeline_->Spectrum12;
        if (PeaksBox->isChecked()) {
            SetSeries(Spectr1, s1.WL, s1.Peaks);
            SetSeries(Spectr2, s2.WL, s2.Peaks);
            SetGridSeries(Combined, s12.Pseudo);
        } else if (FilteredBox->isChecked()) {
            SetSeries(Spectr1, s1.WL, s1.Filtered);
            SetSeries(Spectr2, s2.WL, s2.Filtered);
            SetSeries(Combined, s12.WL, s12.Filtered);
        } else {
            SetSeries(Spectr1, s1.WL, s1.Int);
            SetSeries(Spectr2, s2.WL, s2.Int);
            SetSeries(Combined, s12.WL, s12.Int);
        }
        SetGridSeries(Theor, pipeline_->Analysis().Fitted);
    }
    if (fitOnDraw_ && !Combined->data()->isEmpty()) {
        fitOnDraw_ = false;
        Chart->FitAll();
    }
    DrawLabels();
}

double MainWindow::LabelHeight(double x) const
{
    const Spectrum& s = *pipeline_->Spectrum12;
    if (!PeaksBox->isChecked())
        return s.Intensity(x, FilteredBox->isChecked() ? s.Filtered : s.Int);
    if (s.Pseudo.empty())
        return 0;
    const int last = static_cast<int>(s.Pseudo.size()) - 1;
    const int k = std::clamp(WaveIndex(x), 0, last);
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
    if (LabelsBox->isChecked() && pipeline_) {
        const PeakArray& peaks = pipeline_->Spectrum12->PeakList;
        const std::vector<const Ion*>& labels = pipeline_->PeakLabels();
        for (size_t i = 0; i < peaks.size() && i < labels.size(); ++i) {
            const Ion* owner = labels[i];
            if (owner == nullptr || owner->Owner == nullptr)
                continue;
            Chart->AddCallout(IonText(*owner->Owner, owner->Number), peaks[i].WL, LabelHeight(peaks[i].WL),
                              ToQColor(Colors::LabelYellow));
        }
    }
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void MainWindow::ShowIons(double wl)
{
    const double tol = StrToFloat(tolerance->text().toStdString());
    if (!mendeleev_)
        return;
    const LineIndex list = mendeleev_->elements().GetElements(wl, tol);
    IonTable->setRowCount(list.Count());
    IonWL.assign(static_cast<size_t>(list.Count()), 0);
    for (int i = 0; i < list.Count(); ++i) {
        const IndexedLine& line = list[i];
        const Ion& ion = line.e->IonAt(line.IonInd);
        const auto value = static_cast<long long>(std::nearbyint(line.Int * ion.Scale()));
        IonTable->setItem(i, 0, new QTableWidgetItem(IonText(*line.e, line.IonInd + 1)));
        IonTable->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(FormatFixed(line.wl, 2))));
        IonTable->setItem(i, 2, new QTableWidgetItem(QString::number(value)));
        IonWL[static_cast<size_t>(i)] = line.wl;
    }
}

void MainWindow::IonTableClick(int row)
{
    if (row < 0 || row >= static_cast<int>(IonWL.size()))
        return;
    const double x = IonWL[static_cast<size_t>(row)];
    // The cursor moves first, so the scroll below finds it in range and the table stays as it is.
    Chart->SetCursorX(x, false);
    if (!Chart->xAxis->range().contains(x))
        Chart->CenterOn(x);
    Chart->replot(QCustomPlot::rpQueuedReplot);
}

void MainWindow::ShowProgress(int percent)
{
    if (percent >= 100) {
        if (Progress->isVisible())
            Q_EMIT ProgressShown(100);
        Progress->hide();
        return;
    }
    Progress->show();
    Progress->setValue(std::max(0, percent));
    Q_EMIT ProgressShown(percent);
    // Only painting runs here: the user's input waits until the run is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- what the pipeline hands over ---

void MainWindow::ChartTitle(const std::string& title)
{
    Chart->SetTitle(QString::fromStdString(title));
}

void MainWindow::BlueNoise(const std::string& text)
{
    BlueSigma->setText(QString::fromStdString(text));
}

void MainWindow::RedNoise(const std::string& text)
{
    RedSigma->setText(QString::fromStdString(text));
}

void MainWindow::GridAdopted()
{
    if (settings_ && settings_->isVisible())
        settings_->SetOptions(Options);
}

void MainWindow::AnalysisDone(const ElementAnalysis&)
{
    if (results_)
        results_->ShowAnalysis(Chart);
    // A multi-frame file runs once per frame, from the last frame down to the mean (frame 0).
    const Spectrum& s = *pipeline_->Spectrum12;
    if (framesRun_ && s.FrameCount() > 1 && s.CurrentFrame() >= 0) {
        const int percent = (s.FrameCount() - s.CurrentFrame()) * 100 / s.FrameCount();
        if (Syslog && Syslog->OnProgress)
            Syslog->Progress(percent);
        else
            ShowProgress(percent);
    }
}

void MainWindow::FrameStatistics(const std::vector<std::string>& labels, const std::vector<double>& mean,
                                   const std::vector<double>& spread)
{
    if (barChart_)
        barChart_->ShowBars(labels, mean, spread);
}

void MainWindow::Redraw()
{
    // The overlays follow the element data, which every run rebuilds on the current grid.
    ElementSpectra_.ChartMax = LargestPeak(*pipeline_->Spectrum12);
    ElementSpectra_.Redraw();
    DrawSpectra();
}
