/*
 * Implements a window that fits a sample spectrum as a weighted sum of a medium and standard
 * spectra, with an Unmixer model holding all the spectra and the fit. Button clicks go through a
 * file dialog into the Load/Add methods, which hand the current merge shift and the paths to the
 * model and then mirror the result in the read-only fields and the standards list. Row i of
 * StandardList stands for the model's standard i, so every add and removal changes both together.
 * Run shows the model's result in the weights table and the optional bar chart window, keeps it as
 * a ReportUnmix and plots the composition and the sample. The constructor restores the model's
 * files from the settings file and the destructor stores them.
 */
#include "gui/unmixer_window.h"

#include "config/ini_file.h"
#include "gui/bar_chart_window.h"
#include "gui/chart_dialog.h"
#include "gui/chart_export.h"
#include "gui/guarded.h"
#include "gui/session_view_model.h"
#include "gui/spectrum_chart.h"
#include "gui/window_settings.h"
#include "readers/spectrum_formats.h"
#include "unmix/decomposition.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orvessa {

namespace {

// The open dialog's file types, from the table of spectrum formats.
const QString kFilter = QString::fromStdString(OpenDialogFilter());

// Converts a QString to the std::string the model and the settings take for paths.
std::string Std(const QString& s)
{
    return s.toStdString();
}

}  // namespace

void FileField::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the line edit keeps its normal click behaviour; MakeTop
    // connects Clicked only for DarkFile and MediumFile.
    QLineEdit::mousePressEvent(event);
    Q_EMIT Clicked();
}

UnmixerWindow::UnmixerWindow(WindowSettings& stored, BarChartWindow* barChart, std::function<double()> mergeShift,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), stored_(stored), barChart_(barChart), mergeShift_(std::move(mergeShift))
{
    setObjectName(QStringLiteral("DecompositionII"));
    setWindowTitle(QStringLiteral("Unmixer II"));
    // The model starts with the merge shift at construction time; each later load refreshes it.
    // Messages the model reports while reading files appear as information boxes on this window.
    unmixer_ = std::make_unique<Unmixer>(MergeShift(), ReadContext{[this](const std::string& text) {
                                             ShowInformation(this, QString::fromStdString(text));
                                         }});

    Chart = new SpectrumChart(this);
    // The four series are created once and reused: ShowSeries replaces a series' data rather than
    // adding graphs.
    Standard = Chart->AddLineSeries(QString(), QColor(255, 128, 0));
    Reference = Chart->AddLineSeries(QString(), QColor(90, 160, 255));  // light enough for the black chart
    Combined = Chart->AddLineSeries(QString(), QColor(0, 206, 0));
    Composition = Chart->AddLineSeries(QString(), QColor(255, 255, 64));
    Chart->EnableCursor();
    connect(Chart, &SpectrumChart::EditRequested, this, [this] {
        ChartDialog dialog(Chart, this);
        // The edit dialog saves into the folder of the last file dialog.
        dialog.SaveFolder = dialogDir_;
        dialog.exec();
    });
    connect(Chart, &SpectrumChart::ExportRequested, this,
            [this] { SaveChartAs(Chart, this, dialogDir_, QStringLiteral("unmixer.png")); });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(MakeTop());
    splitter->addWidget(Chart);
    // Index 1 is the chart, so the chart takes the extra height when the window grows.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(900, 640);

    // The file dialogs start in the stored data folder.
    dialogDir_ = QString::fromStdString(stored_.DataDir());
    // This runs after MakeTop because it fills widgets that MakeTop creates. The model restores
    // its saved paths first, then the fields and the list copy them from the model.
    RunGuarded(this, [&] {
        if (IniFile* file = stored_.File())
            unmixer_->RestoreState(*file);
        DarkFile->setText(QString::fromStdString(unmixer_->DarkPath()));
        MediumFile->setText(QString::fromStdString(unmixer_->MediumPath()));
        SampleFile->setText(QString::fromStdString(unmixer_->SamplePath()));
        for (int i = 0; i < unmixer_->StandardCount(); ++i)
            AddStandardItem(QString::fromStdString(unmixer_->StandardPath(i)));
        // Setting a check state gives each list item its check box, starting unchecked;
        // RemoveStandards reads these boxes.
        for (int i = 0; i < StandardList->count(); ++i)
            StandardList->item(i)->setCheckState(Qt::Unchecked);
        // A count of 0 means no sample is loaded, so the title stays empty.
        if (unmixer_->Sample().Count() > 0)
            Chart->SetTitle(SpectrumCaption(unmixer_->Sample()));
    });
}

UnmixerWindow::~UnmixerWindow()
{
    // No parent widget is given, since this window is being destroyed.
    RunGuarded(nullptr, [&] {
        if (IniFile* file = stored_.File())
            unmixer_->StoreState(*file);
    });
}

QWidget* UnmixerWindow::MakeTop()
{
    auto* top = new QWidget(this);
    auto* grid = new QGridLayout(top);
    // Each field puts its caption across two columns on `row` and the edit and its button on `row
    // + 1`. Rows 0, 2 and 4 therefore place the three file fields on rows 1, 3 and 5.
    auto field = [top, grid](const char* caption, int row, FileField*& edit, QPushButton*& button,
                             const char* buttonCaption) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), top), row, 0, 1, 2);
        edit = new FileField(top);
        edit->setReadOnly(true);
        button = new QPushButton(QString::fromUtf8(buttonCaption), top);
        grid->addWidget(edit, row + 1, 0);
        grid->addWidget(button, row + 1, 1);
    };
    field("Background/Dark Current File", 0, DarkFile, SelectDarkButton, "Select");
    field("Medium/Solvent File", 2, MediumFile, SelectMediumButton, "Select");
    field("Sample File", 4, SampleFile, SelectSampleButton, "Sample");
    SelectDarkButton->setToolTip(QStringLiteral("Choose the dark (background) spectrum"));
    SelectMediumButton->setToolTip(QStringLiteral("Choose the medium (solvent) spectrum"));
    SelectSampleButton->setToolTip(QStringLiteral("Choose the sample spectrum"));

    grid->addWidget(new QLabel(QStringLiteral("Controls"), top), 0, 2, 1, 2);
    StandardList = new QListWidget(top);
    // The list and the button column span rows 1 to 5, beside the three file fields.
    grid->addWidget(StandardList, 1, 2, 5, 1);
    auto* buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("+"), top);
    AddButton->setToolTip(QStringLiteral("Add Control"));
    RemoveButton = new QPushButton(QStringLiteral("-"), top);
    RemoveButton->setToolTip(QStringLiteral("Remove Control"));
    RunButton = new QPushButton(QStringLiteral("Run"), top);
    RunButton->setToolTip(QStringLiteral("Fit the sample as a weighted sum of the medium and the controls"));
    for (QPushButton* b : {AddButton, RemoveButton, RunButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 3, 5, 1);
    // Eliding in the middle keeps both the start of the file name and its extension visible.
    StandardList->setTextElideMode(Qt::ElideMiddle);

    grid->addWidget(new QLabel(QStringLiteral("Weights"), top), 0, 4);
    Weights = new QTableWidget(0, 3, top);
    Weights->setHorizontalHeaderLabels(
        {QStringLiteral("Spectrum"), QStringLiteral("Weight"), QStringLiteral("Spread")});
    Weights->verticalHeader()->hide();
    Weights->horizontalHeader()->setStretchLastSection(true);
    Weights->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Weights->setToolTip(
        QStringLiteral("The weight of each spectrum in the sample and its spread over the sample's "
                       "acquisitions; Ctrl+C copies the table"));
    auto* copy = new QAction(QStringLiteral("Copy"), Weights);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut fires only while the focus is in the table. ActionsContextMenu lists the same
    // Copy action on a right-click.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Weights->addAction(copy);
    Weights->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(WeightsText()); });
    grid->addWidget(Weights, 1, 4, 5, 1);
    // Only the columns of the edits, the list and the table stretch, so the button columns 1 and 3
    // stay at their natural width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);

    connect(SelectDarkButton, &QPushButton::clicked, this, [this] {
        // A cancelled dialog gives an empty list, so nothing is loaded.
        if (const QStringList files = Choose(false); !files.isEmpty())
            LoadDark(files.front());
    });
    connect(SelectMediumButton, &QPushButton::clicked, this, [this] {
        if (const QStringList files = Choose(false); !files.isEmpty())
            LoadMedium(files.front());
    });
    connect(SelectSampleButton, &QPushButton::clicked, this, [this] {
        if (const QStringList files = Choose(false); !files.isEmpty())
            LoadSample(files.front());
    });
    connect(AddButton, &QPushButton::clicked, this, [this] {
        // The only multi-file dialog: several standards can be added at once.
        if (const QStringList files = Choose(true); !files.isEmpty())
            AddStandards(files);
    });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveStandards(); });
    connect(RunButton, &QPushButton::clicked, this, [this] { Run(); });
    connect(StandardList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowStandard(StandardList->row(item)); });
    connect(DarkFile, &FileField::Clicked, this, [this] { ShowDark(); });
    connect(MediumFile, &FileField::Clicked, this, [this] { ShowMedium(); });
    return top;
}

QStringList UnmixerWindow::Choose(bool many)
{
    QStringList files;
    // getOpenFileName returns an empty string on cancel, and that string is not added, so every
    // path ends with an empty list when the user cancels.
    if (many)
        files = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), dialogDir_, kFilter);
    else if (const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), dialogDir_, kFilter);
             !file.isEmpty())
        files.push_back(file);
    RememberFolder(files);
    return files;
}

void UnmixerWindow::RememberFolder(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // dialogDir_ takes the folder at once for the next dialog. The settings receive the first
    // chosen path through SetDataDir.
    dialogDir_ = QFileInfo(files.front()).absolutePath();
    RunGuarded(this, [&] { stored_.SetDataDir(Std(files.front())); });
}

void UnmixerWindow::LoadDark(const QString& path)
{
    RunGuarded(this, [&] {
        // The merge shift is read again on every load because the spectrometer pair can change
        // between loads. The field shows the new name only after the model's load returns, so a
        // load that throws keeps the old name.
        unmixer_->SetMergeShift(MergeShift());
        unmixer_->LoadDark(Std(path));
        DarkFile->setText(path);
    });
}

void UnmixerWindow::LoadMedium(const QString& path)
{
    RunGuarded(this, [&] {
        unmixer_->SetMergeShift(MergeShift());
        unmixer_->LoadMedium(Std(path));
        MediumFile->setText(path);
    });
}

void UnmixerWindow::LoadSample(const QString& path)
{
    RunGuarded(this, [&] {
        unmixer_->SetMergeShift(MergeShift());
        unmixer_->LoadSample(Std(path));
        SampleFile->setText(path);
        // The sample's caption becomes the chart title.
        Chart->SetTitle(SpectrumCaption(unmixer_->Sample()));
        Chart->replot();
    });
}

void UnmixerWindow::AddStandards(const QStringList& paths)
{
    RunGuarded(this, [&] {
        unmixer_->SetMergeShift(MergeShift());
        // One by one, so a file that fails leaves the ones before it in the list.
        for (const QString& path : paths) {
            // Each path goes to the model alone, and its item is added only once the model has
            // accepted it. This keeps list rows and model indices aligned.
            unmixer_->AddStandards({Std(path)});
            QListWidgetItem* item = AddStandardItem(path);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void UnmixerWindow::RemoveStandards()
{
    // One flag per list row, in row order, is the form the model takes for the checked standards.
    std::vector<bool> checked;
    for (int i = 0; i < StandardList->count(); ++i)
        checked.push_back(StandardList->item(i)->checkState() == Qt::Checked);
    // The model chooses the rows to remove: the checked ones, or the current row when none is
    // checked. It returns their indices, and an empty result means nothing was removed.
    const std::vector<int> removed = unmixer_->RemoveStandards(checked, StandardList->currentRow());
    if (removed.empty())
        return;
    for (int i : removed)
        delete StandardList->takeItem(i);
    const int now = StandardList->currentRow();
    // If the current row no longer names a standard, the orange series is emptied; otherwise the
    // standard now current is shown.
    if (now < 0 || now >= unmixer_->StandardCount()) {
        Standard->data()->clear();
        Chart->replot();
    } else {
        ShowStandard(now);
    }
}

void UnmixerWindow::ShowSeries(QCPGraph* series, const Vector& x, const Vector& y, const QString& title)
{
    series->data()->clear();
    series->setName(title);
    // Only as many points as the shorter vector are plotted: 2048 wavelengths and 2040 intensities
    // give 2040 points.
    const size_t n = std::min(x.size(), y.size());
    QVector<double> xs(static_cast<qsizetype>(n)), ys(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) {
        xs[static_cast<qsizetype>(i)] = x[i];
        ys[static_cast<qsizetype>(i)] = y[i];
    }
    // `true` tells QCustomPlot the keys are already sorted, so the wavelengths must be in
    // ascending order.
    series->setData(xs, ys, true);
    // Any plot clears the sample title and fits the axes to all the series.
    Chart->SetTitle(QString());
    Chart->FitAll();
    Chart->replot();
}

void UnmixerWindow::ShowStandard(int row)
{
    if (row < 0 || row >= unmixer_->StandardCount())
        return;
    const Spectrum& s = unmixer_->Standard(row);
    // The standard's peaks are shown when it has them, its raw intensities otherwise.
    ShowSeries(Standard, s.WL, s.Peaks.empty() ? s.Int : s.Peaks, SpectrumCaption(s));
}

void UnmixerWindow::ShowDark()
{
    const Spectrum& s = unmixer_->Dark();
    // Dark and medium share the blue series, so showing one replaces the other.
    ShowSeries(Reference, s.WL, s.Int, QStringLiteral("Dark"));
}

void UnmixerWindow::ShowMedium()
{
    const Spectrum& s = unmixer_->Medium();
    // The background-free medium is preferred when it has been computed.
    ShowSeries(Reference, s.WL, s.BackgroundFree.empty() ? s.Int : s.BackgroundFree, QStringLiteral("Medium"));
}

QListWidgetItem* UnmixerWindow::AddStandardItem(const QString& path)
{
    // The name in the list, the whole path when the pointer rests on it.
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), StandardList);
    item->setToolTip(path);
    return item;
}

void UnmixerWindow::ShowWeights(const UnmixResult& r)
{
    // One row per label. Mean must be at least as long as Labels, while Spread may be shorter or
    // non-finite and then shows "-".
    Weights->setRowCount(static_cast<int>(r.Labels.size()));
    const QLocale locale;
    for (size_t i = 0; i < r.Labels.size(); ++i) {
        const int row = static_cast<int>(i);
        Weights->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(r.Labels[i])));
        // The current locale formats the number to 4 significant digits: 0.123456 shows as 0.1235,
        // or 0,1235 with a decimal comma.
        Weights->setItem(row, 1, new QTableWidgetItem(locale.toString(r.Mean[i], 'g', 4)));
        Weights->setItem(row, 2,
                         new QTableWidgetItem(i < r.Spread.size() && std::isfinite(r.Spread[i])
                                                  ? locale.toString(r.Spread[i], 'g', 3)
                                                  : QStringLiteral("-")));
        for (int c = 1; c < 3; ++c)
            Weights->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Weights->resizeColumnsToContents();
}

QString UnmixerWindow::WeightsText() const
{
    QString text = QStringLiteral("Spectrum\tWeight\tSpread\n");
    // The cells' own text is copied, locale formatting included, as tab-separated lines under a
    // header that spreadsheets split into columns.
    for (int row = 0; row < Weights->rowCount(); ++row)
        text += Weights->item(row, 0)->text() + QLatin1Char('\t') + Weights->item(row, 1)->text() + QLatin1Char('\t') +
                Weights->item(row, 2)->text() + QLatin1Char('\n');
    return text;
}

void UnmixerWindow::Run()
{
    UnmixResult r;
    try {
        r = unmixer_->Run();
    } catch (const UnmixRefused& e) {
        ShowInformation(this, QString::fromStdString(e.what()));
        return;
    } catch (const std::exception& e) {
        ShowError(this, QString::fromStdString(e.what()));
        return;
    }
    ShowWeights(r);
    // The report takes copies of the mean and spread values along with the sample caption and the
    // acquisition count; LastWeights returns it from now on.
    lastWeights_ = ReportUnmix{SpectrumCaption(unmixer_->Sample()).toStdString(),
                               r.Acquisitions,
                               r.Labels,
                               {r.Mean.begin(), r.Mean.end()},
                               {r.Spread.begin(), r.Spread.end()}};
    // The bar chart window is optional.
    if (barChart_ != nullptr)
        barChart_->ShowBars(
            r.Labels, r.Mean, r.Spread,
            {SpectrumCaption(unmixer_->Sample()) + QStringLiteral(": weights"), QStringLiteral("Weight"), false});
    // The composition is drawn yellow and the sample signal green; each call refits the axes.
    ShowSeries(Composition, r.CompositionWL, r.Composition, QStringLiteral("Composition"));
    ShowSeries(Combined, r.SampleWL, r.SampleSignal, QStringLiteral("Sample"));
}

}  // namespace orvessa
