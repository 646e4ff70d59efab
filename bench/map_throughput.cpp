// Throughput and memory of the map analysis on one machine: line maps and identification at every
// point of a drawn steel map (a single spectrometer of 4 096 points, 22 elements enabled), on one
// and on all cores, through memory and through an HDF5 map file; then a map of 10^6 points as line
// maps end to end into a result file, its rows drawn on the fly (a few drawn rows in turn, so that
// the drawing does not count) with the peak memory of the process.
//   bench_map_throughput [--big-rows N] [--identify-points N]
#include "map_drawing.h"
#include "mapping/line_plan.h"
#include "mapping/map_result_file.h"
#include "mapping/map_run.h"
#include "mapping/pixel_analysis.h"
#include "readers/hdf5_map.h"
#include "readers/map_source.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace orvessa;

namespace {

// These 22 symbols become options.Elements, the enabled set for both the line plan and
// identification.
const std::vector<std::string> kElements = {"Fe", "Cr", "Ni", "Mn", "Cu", "Mo", "Si", "Al", "Ti", "V",  "Co",
                                            "Zn", "Mg", "Ca", "Na", "K",  "Li", "C",  "W",  "Nb", "Sn", "Pb"};
constexpr int kDrawnRows = 8;

// A map whose rows are drawn once and handed out in turn.
class CyclingMap : public MapSource {
public:
    // Only kDrawnRows rows are drawn here, however many rows the layout declares, so the drawing
    // stays outside the timed runs.
    CyclingMap(const synth::MapDrawer& drawer, int columns, int rows)
    {
        layout_.FileName = "drawn steel map";
        layout_.Columns = columns;
        layout_.Rows = rows;
        layout_.Wavelengths = drawer.Wavelengths();
        for (int r = 0; r < kDrawnRows; ++r)
            rows_.push_back(drawer.Row(r));
    }
    const MapLayout& Layout() const override { return layout_; }
    void ReadRow(int row, MapRow& into) override
    {
        into.Row = row;
        into.Points = static_cast<int>(layout_.Wavelengths.size());
        // Row 13 is served from drawn row 13 % 8 = 5, and the stored row is assigned into the
        // caller's buffer on each read.
        into.Intensity = rows_[static_cast<size_t>(row % kDrawnRows)];
        // One empty damage entry per column is set before MarkDamagedSpectra looks at the row.
        into.Damage.assign(static_cast<size_t>(layout_.Columns), "");
        MarkDamagedSpectra(into);
    }

private:
    MapLayout layout_;
    std::vector<std::vector<float>> rows_;
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void Report(const char* what, int jobs, const MapRunSummary& s)
{
    // The singular form is padded with a space to keep the columns aligned, and the per-core rate
    // divides the spectra per second by jobs.
    std::printf("%-44s %d thread%s %9lld spectra %8.2f s %9.0f spectra/s %8.0f per core\n", what, jobs,
                jobs == 1 ? " " : "s", s.Spectra, s.Seconds, static_cast<double>(s.Spectra) / s.Seconds,
                static_cast<double>(s.Spectra) / s.Seconds / jobs);
}

}  // namespace

int main(int argc, char** argv)
{
    int bigRows = 1000;
    int identifyPoints = 400;
    // Arguments are read as flag and value pairs: an unknown flag is skipped together with its
    // value, and a trailing lone argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--big-rows") == 0)
            bigRows = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--identify-points") == 0)
            identifyPoints = std::atoi(argv[i + 1]);
    }
    const std::string lines = std::string(ORVESSA_BIN_DIR) + "/elements/";
    // hardware_concurrency may report 0, and the max turns that into one job.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    try {
        ElementTable drawing;
        const synth::MapDrawer drawer(drawing, lines, synth::SteelInclusionMap(200, 150), synth::kExampleBlue, 7);

        AnalysisOptions options;
        options.Session.LineFileFolder = lines;
        options.Elements = kElements;
        const FileAnalyser probe(options);
        const Settings& settings = options.Session.StartSettings;
        // The plan is built from the elements of the probe's session on the drawer's wavelengths,
        // and every line-map run below reuses it.
        const auto linePlan =
            LineMapPlan(PlanElementLines(probe.CurrentSession().Elements(), drawer.Wavelengths(), settings, ""));
        std::printf("Line maps of %zu elements, %zu quantities; a single spectrometer of %zu points\n",
                    kElements.size(), linePlan->Quantities().size(), drawer.Wavelengths().size());

        CyclingMap memory(drawer, 200, 150);
        // On a machine with one core this loop runs the single-job case twice.
        for (const int jobs : {1, cores}) {
            MemoryMapStore store(200, 150, linePlan->Quantities().size());
            MapRunOptions run;
            run.Jobs = jobs;
            Report("line maps, 200 x 150, from memory", jobs, RunMap(memory, *linePlan, store, run));
        }

        const fs::path dir = fs::temp_directory_path() / ("orvessa-map-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        {
            MapLayout layout = memory.Layout();
            Hdf5MapWriter writer((dir / "map.h5").string(), layout, MapSampleType::UInt16);
            for (int r = 0; r < layout.Rows; ++r)
                writer.WriteRow(r, drawer.Row(r));
        }
        const auto file = OpenMapSource((dir / "map.h5").string());
        {
            MemoryMapStore store(200, 150, linePlan->Quantities().size());
            Report("line maps, 200 x 150, HDF5 file to memory", 1, RunMap(*file, *linePlan, store, {}));
        }
        for (const int jobs : {1, cores}) {
            // Each job count writes its own result file, lines-1.h5 or lines-N.h5.
            const auto store =
                MapResultFile::OpenOrCreate((dir / ("lines-" + std::to_string(jobs) + ".h5")).string(), file->Layout(),
                                            linePlan->Quantities(), linePlan->Description());
            MapRunOptions run;
            run.Jobs = jobs;
            Report("line maps, 200 x 150, HDF5 file to result file", jobs, RunMap(*file, *linePlan, *store, run));
        }

        const auto identify = IdentificationMapPlan(options, memory);
        // The default of 400 points gives 400 / 200 = 2 rows, and any value below 400 gives one
        // row.
        const int identifyRows = std::max(1, identifyPoints / 200);
        for (const int jobs : {1, cores}) {
            MemoryMapStore store(200, 150, identify->Quantities().size());
            MapRunOptions run;
            run.Jobs = jobs;
            // EndRow stops the run after the first identifyRows rows instead of going through all
            // 150.
            run.EndRow = identifyRows;
            Report("verified identification, 200 points a row", jobs, RunMap(memory, *identify, store, run));
        }

        // With the default of 1000 rows this map holds 1000 · 1000 = 10^6 points, of which only 8
        // rows are actually drawn.
        if (bigRows > 0) {
            const synth::MapDrawer wide(drawing, lines, synth::SteelInclusionMap(1000, bigRows), synth::kExampleBlue,
                                        8);
            CyclingMap big(wide, 1000, bigRows);
            const auto store = MapResultFile::OpenOrCreate((dir / "big.h5").string(), big.Layout(),
                                                           linePlan->Quantities(), linePlan->Description());
            MapRunOptions run;
            run.Jobs = cores;
            const MapRunSummary s = RunMap(big, *linePlan, *store, run);
            Report("line maps, 1000 columns, into a result file", cores, s);
            // The file size is given in units of 10^6 bytes, while PeakMegabytes divides by 1024.
            std::printf("Result file %.1f MB; peak resident memory of the process %.0f MB\n",
                        static_cast<double>(fs::file_size(dir / "big.h5")) / 1e6, PeakMegabytes());
        }
        fs::remove_all(dir);
    } catch (const std::exception& e) {
        std::cerr << "bench_map_throughput: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
