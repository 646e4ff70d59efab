// The quantification beside the analysis it follows: the example plasmas (a steel of 5 elements, a
// basalt of 8) opened and analysed through the session, with the quantification off and on, and
// with its Monte-Carlo draws left out.
#include "pipeline/session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace orvessa {

namespace {

void Open(benchmark::State& state, const char* stem, bool quantify, int draws)
{
    const std::string file = std::string(ORVESSA_EXAMPLES_DIR) + "/plasma/" + stem + "_spectrometer_1.txt";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the plasma examples are not built");
        return;
    }
    SessionConfig config;
    config.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
    config.StartSettings.Quantify = quantify;
    config.StartSettings.MonteCarloDraws = draws;
    Session session(config);
    session.OpenSpectrum(file);  // the atomic data read once, before the timing
    for (auto _ : state) {
        session.OpenSpectrum(file);
        benchmark::DoNotOptimize(session.Quantified());
    }
}

void BM_SteelAnalysed(benchmark::State& state)
{
    Open(state, "steel", false, 0);
}
void BM_SteelQuantified(benchmark::State& state)
{
    Open(state, "steel", true, 20);
}
void BM_SteelQuantifiedWithoutDraws(benchmark::State& state)
{
    Open(state, "steel", true, 0);
}
void BM_BasaltAnalysed(benchmark::State& state)
{
    Open(state, "basalt", false, 0);
}
void BM_BasaltQuantified(benchmark::State& state)
{
    Open(state, "basalt", true, 20);
}

BENCHMARK(BM_SteelAnalysed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteelQuantified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteelQuantifiedWithoutDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasaltAnalysed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasaltQuantified)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace orvessa
