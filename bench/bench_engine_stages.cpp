// The identification engine's stages one at a time, in verified mode, on the example blue/red pair
// as the session opens it (every element that has lines enabled). Each benchmark runs the stages
// before its own once, then times its stage on a fresh copy of their output per iteration.
#include "analysis/attribution.h"
#include "analysis/candidates.h"
#include "analysis/key_lines.h"
#include "analysis/line_value_cache.h"
#include "analysis/model_fit.h"
#include "analysis/offset.h"
#include "analysis/significance.h"
#include "analysis/unexplained_peaks.h"
#include "analysis/verification.h"
#include "pipeline/session.h"
#include "spectrum/wavelength_grid.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvessa {

namespace {

const std::string kPair = std::string(ORVESSA_EXAMPLES_DIR) + "/steel_spectrometer_1.txt";

// What the stages hand on to each other, as the engine's run keeps it.
struct EngineState {
    PeakTable Peaks;
    ResultList Results;
    double Offset = 0;
    Vector Signal;
    Attribution Attributed;

    EngineState() = default;
    EngineState(const EngineState& other)
        : Peaks(other.Peaks), Offset(other.Offset), Signal(other.Signal), Attributed(other.Attributed)
    {
        Results.reserve(other.Results.size());
        for (const auto& r : other.Results)
            Results.push_back(std::make_unique<ElementResult>(*r));
    }
};

// The example pair opened once in a session with every element enabled.
struct Opened {
    std::unique_ptr<Session> session;

    Opened()
    {
        if (!std::filesystem::exists(kPair))
            return;
        SessionConfig config;
        config.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
        config.StartSettings.Verdicts = VerdictMode::Verified;
        session = std::make_unique<Session>(config);
        session->OpenSpectrum(kPair);
    }
    const Spectrum& spectrum() const { return session->Current(); }
    const Settings& settings() const { return session->CurrentSettings(); }
    const ElementTable& elements() const { return session->Elements(); }
};

Opened& Shared()
{
    static Opened opened;
    return opened;
}

using Stage = std::function<void(EngineState&, const Opened&)>;

// The engine's stages in the order of its run.
const std::vector<Stage>& Stages()
{
    static const std::vector<Stage> stages = {
        [](EngineState& s, const Opened& o) {
            const WavelengthGrid grid = WavelengthGrid::Of(o.settings());
            s.Peaks = CollectPeaks(o.spectrum(), FindDataRange(o.spectrum(), grid), o.settings());
            s.Peaks.Tolerance = 2 * o.settings().LineSigma;
            s.Signal = o.spectrum().Pseudo;
        },
        [](EngineState& s, const Opened& o) {
            bool defaulted = false;
            s.Results = CreateResults(o.elements(), false, defaulted);
            for (auto& r : s.Results)
                CollectKeyLines(*r, s.Peaks, o.settings());
        },
        [](EngineState& s, const Opened& o) { s.Offset = EstimateOffset(s.Results, s.Peaks, o.settings().LineSigma); },
        [](EngineState& s, const Opened& o) {
            for (auto& r : s.Results)
                Score(*r, s.Peaks, s.Offset, o.spectrum(), o.settings().LineSigma);
        },
        [](EngineState& s, const Opened& o) {
            Verify(s.Results, s.Peaks, s.Signal, s.Offset, o.spectrum(), o.settings());
        },
        [](EngineState& s, const Opened& o) {
            benchmark::DoNotOptimize(FitModels(s.Results, s.Signal, s.Offset, o.settings()));
        },
        [](EngineState& s, const Opened& o) {
            LineValueCache values(s.Peaks.Range, o.settings());
            s.Attributed = Attribute(s.Results, s.Peaks.List, s.Signal, o.elements(), s.Offset,
                                     WavelengthGrid::Of(o.settings()), values);
        },
        [](EngineState& s, const Opened& o) {
            LineValueCache values(s.Peaks.Range, o.settings());
            for (UnassignedPeak& u : s.Attributed.Unassigned)
                u.Candidates =
                    Candidates(o.elements(), s.Results, o.spectrum(), s.Peaks.Tolerance, u.WL - s.Offset, values);
        },
    };
    return stages;
}

void RunStage(benchmark::State& state)
{
    const Opened& o = Shared();
    if (!o.session) {
        state.SkipWithError("the example spectra are missing: build the target `examples` first");
        return;
    }
    const auto stage = static_cast<size_t>(state.range(0));
    EngineState before;
    for (size_t k = 0; k < stage; ++k)
        Stages()[k](before, o);
    for (auto _ : state) {
        state.PauseTiming();
        EngineState s = before;
        state.ResumeTiming();
        Stages()[stage](s, o);
        benchmark::DoNotOptimize(s.Offset);
    }
}

void BM_CollectPeaks(benchmark::State& state)
{
    RunStage(state);
}
void BM_CollectKeyLines(benchmark::State& state)
{
    RunStage(state);
}
void BM_EstimateOffset(benchmark::State& state)
{
    RunStage(state);
}
void BM_Score(benchmark::State& state)
{
    RunStage(state);
}
void BM_Verify(benchmark::State& state)
{
    RunStage(state);
}
void BM_FitModels(benchmark::State& state)
{
    RunStage(state);
}
void BM_Attribute(benchmark::State& state)
{
    RunStage(state);
}
void BM_Candidates(benchmark::State& state)
{
    RunStage(state);
}

}  // namespace

BENCHMARK(BM_CollectPeaks)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectKeyLines)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateOffset)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Score)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Verify)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitModels)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Attribute)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Candidates)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace orvessa
