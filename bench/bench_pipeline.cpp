// The session on the example blue/red pair (about 7800 merged points), with every element that has
// lines enabled: end to end, and its stages alone.
#include "pipeline/file_analyser.h"
#include "pipeline/session.h"
#include "processing/processing_chain.h"
#include "readers/spectrometer_pair.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace orvessa {

namespace {

const std::string kPair = std::string(ORVESSA_EXAMPLES_DIR) + "/steel_spectrometer_1.txt";

// A session as after start-up, made once.
Session& Started()
{
    static Session session([] {
        SessionConfig config;
        config.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
        return config;
    }());
    return session;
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
    Session& s = Started();
    if (!Ready(state))
        return;
    for (auto _ : state) {
        s.Restart();
        s.OpenSpectrum(kPair);
        benchmark::DoNotOptimize(s.Analysis().Count());
    }
    state.counters["results"] = s.Analysis().Count();
    state.counters["points"] = s.CurrentSettings().SpectrumDim;
}
BENCHMARK(BM_OpenSpectrumExamplePair)->Unit(benchmark::kMillisecond);

// Stage 1: read the pair, smooth both, merge.
void BM_ReadMergeProcess(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        Acquisition blue;
        Acquisition red;
        ReadSpectrometerPair(kPair, blue, red, {});
        const auto blueSpectrum = SpectrumOf(std::move(blue));
        const auto redSpectrum = SpectrumOf(std::move(red));
        const auto merged = MergeSpectrometers(*blueSpectrum, *redSpectrum, 0.18, 0);
        benchmark::DoNotOptimize(merged->Count());
    }
}
BENCHMARK(BM_ReadMergeProcess)->Unit(benchmark::kMillisecond);

// Stage 2 and 3 on the opened pair: the element data on the new grid, then the analysis pass.
void BM_ApplyOptions(benchmark::State& state)
{
    Session& s = Started();
    if (!Ready(state))
        return;
    s.Restart();
    s.OpenSpectrum(kPair);
    for (auto _ : state)
        s.ApplyOptions();
}
BENCHMARK(BM_ApplyOptions)->Unit(benchmark::kMillisecond);

void BM_Analyse(benchmark::State& state)
{
    Session& s = Started();
    if (!Ready(state))
        return;
    s.Restart();
    s.OpenSpectrum(kPair);
    for (auto _ : state)
        s.Analyse();
}
BENCHMARK(BM_Analyse)->Unit(benchmark::kMillisecond);

// The report of the analysed pair as orvessa-cli --json writes it.
void BM_JsonReport(benchmark::State& state)
{
    if (!Ready(state))
        return;
    AnalysisOptions options;
    options.Session.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
    FileAnalyser analyser(options);
    if (!analyser.Analyse(kPair).empty()) {
        state.SkipWithError("the example pair did not analyse");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string line = JsonReportLine(analyser.View());
        bytes = line.size();
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonReport)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace orvessa
