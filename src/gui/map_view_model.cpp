/*
 * Wraps one opened map source for the map window. Analyse runs the line-map plan for the enabled
 * elements into an in-memory store. After that, Values, Damage and RowAnalysed read from the
 * store. Spectrum reads rows back from the source on demand and averages the usable spectra of a
 * rectangle. The store is set only at the end of Analyse, so the accessors that read it need a
 * finished Analyse.
 */
#include "gui/map_view_model.h"

#include "mapping/line_plan.h"
#include "mapping/pixel_analysis.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace orvessa {

namespace {

std::string MapName(const std::string& path)
{
    std::filesystem::path name = std::filesystem::path(path).filename();
    if (name.empty())  // a folder named with a trailing separator
        name = std::filesystem::path(path).parent_path().filename();
    // A folder keeps its whole name; a file loses only its last extension.
    return std::filesystem::is_directory(path) ? name.string() : name.stem().string();
}

std::string Span(const char* axis, int first, int last)
{
    // E.g. Span("x", 10, 20) gives "x=10..20" and Span("y", 5, 5) gives "y=5".
    return std::string(axis) + "=" + std::to_string(first) +
           (last != first ? ".." + std::to_string(last) : std::string());
}

}  // namespace

MapViewModel::MapViewModel(const std::string& path, const std::string& raster)
    : source_(OpenMapSource(path, raster)), name_(MapName(path))
{
}

MapViewModel::~MapViewModel() = default;

void MapViewModel::Analyse(const ElementTable& elements, const Settings& settings, std::stop_token stop,
                           const std::function<void(int, int)>& progress)
{
    const MapLayout& layout = Layout();
    const std::unique_ptr<MapPlan> plan = LineMapPlan(PlanElementLines(elements, layout.Wavelengths, settings, ""));
    auto store = std::make_unique<MemoryMapStore>(layout.Columns, layout.Rows, plan->Quantities().size());
    MapRunOptions options;
    // One job per hardware thread; hardware_concurrency may report 0, hence the floor of 1.
    options.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    options.Stop = std::move(stop);
    options.Progress = progress;
    summary_ = RunMap(*source_, *plan, *store, options);
    // The store is moved in only after RunMap returns, so Analysed stays false when RunMap throws.
    quantities_ = plan->Quantities();
    store_ = std::move(store);
}

bool MapViewModel::Contains(int column, int row) const
{
    return column >= 0 && row >= 0 && column < Layout().Columns && row < Layout().Rows;
}

const std::string& MapViewModel::Damage(int column, int row) const
{
    // Row-major index: the row times the column count, plus the column.
    return store_
        ->Damage()[static_cast<size_t>(row) * static_cast<size_t>(Layout().Columns) + static_cast<size_t>(column)];
}

MapPointSpectrum MapViewModel::Spectrum(const MapCells& cells)
{
    const MapLayout& layout = Layout();
    // Corners may come in either order and are clamped into the map.
    const int c0 = std::clamp(std::min(cells.FirstColumn, cells.LastColumn), 0, layout.Columns - 1);
    const int c1 = std::clamp(std::max(cells.FirstColumn, cells.LastColumn), 0, layout.Columns - 1);
    const int r0 = std::clamp(std::min(cells.FirstRow, cells.LastRow), 0, layout.Rows - 1);
    const int r1 = std::clamp(std::max(cells.FirstRow, cells.LastRow), 0, layout.Rows - 1);
    const std::string where = Span("x", c0, c1) + " " + Span("y", r0, r1);

    MapPointSpectrum result;
    result.Wavelengths = layout.Wavelengths;
    Vector sum(layout.Wavelengths.size(), 0.0);
    std::string lastDamage;
    MapRow row;
    for (int r = r0; r <= r1; ++r) {
        source_->ReadRow(r, row);
        for (int c = c0; c <= c1; ++c) {
            if (!row.Usable(c)) {
                // Only the last damaged point's reason is kept; it is reported only when a single
                // point was asked for.
                lastDamage = row.Damage[static_cast<size_t>(c)];
                continue;
            }
            const float* s = row.Spectrum(c);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += s[i];
            ++result.Points;
        }
    }
    if (result.Points == 0) {
        result.Why =
            name_ + " " + where + (c0 == c1 && r0 == r1 ? " is damaged: " + lastDamage : " holds no usable spectrum");
        return result;
    }
    // Mean per wavelength over the usable points; Points is not zero here.
    for (double& v : sum)
        v /= result.Points;
    result.Intensity = std::move(sum);
    result.Name = name_ + " " + where;
    if (c0 != c1 || r0 != r1)
        result.Name += ", " + std::to_string(result.Points) + " points";
    return result;
}

}  // namespace orvessa
