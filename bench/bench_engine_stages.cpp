// The identification engine's stages one at a time, in verified mode, on the example blue/red pair
// as the session opens it (every element that has lines enabled). Each benchmark runs the stages
// before its own once, then times its stage on a fresh copy of their output per iteration.
#include "engine/attribution.h"
#include "engine/candidates.h"
#include "engine/key_lines.h"
#include "engine/line_value_cache.h"
#include "engine/model_fit.h"
#include "engine/offset.h"
#include "engine/significance.h"
#include "engine/unexplained_peaks.h"
#include "pipeline/session.h"
#include "spectrum/wavelength_grid.h"
#include "verified/multiple_testing.h"
#include "verified/verification_phases.h"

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
    std::shared_ptr<const JointFit> Joint;  // read only by the phases after it
    LineWeighing Weighing;
    Attribution Attributed;

    EngineState() = default;
    EngineState(const EngineState& other)
        : Peaks(other.Peaks),
          Offset(other.Offset),
          Signal(other.Signal),
          Joint(other.Joint),
          Weighing(other.Weighing),
          Attributed(other.Attributed)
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

// A stage of the engine: what it does with the output of the stages before it.
struct Stage {
    const char* Name;
    std::function<void(EngineState&, const Opened&)> Run;
};

void CollectPeaksStage(EngineState& s, const Opened& o)
{
    const WavelengthGrid grid = WavelengthGrid::Of(o.settings());
    s.Peaks = CollectPeaks(o.spectrum(), FindDataRange(o.spectrum(), grid), o.settings());
    s.Peaks.Tolerance = 2 * o.settings().LineSigma;
    s.Signal = o.spectrum().Pseudo;
}

void CollectKeyLinesStage(EngineState& s, const Opened& o)
{
    bool defaulted = false;
    s.Results = CreateResults(o.elements(), false, defaulted);
    for (auto& r : s.Results)
        CollectKeyLines(*r, s.Peaks, o.settings());
}

void AttributeStage(EngineState& s, const Opened& o)
{
    LineValueCache values(s.Peaks.Range, o.settings());
    s.Attributed =
        Attribute(s.Results, s.Peaks.List, s.Signal, o.elements(), s.Offset, WavelengthGrid::Of(o.settings()), values);
}

void CandidatesStage(EngineState& s, const Opened& o)
{
    LineValueCache values(s.Peaks.Range, o.settings());
    for (UnassignedPeak& u : s.Attributed.Unassigned)
        u.Candidates = Candidates(o.elements(), s.Results, o.spectrum(), s.Peaks.Tolerance, u.WL - s.Offset, values);
}

// The engine's stages in the order of its run.
const std::vector<Stage>& Stages()
{
    static const std::vector<Stage> stages = {
        {"BM_CollectPeaks", CollectPeaksStage},
        {"BM_CollectKeyLines", CollectKeyLinesStage},
        {"BM_EstimateOffset",
         [](EngineState& s, const Opened& o) {
             s.Offset = EstimateOffset(s.Results, s.Peaks, o.settings().LineSigma);
         }},
        {"BM_Score",
         [](EngineState& s, const Opened& o) {
             for (auto& r : s.Results)
                 Score(*r, s.Peaks, s.Offset, o.spectrum(), o.settings().LineSigma, LiteralParameters{});
         }},
        // The phases of the verified verdicts.
        {"BM_ReviseKeyLines",
         [](EngineState& s, const Opened& o) {
             (void)ReviseKeyLines(s.Results, s.Peaks, s.Offset, o.spectrum(), o.settings(), VerifiedParameters{});
         }},
        {"BM_FitCandidates",
         [](EngineState& s, const Opened& o) {
             s.Joint = std::make_shared<JointFit>(
                 FitCandidates(s.Results, s.Peaks, s.Signal, s.Offset, o.settings(), VerifiedParameters{}));
         }},
        {"BM_WeighLines",
         [](EngineState& s, const Opened& o) {
             s.Weighing = WeighLines(s.Results, s.Peaks, s.Offset, *s.Joint, o.settings(), VerifiedParameters{});
         }},
        {"BM_DecideVerdicts",
         [](EngineState& s, const Opened& o) {
             DecideVerdicts(s.Results, s.Weighing, AdjustForManyTests(s.Weighing.Chances), *s.Joint, o.settings(),
                            VerifiedParameters{});
         }},
        {"BM_FitModels",
         [](EngineState& s, const Opened& o) {
             benchmark::DoNotOptimize(FitModels(s.Results, s.Signal, s.Offset, o.settings()));
         }},
        {"BM_Attribute", AttributeStage},
        {"BM_Candidates", CandidatesStage},
    };
    return stages;
}

// Times stage `stage` on fresh copies of what the stages before it left.
void RunStage(benchmark::State& state, size_t stage)
{
    const Opened& o = Shared();
    if (!o.session) {
        state.SkipWithError("the example spectra are missing: build the target `examples` first");
        return;
    }
    EngineState before;
    for (size_t k = 0; k < stage; ++k)
        Stages()[k].Run(before, o);
    for (auto _ : state) {
        state.PauseTiming();
        EngineState s = before;
        state.ResumeTiming();
        Stages()[stage].Run(s, o);
        benchmark::DoNotOptimize(s.Offset);
    }
}

// One benchmark per stage, named after it.
const bool kRegistered = [] {
    for (size_t k = 0; k < Stages().size(); ++k)
        benchmark::RegisterBenchmark(Stages()[k].Name, RunStage, k)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

}  // namespace orvessa
