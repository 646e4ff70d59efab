/*
 * A top-level window that opens a map file, analyses it in the background with the session's
 * current elements and settings, and shows one quantity at a time on a MapCanvas beside a
 * MapColourBar. OpenMap and AnalyseAgain build a fresh MapViewModel and hand it to Analyse.
 * Analyse replaces map_ only on success, and ShowMap then rebuilds the quantity list, while
 * ShowQuantity redraws the canvas and colour bar for the choice. Canvas hovers, clicks and drags
 * become the point label, point spectra and rectangle means, which go to the session through
 * OpenMapPoint.
 */
#include "gui/map_window.h"

#include "base/errors.h"
#include "gui/background_work.h"
#include "gui/guarded.h"
#include "gui/map_canvas.h"
#include "gui/map_colour_bar.h"
#include "gui/map_picture.h"
#include "gui/map_view_model.h"
#include "gui/session_view_model.h"
#include "readers/sif_map.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

namespace orvessa {

namespace {

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Values points into the model's store, so the call stays usable only while that map is current;
// Codes marks status maps, which get one colour per code.
MapPictureCall PictureCall(const MapViewModel& map, size_t quantity)
{
    const MapQuantity& q = map.Quantities()[quantity];
    MapPictureCall call;
    call.Values = map.Values(quantity).data();
    call.Columns = map.Layout().Columns;
    call.Rows = map.Layout().Rows;
    call.ColumnStepMicrons = map.Layout().ColumnStep();
    call.Title = map.Name() + ": " + q.Label();
    call.Unit = q.Unit;
    call.Codes = q.Measure == "status";
    return call;
}

}  // namespace

MapWindow::MapWindow(SessionViewModel& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model)
{
    setObjectName(QStringLiteral("Map"));
    setWindowTitle(QStringLiteral("Map"));
    Quantity = new QComboBox(this);
    Quantity->setToolTip(QStringLiteral("The map on show"));
    Quantity->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ExportButton = new QPushButton(QStringLiteral("Export Picture..."), this);
    ExportButton->setToolTip(QStringLiteral("Save the map on show as a PNG picture with its colour scale"));
    AgainButton = new QPushButton(QStringLiteral("Analyse Again"), this);
    AgainButton->setToolTip(QStringLiteral("Map the elements enabled now"));
    Canvas = new MapCanvas(this);
    Canvas->setToolTip(
        QStringLiteral("Click a point to see its spectrum; drag a rectangle to see the mean of its "
                       "points"));
    ColourBar = new MapColourBar(this);
    PointLabel = new QLabel(this);
    PointLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PointLabel->setMinimumWidth(200);
    Summary = new QLabel(this);
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Map of"), this));
    top->addWidget(Quantity);
    top->addStretch(1);
    top->addWidget(AgainButton);
    top->addWidget(ExportButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Canvas, 1);
    middle->addWidget(ColourBar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(PointLabel);
    layout->addWidget(Summary);
    resize(760, 560);
    // Called before any map exists, it disables the controls and shows the hint on how to open a
    // map.
    ShowMap();

    connect(Quantity, &QComboBox::currentIndexChanged, this, &MapWindow::ShowQuantity);
    connect(ExportButton, &QPushButton::clicked, this, &MapWindow::ExportPicture);
    connect(AgainButton, &QPushButton::clicked, this, &MapWindow::AnalyseAgain);
    connect(Canvas, &MapCanvas::CellHovered, this,
            [this](const QPoint& cell) { PointLabel->setText(PointText(cell)); });
    connect(Canvas, &MapCanvas::CellClicked, this, &MapWindow::OpenPoint);
    connect(Canvas, &MapCanvas::CellsSelected, this, &MapWindow::OpenCells);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
}

MapWindow::~MapWindow() = default;

bool MapWindow::OpenMap(const QString& path)
{
    // The window comes forward first so the raster question and any warning appear over it.
    show();
    raise();
    activateWindow();
    std::unique_ptr<MapViewModel> map;
    QString raster;
    try {
        try {
            map = std::make_unique<MapViewModel>(path.toStdString());
        } catch (const RasterNotSaid&) {
            bool given = false;
            raster = QInputDialog::getText(this, QStringLiteral("Raster of the Series"),
                                           QStringLiteral("The file does not say on which raster its spectra were "
                                                          "taken.\nColumns x rows (such as 20x15):"),
                                           QLineEdit::Normal, QString(), &given)
                         .trimmed();
            if (!given || raster.isEmpty())
                return false;
            map = std::make_unique<MapViewModel>(path.toStdString(), raster.toStdString());
        }
    } catch (const std::exception& e) {
        ShowWarning(this, QStringLiteral("Could not open the map ") + QDir::toNativeSeparators(path) +
                              QStringLiteral("\n\n") + Text(e.what()));
        return false;
    }
    // Warnings are collected now because Analyse takes ownership of the map.
    const QStringList warnings = [&] {
        QStringList texts;
        for (const std::string& w : map->Warnings())
            texts << Text(w);
        return texts;
    }();
    if (!Analyse(std::move(map)))
        return false;
    // Path and raster are remembered only after a successful analysis, so Analyse Again reopens
    // the same file in the same way.
    path_ = path;
    raster_ = raster;
    if (!warnings.isEmpty())
        ShowInformation(this, warnings.join(QLatin1Char('\n')));
    return true;
}

bool MapWindow::AnalyseAgain()
{
    // Nothing to repeat before a map has been opened.
    if (path_.isEmpty())
        return false;
    try {
        return Analyse(std::make_unique<MapViewModel>(path_.toStdString(), raster_.toStdString()));
    } catch (const std::exception& e) {
        ShowWarning(this, QStringLiteral("Could not open the map ") + QDir::toNativeSeparators(path_) +
                              QStringLiteral("\n\n") + Text(e.what()));
        return false;
    }
}

bool MapWindow::Analyse(std::unique_ptr<MapViewModel> map)
{
    // Only one background job runs at a time; another request is turned down.
    if (BackgroundWorkRunning())
        return false;
    const Session& session = model_.Model();
    std::atomic<int> percent{0};
    std::stop_source stop;
    const QString label = QStringLiteral("Mapping ") + Text(map->Name()) + QStringLiteral("...");
    try {
        // The progress callback writes percent, which the label's getter reads; e.g. 30 of 120
        // rows gives 25, and std::max keeps a total of 0 from dividing by zero.
        RunInBackground(this, {label, [&percent] { return percent.load(); }}, stop, [&] {
            map->Analyse(session.Elements(), session.CurrentSettings(), stop.get_token(),
                         [&](int done, int total) { percent = 100 * done / std::max(total, 1); });
        });
    } catch (const std::exception& e) {
        ShowWarning(this,
                    QStringLiteral("Could not map ") + Text(map->Name()) + QStringLiteral("\n\n") + Text(e.what()));
        return false;
    }
    // map_ is replaced only after the analysis returned without throwing; a failed run leaves the
    // previous map on show.
    map_ = std::move(map);
    ShowMap();
    return true;
}

void MapWindow::ShowMap()
{
    // Signals stay blocked while the combo box is refilled, so clearing and adding items fire no
    // ShowQuantity; it is called once at the end.
    const QSignalBlocker quiet(Quantity);
    const QString chosen = Quantity->currentText();
    Quantity->clear();
    // Controls are enabled only for an analysed map with at least one quantity.
    const bool shown = map_ && map_->Analysed() && !map_->Quantities().empty();
    Quantity->setEnabled(shown);
    ExportButton->setEnabled(shown);
    AgainButton->setEnabled(shown);
    PointLabel->clear();
    if (!shown) {
        Summary->setText(QStringLiteral("File > Open Map... analyses a map with the enabled elements"));
        Canvas->SetImage({});
        return;
    }
    setWindowTitle(QStringLiteral("Map - ") + QFileInfo(path_).fileName());
    for (const MapQuantity& q : map_->Quantities())
        Quantity->addItem(Text(q.Label()));
    // The element looked at before stays on show when the new map has it; else the first map.
    Quantity->setCurrentIndex(std::max(0, Quantity->findText(chosen)));

    const MapLayout& layout = map_->Layout();
    const MapRunSummary& s = map_->Summary();
    QString text =
        QStringLiteral("%1: %2 x %3 points, %4 wavelengths; ")
            .arg(Text(map_->Name()))
            .arg(layout.Columns)
            .arg(layout.Rows)
            .arg(layout.Wavelengths.size()) +
        (s.Damaged == 0 ? QStringLiteral("no point damaged") : QStringLiteral("%1 damaged (grey)").arg(s.Damaged));
    // A stopped run says how many rows got values.
    if (s.Stopped)
        text += QStringLiteral("; stopped after %1 of %2 rows").arg(s.RowsAnalysed).arg(layout.Rows);
    Summary->setText(text + QStringLiteral(". Click a point for its spectrum, drag for the mean of a rectangle."));
    ShowQuantity(Quantity->currentIndex());
}

void MapWindow::ShowQuantity(int index)
{
    if (!map_ || index < 0 || static_cast<size_t>(index) >= map_->Quantities().size())
        return;
    const MapPictureCall call = PictureCall(*map_, static_cast<size_t>(index));
    // The range covers the whole value vector; RangeOf leaves out the points without a value.
    const MapRange range = RangeOf(call.Values, map_->Values(static_cast<size_t>(index)).size());
    Canvas->SetImage(MapImage(call, range));
    ColourBar->SetScale(range, Text(call.Unit));
}

int MapWindow::ShownQuantity() const
{
    // -1 when nothing is on show; the callers below use this as their guard.
    return map_ && map_->Analysed() ? Quantity->currentIndex() : -1;
}

QString MapWindow::PointText(const QPoint& cell) const
{
    if (!map_ || !map_->Analysed() || !map_->Contains(cell.x(), cell.y()))
        return {};
    const MapLayout& layout = map_->Layout();
    QString text = QStringLiteral("x=%1 y=%2").arg(cell.x()).arg(cell.y());
    // Micrometre positions are added only when the layout gives both axes.
    if (!layout.XMicrons.empty() && !layout.YMicrons.empty())
        text += QString::fromUtf8(" (%1 µm, %2 µm)")
                    .arg(layout.XMicrons[static_cast<size_t>(cell.x())], 0, 'g', 6)
                    .arg(layout.YMicrons[static_cast<size_t>(cell.y())], 0, 'g', 6);
    // Rows a stopped run never reached are reported first, before damage or a value is looked up.
    if (!map_->RowAnalysed(cell.y()))
        return text + QStringLiteral(": not analysed (the run was stopped)");
    if (const std::string& damage = map_->Damage(cell.x(), cell.y()); !damage.empty())
        return text + QStringLiteral(": damaged: ") + Text(damage);
    const int q = ShownQuantity();
    if (q < 0)
        return text;
    const MapQuantity& quantity = map_->Quantities()[static_cast<size_t>(q)];
    // Row-major index into the shown quantity's values.
    const float v = map_->Values(static_cast<size_t>(
        q))[static_cast<size_t>(cell.y()) * static_cast<size_t>(layout.Columns) + static_cast<size_t>(cell.x())];
    return text + QStringLiteral(": ") + Text(quantity.Label()) + QStringLiteral(" = ") +
           (std::isfinite(v) ? QString::number(v, 'g', 5) + QLatin1Char(' ') + Text(quantity.Unit)
                             : QStringLiteral("no value"));
}

bool MapWindow::OpenPoint(const QPoint& cell)
{
    return OpenSpectrum(cell.x(), cell.x(), cell.y(), cell.y());
}

bool MapWindow::OpenCells(const QRect& cells)
{
    return OpenSpectrum(cells.left(), cells.right(), cells.top(), cells.bottom());
}

bool MapWindow::OpenSpectrum(int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    // Both corners must lie inside the map, and no background job may be running.
    if (!map_ || BackgroundWorkRunning() || !map_->Contains(firstColumn, firstRow) ||
        !map_->Contains(lastColumn, lastRow))
        return false;
    MapPointSpectrum spectrum;
    if (!RunGuarded(this, [&] { spectrum = map_->Spectrum({firstColumn, lastColumn, firstRow, lastRow}); }))
        return false;
    // With every point damaged, Why gives the reason instead of a spectrum.
    if (spectrum.Points == 0) {
        ShowInformation(this, Text(spectrum.Why));
        return false;
    }
    return model_.OpenMapPoint(Text(spectrum.Name), spectrum.Wavelengths, spectrum.Intensity, this);
}

void MapWindow::ExportPicture()
{
    const int q = ShownQuantity();
    if (q < 0)
        return;
    const MapQuantity& quantity = map_->Quantities()[static_cast<size_t>(q)];
    QString name = Text(map_->Name() + "-" + quantity.Subject + "-" + quantity.Measure);
    // Every character except letters, digits, underscore, dot and hyphen becomes an underscore;
    // e.g. "steel map-Fe-area" becomes "steel_map-Fe-area".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // The save dialog starts in the map file's folder.
    const QString folder = QFileInfo(path_).absolutePath();
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export Picture"),
                                                      QDir(folder).filePath(name + QStringLiteral(".png")),
                                                      QStringLiteral("PNG pictures (*.png)"));
    if (file.isEmpty())
        return;
    // WritePicture reports a failure by throwing FileError, and here it runs under RunGuarded.
    RunGuarded(this, [&] { WritePicture(file); });
}

void MapWindow::WritePicture(const QString& path) const
{
    const int q = ShownQuantity();
    if (q < 0)
        throw FileError("No map is on show");
    // The same MapPicture the command line's PNG files use, at its default size.
    if (!MapPicture(PictureCall(*map_, static_cast<size_t>(q))).save(path, "PNG"))
        throw FileError(path.toStdString() + " could not be written");
}

}  // namespace orvessa
