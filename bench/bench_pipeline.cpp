// The open-spectrum pipeline on the example blue/red pair (about 7800 merged points), with every
// element that has lines enabled: end to end, and its three stages alone.
#include "readers/spectrometer_text_reader.h"
#include "analysis/element_analysis.h"
#include "config/settings.h"
#include "pipeline/pipeline.h"
#include "elements/element.h"
#include "elements/element_database.h"
#include "processing/filter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::string kPair = std::string(ORVESSA_EXAMPLES_DIR) + "/steel_spectrometer_1.txt";

// The element database as after start-up, loaded once.
struct Database {
    Database() : layout(elements)
    {
        SetLineFileFolder(std::string(ORVESSA_BIN_DIR) + "/elements");
        StartElementDatabase(elements, layout, nullptr);
        start = Options;
    }
    ElementTable elements;
    PeriodicTable layout;
    ElementAnalysis analysis;
    Settings start;
};

Database& Db()
{
    static Database db;
    return db;
}

bool Ready(benchmark::State& state)
{
    if (std::filesystem::exists(kPair))
        return true;
    state.SkipWithError("the example spectra are missing: build the target `examples` first");
    return false;
}

// Read both files, merge, process, line index and pseudo-spectra on the new grid, analysis.
void BM_OpenSpectrumExamplePair(benchmark::State& state)
{
    Database& db = Db();
    if (!Ready(state))
        return;
    for (auto _ : state) {
        Options = db.start;
        SpectrumPipeline p(db.elements, db.analysis);
        p.OpenSpectrum(kPair);
        benchmark::DoNotOptimize(db.analysis.Count());
    }
    state.counters["results"] = db.analysis.Count();
    state.counters["points"] = Options.SpectrumDim;
}
BENCHMARK(BM_OpenSpectrumExamplePair)->Unit(benchmark::kMillisecond);

// Stage 1: read the pair, smooth both, merge, adopt the grid, peak list, resampling and mask.
void BM_ReadMergeProcess(benchmark::State& state)
{
    Database& db = Db();
    if (!Ready(state))
        return;
    for (auto _ : state) {
        Options = db.start;
        SpectrumPipeline p(db.elements, db.analysis);
        SpectrometerTextReader().Read(kPair, *p.Spectrum1, {});
        SpectrometerTextReader().Read(std::string(ORVESSA_EXAMPLES_DIR) + "/steel_spectrometer_2.txt", *p.Spectrum2, {});
        Filter(*p.Spectrum1, 41);
        Filter(*p.Spectrum2, 41);
        p.CombineSpectra();
        benchmark::DoNotOptimize(p.Spectrum12->PeakCount());
    }
}
BENCHMARK(BM_ReadMergeProcess)->Unit(benchmark::kMillisecond);

// Stage 2 and 3 on the opened pair: the element data on the new grid, then the analysis pass.
void BM_ApplyOptions(benchmark::State& state)
{
    Database& db = Db();
    if (!Ready(state))
        return;
    Options = db.start;
    SpectrumPipeline p(db.elements, db.analysis);
    p.OpenSpectrum(kPair);
    for (auto _ : state)
        p.ApplyOptions();
}
BENCHMARK(BM_ApplyOptions)->Unit(benchmark::kMillisecond);

void BM_Analyse(benchmark::State& state)
{
    Database& db = Db();
    if (!Ready(state))
        return;
    Options = db.start;
    SpectrumPipeline p(db.elements, db.analysis);
    p.OpenSpectrum(kPair);
    for (auto _ : state)
        p.Analyse();
}
BENCHMARK(BM_Analyse)->Unit(benchmark::kMillisecond);

}  // namespace
