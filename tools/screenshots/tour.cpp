#include "tour.h"

#include "config/ini_file.h"
#include "config/settings_location.h"
#include "elements/element.h"
#include "elements/line_database.h"
#include "gui/application.h"
#include "gui/bar_chart_window.h"
#include "gui/guarded.h"
#include "gui/main_window.h"
#include "gui/map_canvas.h"
#include "gui/map_view_model.h"
#include "gui/map_window.h"
#include "gui/periodic_grid.h"
#include "gui/periodic_table_window.h"
#include "gui/quantification_window.h"
#include "gui/results_window.h"
#include "gui/settings_dialog.h"
#include "gui/spectrum_chart.h"
#include "gui/unmixer_window.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace orvessa {

namespace {

// The elements of a steel an analyst would look for.
constexpr int kSteel[] = {6, 14, 22, 23, 24, 25, 26, 27, 28, 29, 42};

class Tour {
public:
    explicit Tour(const TourPlan& plan) : plan_(plan) {}

    int Run();

private:
    void Start();
    void Enable(std::initializer_list<int> numbers);
    void EnableSteel();
    void Open(const QString& file);
    void Select(int number, bool on);
    void Save(QWidget* w, const QString& name);
    void SaveScreen(const QString& name);
    void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& text);
    void Settle();

    void MainStates();
    void EveryFile();
    void SaveReport(const QString& name);
    void Unmixer();
    void Quantities();
    void MapStates();
    void LongWork();

    TourPlan plan_;
    QTemporaryDir settingsFolder_;
    std::unique_ptr<Desktop> desktop_;
    Windows* w_ = nullptr;
    QString boxName_;  // the picture name of a message box the current state raises
    int failures_ = 0;
};

void Tour::Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void Tour::Save(QWidget* w, const QString& name)
{
    Settle();
    if (auto* plot = qobject_cast<QCustomPlot*>(w))
        plot->replot();
    const QString file = QDir(plan_.OutFolder).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file)) {
        ++failures_;
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
}

// The whole screen, as a user sees it, where there is one (not on the offscreen platform).
void Tour::SaveScreen(const QString& name)
{
    if (plan_.ManualOnly || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    Settle();
    if (QScreen* s = QGuiApplication::primaryScreen())
        s->grabWindow(0).save(QDir(plan_.OutFolder).filePath(name + QStringLiteral(".png")));
}

// A message box as the user gets it, pictured and closed at once instead of waiting for a click.
void Tour::ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(boxName_), qPrintable(text));
    if (plan_.ManualOnly)
        return;
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.show();
    Save(&box, boxName_ + QStringLiteral("-message"));
    box.close();
}

void Tour::Start()
{
    SetErrorDisplay([this](QWidget* p, const QString& t) { ShowBox(QMessageBox::Critical, p, t); });
    SetWarningDisplay([this](QWidget* p, const QString& t) { ShowBox(QMessageBox::Warning, p, t); });
    SetInformationDisplay([this](QWidget* p, const QString& t) { ShowBox(QMessageBox::Information, p, t); });
    const std::string exe = QApplication::applicationFilePath().toStdString();
    // A settings file of its own: the tour starts as a fresh installation and changes no user's file.
    auto ini = std::make_unique<IniFile>(QDir(settingsFolder_.path()).filePath("Orvessa.ini").toStdString());
    desktop_ = std::make_unique<Desktop>(std::move(ini), ComputeAppPaths(exe), ProgramLineFileFolder());
    w_ = &desktop_->Shown();
    if (plan_.MainSize.isValid())
        w_->Main->resize(plan_.MainSize);
    w_->Main->show();
    Settle();
}

// Enables exactly these elements, as the periodic table's "Enable None" and "Enabled" do.
void Tour::Enable(std::initializer_list<int> numbers)
{
    SessionViewModel& model = desktop_->Model();
    model.EnableNoElements(w_->Main);
    for (int z : numbers)
        model.SetElementEnabled(model.Model().Elements().ByNumber(z), true, w_->Main);
}

void Tour::EnableSteel()
{
    SessionViewModel& model = desktop_->Model();
    model.EnableNoElements(w_->Main);
    for (int z : kSteel)
        model.SetElementEnabled(model.Model().Elements().ByNumber(z), true, w_->Main);
}

void Tour::Open(const QString& file)
{
    boxName_ = QFileInfo(file).fileName();
    w_->Main->OpenSpectrum(file);
    Settle();
}

// Selects an element as a click on its cell in the periodic table does: its overlay is drawn.
void Tour::Select(int number, bool on)
{
    SessionViewModel& model = desktop_->Model();
    model.SetElementSelected(model.Model().Elements().ByNumber(number), on);
}

void Tour::MainStates()
{
    const QString examples = plan_.ExamplesFolder;
    EnableSteel();
    if (!plan_.ManualOnly)
        Save(w_->Main, QStringLiteral("start"));
    Open(QDir(examples).filePath(QStringLiteral("steel_spectrometer_1.txt")));
    Save(w_->Main, QStringLiteral("main-window"));
    SaveScreen(QStringLiteral("screen-main-window"));

    Select(26, true);
    Select(24, true);
    Save(w_->Main, QStringLiteral("overlays"));
    if (!plan_.ManualOnly) {
        // The Edit menu with the last change to undo.
        QMenu* edit = w_->Main->EditMenu();
        edit->popup(w_->Main->mapToGlobal(QPoint(40, 30)));
        Save(edit, QStringLiteral("edit-menu"));
        edit->hide();
    }

    // The periodic table with iron's ions listed.
    w_->Main->ShowPeriodicTable();
    const Element& iron = desktop_->Model().Model().Elements().ByNumber(26);
    w_->Mendeleev->ShowElementDetails(iron);
    w_->Mendeleev->ListIons(&iron);
    w_->Mendeleev->IonBox->setCurrentRow(0);
    Save(w_->Mendeleev, QStringLiteral("periodic-table"));
    w_->Mendeleev->hide();
    Select(26, false);
    Select(24, false);

    // Zoomed in on a few nanometres, where every peak has room for its label.
    w_->Main->Chart->xAxis->setRange(370, 376.5);
    w_->Main->Chart->FitValues();
    Save(w_->Main->Chart, QStringLiteral("chart-zoomed"));
    w_->Main->Chart->ResetView();

    if (!plan_.ManualOnly) {
        for (QCheckBox* box : {w_->Main->PeaksBox, w_->Main->FilteredBox}) {
            box->click();
            Save(w_->Main, QStringLiteral("drawn-") + box->text().toLower());
        }
        w_->Main->FilteredBox->click();
        Save(w_->Main, QStringLiteral("drawn-raw"));
        w_->Main->PeaksBox->click();
    }

    w_->Results->Undock();
    Save(w_->Results, QStringLiteral("results-window"));
    SaveScreen(QStringLiteral("screen-results-floating"));
    w_->Results->ToggleDocking();
    Settle();

    w_->Main->ShowSettings();
    Save(w_->SettingsEditor, QStringLiteral("settings-dialog"));
    w_->SettingsEditor->CloseDialog();

    // Black mass: no element chosen, so the elements a black mass is made of.
    Enable({});
    desktop_->Model().SetBlackMass(true, w_->Main);
    Open(QDir(examples).filePath(QStringLiteral("blackmass_spectrometer_1.txt")));
    Save(w_->Main, QStringLiteral("blackmass"));
    desktop_->Model().SetBlackMass(false, w_->Main);

    // The frame statistics of a multi-frame file.
    const QString frames = QDir(plan_.TestDataFolder).filePath(QStringLiteral("sif/sifparser_issue33_measurement.sif"));
    if (!plan_.TestDataFolder.isEmpty() && QFileInfo::exists(frames)) {
        EnableSteel();
        Open(frames);
        Save(w_->BarChart, QStringLiteral("bar-chart"));
        w_->BarChart->hide();
        if (!plan_.ManualOnly) {
            // Every element of a fresh installation: only those with signal get a bar.
            desktop_->Model().EnableAllElements(w_->Main);
            Open(frames);
            Save(w_->BarChart, QStringLiteral("bar-chart-every-element"));
            w_->BarChart->hide();
        }
    }
}

// Every example and every real test file, one picture each, as the user opens it.
void Tour::EveryFile()
{
    EnableSteel();
    QStringList files;
    for (const QFileInfo& f : QDir(plan_.ExamplesFolder).entryInfoList(QDir::Files, QDir::Name))
        files << f.absoluteFilePath();
    if (!plan_.TestDataFolder.isEmpty())
        for (const QString& sub : {QStringLiteral("asc"), QStringLiteral("libs"), QStringLiteral("sif")})
            for (const QFileInfo& f :
                 QDir(plan_.TestDataFolder + QLatin1Char('/') + sub).entryInfoList(QDir::Files, QDir::Name))
                if (!f.fileName().endsWith(QLatin1String(".info.txt")))
                    files << f.absoluteFilePath();
    for (const QString& file : files) {
        Open(file);
        Save(w_->Main, QStringLiteral("open-") + QFileInfo(file).fileName());
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith(QLatin1String("steel_spectrometer_1")) || name.contains(QLatin1String("kinetic")))
            SaveReport(QStringLiteral("report-") + QFileInfo(file).completeBaseName());
        if (w_->BarChart->isVisible()) {
            Save(w_->BarChart, QStringLiteral("open-") + QFileInfo(file).fileName() + QStringLiteral("-bars"));
            w_->BarChart->hide();
        }
    }
}

// The report as PDF and, to be looked at, its content drawn as one tall picture of a page's width.
void Tour::SaveReport(const QString& name)
{
    Settle();
    const QDir out(plan_.OutFolder);
    w_->Main->WriteReport(out.filePath(name + QStringLiteral(".pdf")));
    const std::unique_ptr<QTextDocument> document = w_->Main->ReportDocument();
    document->setTextWidth(794);
    QImage page(794, static_cast<int>(document->size().height()) + 1, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    document->drawContents(&painter);
    painter.end();
    if (!page.save(out.filePath(name + QStringLiteral(".png"))))
        ++failures_;
}

void Tour::Unmixer()
{
    const QDir set(plan_.ExamplesFolder + QStringLiteral("/unmix"));
    if (!set.exists(QStringLiteral("medium.csv")))
        return;
    UnmixerWindow* u = w_->Unmix;
    boxName_ = QStringLiteral("unmixer");
    u->LoadDark(set.filePath(QStringLiteral("dark.csv")));
    u->LoadMedium(set.filePath(QStringLiteral("medium.csv")));
    u->LoadSample(set.filePath(QStringLiteral("sample.csv")));
    u->AddStandards({set.filePath(QStringLiteral("Cu-standard.csv")), set.filePath(QStringLiteral("Zn-standard.csv"))});
    u->show();
    u->Run();
    Save(u, QStringLiteral("unmixer"));
    if (!plan_.ManualOnly)
        Save(w_->BarChart, QStringLiteral("unmixer-weights"));
    SaveScreen(QStringLiteral("screen-unmixer"));
    u->hide();
    w_->BarChart->hide();
}

// A steel drawn from the plasma model, quantified: the window of the plasma and the composition.
void Tour::Quantities()
{
    const QString steel = QDir(plan_.ExamplesFolder).filePath(QStringLiteral("plasma/steel_spectrometer_1.txt"));
    if (!QFileInfo::exists(steel))
        return;
    SessionViewModel& model = desktop_->Model();
    Settings quantify = model.Model().CurrentSettings();
    quantify.Quantify = true;
    model.ApplySettings(quantify, w_->Main);
    model.EnableAllElements(w_->Main);
    Open(steel);
    Save(w_->Quantities, QStringLiteral("quantification"));
    w_->Quantities->hide();
    quantify.Quantify = false;
    model.ApplySettings(quantify, w_->Main);
}

// The example steel map with the steel's elements: the nickel map with the cursor on its richest
// point, and that point's spectrum in the main window.
void Tour::MapStates()
{
    const QString steel = QDir(plan_.ExamplesFolder).filePath(QStringLiteral("maps/steel-map.h5"));
    if (!QFileInfo::exists(steel))
        return;
    EnableSteel();
    MapWindow* map = w_->Map;
    boxName_ = QStringLiteral("map-window");
    map->resize(760, 560);
    if (!map->OpenMap(steel))
        return;
    const int nickel = map->Quantity->findText(QStringLiteral("Ni line_intensity"));
    if (nickel < 0)
        return;
    map->Quantity->setCurrentIndex(nickel);
    Settle();
    const std::vector<float>& values = map->Map()->Values(static_cast<size_t>(nickel));
    size_t richest = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (std::isnan(values[richest]) || values[i] > values[richest])
            richest = i;
    const int columns = map->Map()->Layout().Columns;
    const QPoint cell(static_cast<int>(richest) % columns, static_cast<int>(richest) / columns);
    const QPointF at = map->Canvas->CellCentre(cell);
    QMouseEvent hover(QEvent::MouseMove, at, map->Canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(map->Canvas, &hover);
    Save(map, QStringLiteral("map-window"));
    SaveScreen(QStringLiteral("screen-map-window"));
    map->OpenPoint(cell);
    Save(w_->Main, QStringLiteral("map-point"));
    // A kinetic series of the test data, whose comment says no raster: the question, answered.
    const QString series = QDir(plan_.TestDataFolder).filePath(QStringLiteral("sif/oestoolbox_Andor_kinetic.sif"));
    if (!plan_.TestDataFolder.isEmpty() && QFileInfo::exists(series)) {
        QTimer::singleShot(300, map, [this] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                Save(dialog, QStringLiteral("map-raster-question"));
                dialog->setTextValue(QStringLiteral("10x10"));
                dialog->accept();
            }
        });
        if (map->OpenMap(series))
            Save(map, QStringLiteral("map-raster-series"));
    }
    map->hide();
}

// The steel pair on the finest grid there is: the progress dialog of its analysis, pictured while
// it runs, and the window after its Cancel.
void Tour::LongWork()
{
    EnableSteel();
    Open(QDir(plan_.ExamplesFolder).filePath(QStringLiteral("steel_spectrometer_1.txt")));
    SessionViewModel& model = desktop_->Model();
    const Settings before = model.Model().CurrentSettings();
    Settings finest = before;
    finest.SpectrumDim = 2'000'000;
    QTimer::singleShot(300, w_->Main, [this] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                SaveScreen(QStringLiteral("screen-long-work"));
                Save(dialog, QStringLiteral("long-work"));
                if (auto* cancel = dialog->findChild<QPushButton*>())
                    cancel->click();
            }
    });
    model.ApplySettings(finest, w_->Main);
    Save(w_->Main, QStringLiteral("long-work-cancelled"));
    model.ApplySettings(before, w_->Main);
}

int Tour::Run()
{
    QDir().mkpath(plan_.OutFolder);
    Start();
    MainStates();
    Unmixer();
    Quantities();
    if (!plan_.ManualOnly) {
        MapStates();
        LongWork();
        EveryFile();
    }
    desktop_.reset();
    SetErrorDisplay(nullptr);
    SetWarningDisplay(nullptr);
    SetInformationDisplay(nullptr);
    return failures_;
}

}  // namespace

int RunTour(const TourPlan& plan)
{
    return Tour(plan).Run();
}

}  // namespace orvessa
