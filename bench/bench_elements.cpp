// The start-up of the line database (the line files of every element, the line index) and the
// rebuild of the pseudo-spectra of every ion of the whole line database (all stages) on an
// 8000-point grid, without and with a mask. Uses the line files in the "elements" folder beside
// the program, built by the `linefiles` target.
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "elements/line_database.h"
#include "elements/periodic_table.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace orvessa {

namespace {
const std::string kLineFiles = std::string(ORVESSA_BIN_DIR) + "/elements/";

struct Database {
    std::unique_ptr<ElementTable> elements;
    size_t ions = 0;
    size_t lines = 0;
    std::string problem;
};

// The database loaded once; every ion checked, as the rebuild covers all of them anyway.
Database& LoadedDatabase()
{
    static Database db = [] {
        Database d;
        d.elements = std::make_unique<ElementTable>();
        for (auto& e : d.elements->Items) {
            if (!e->LoadFromFile(kLineFiles)) {
                d.problem = "no line file " + kLineFiles + e->Name + ".db (build the target linefiles)";
                return d;
            }
            for (auto& ion : e->Ions) {
                ion->Checked = true;
                ++d.ions;
                d.lines += static_cast<size_t>(ion->Count());
            }
        }
        return d;
    }();
    return db;
}

// The default grid of 8000 points.
const Settings kSettings;

// A mask like that of a measured spectrum: a few hundred peaks, each a few grid points wide.
BoolVector PeakMask()
{
    BoolVector mask(static_cast<size_t>(kSettings.SpectrumDim), false);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> position(0, kSettings.SpectrumDim - 1);
    for (int peak = 0; peak < 400; ++peak) {
        const int centre = position(random);
        for (int j = std::max(centre - 4, 0); j <= std::min(centre + 4, kSettings.SpectrumDim - 1); ++j)
            mask[static_cast<size_t>(j)] = true;
    }
    return mask;
}

bool Ready(benchmark::State& state)
{
    Database& db = LoadedDatabase();
    if (!db.problem.empty()) {
        state.SkipWithError(db.problem.c_str());
        return false;
    }
    state.counters["ions"] = static_cast<double>(db.ions);
    state.counters["lines"] = static_cast<double>(db.lines);
    return true;
}

// Every ion's pseudo-spectrum drawn, as the overlays of all elements would (a rebuild only records
// what to draw; the drawing happens when a pseudo-spectrum is read).
void DrawAll(const ElementTable& elements, benchmark::State& state)
{
    size_t stored = 0;
    for (const auto& e : elements.Items)
        for (const auto& ion : e->Ions)
            stored += ion->Pseudo().StoredCount();
    state.counters["stored"] = static_cast<double>(stored);
}

// The whole start-up of the database as a program runs it: the compiled-in tables, every line file,
// the line index (no settings file: every element with lines enabled).
void BM_StartElementDatabase(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        ElementTable elements;
        const PeriodicTable layout(elements);
        if (!StartElementDatabase(elements, layout, kLineFiles, nullptr, LineMeasure::Intensity, {}))
            state.SkipWithError("the line database did not start");
        benchmark::DoNotOptimize(elements.Index.Items.data());
    }
}
BENCHMARK(BM_StartElementDatabase)->Unit(benchmark::kMillisecond);

// Its first stage alone: the line files read into a table, one buffer for all.
void BM_LoadLineFiles(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ElementTable elements;
    std::string buffer;
    for (auto _ : state)
        for (auto& e : elements.Items)
            e->LoadFromFile(kLineFiles, buffer);
}
BENCHMARK(BM_LoadLineFiles)->Unit(benchmark::kMillisecond);

// Its second: the line index with every ion's strength order; the measure alternates, so that every
// iteration builds the index anew.
void BM_CreateIndex(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ElementTable& elements = *LoadedDatabase().elements;
    LineMeasure spectrumType = LineMeasure::Intensity;
    for (auto _ : state) {
        spectrumType = spectrumType == LineMeasure::Intensity ? LineMeasure::Probability : LineMeasure::Intensity;
        elements.CreateIndex(spectrumType);
        benchmark::DoNotOptimize(elements.Index.Items.data());
    }
}
BENCHMARK(BM_CreateIndex)->Unit(benchmark::kMillisecond);

void BM_PseudoSpectraUnmasked(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ElementTable& elements = *LoadedDatabase().elements;
    for (auto _ : state) {
        elements.CreatePseudoSpectra(kSettings);
        DrawAll(elements, state);
    }
}
BENCHMARK(BM_PseudoSpectraUnmasked)->Unit(benchmark::kMillisecond);

// The masked rebuild with every pseudo-spectrum drawn (argument 1), or only recorded, as when no
// overlay reads them (argument 0, the command line).
void BM_PseudoSpectraMasked(benchmark::State& state)
{
    if (!Ready(state))
        return;
    ElementTable& elements = *LoadedDatabase().elements;
    const BoolVector mask = PeakMask();
    const bool drawn = state.range(0) != 0;
    for (auto _ : state) {
        elements.CreatePseudoSpectra(kSettings, &mask);
        if (drawn)
            DrawAll(elements, state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PseudoSpectraMasked)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
}  // namespace

}  // namespace orvessa
