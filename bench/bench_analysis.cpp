// One identification run on a realistic merged spectrum: 8000 grid points and a few hundred peaks
// made from the real line database, with every element that has lines enabled, and once in
// black-mass mode with the default set.
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "grid_spectrum.h"
#include "processing/processing_chain.h"
#include "spectrum/spectrum.h"
#include "verified/run_identification.h"

#include <benchmark/benchmark.h>

namespace orvessa {

namespace {

// Shared input of the four benchmarks, built outside their timing; `ok` records whether the line
// files beside the program could be loaded.
struct Setup {
    ElementTable elements;
    Settings settings;
    std::unique_ptr<Spectrum> spectrum;
    bool ok = false;

    Setup()
    {
        ok = orvessa::synth::LoadLineDatabase(elements, std::string(ORVESSA_BIN_DIR) + "/elements/");
        spectrum = SpectrumOf(orvessa::synth::GridSpectrum(elements,
                                                           {{"Ni", 1500},
                                                            {"Co", 1200},
                                                            {"Mn", 1000},
                                                            {"Li", 3000},
                                                            {"Al", 800},
                                                            {"Cu", 800},
                                                            {"C", 400},
                                                            {"Na", 600},
                                                            {"Ca", 500}},
                                                           settings, {.MinRelative = 0.3}));
        // The spectrum is processed once here, so each timed iteration covers only the
        // identification.
        ProcessSpectrum(*spectrum, WavelengthGrid::Of(settings));
    }
};

// The function-local static builds the Setup once per process, on the first benchmark that runs,
// and every later benchmark reuses the same table, settings and spectrum.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

// Because the Setup is shared, this must set the verdict mode and every element's enabled flag on
// each call; otherwise one benchmark would inherit what the previous one left.
void Run(benchmark::State& state, bool blackMass, VerdictMode verdicts = VerdictMode::Verified)
{
    Setup& s = Shared();
    s.settings.Verdicts = verdicts;
    if (!s.ok) {
        state.SkipWithError("no line files beside the benchmark");
        return;
    }
    // With `blackMass` true every element is disabled, and RunIdentification is relied on to use
    // its default black-mass set instead.
    for (auto& e : s.elements.Items)
        e->SetEnabled(!blackMass);  // every element with lines, or none: the default black-mass set
    Identification analysis;
    for (auto _ : state) {
        analysis = RunIdentification(*s.spectrum, s.elements, s.settings, blackMass);
        benchmark::DoNotOptimize(analysis.Results.data());
    }
    // The counters describe the analysis of the last timed iteration.
    state.counters["peaks"] = analysis.PeakCount();
    state.counters["results"] = analysis.Count();
    // Counts results whose status is Possible or any value ordered above it in ElementStatus.
    int plausible = 0;
    for (const auto& r : analysis.Results)
        plausible += r->Status >= ElementStatus::Possible;
    state.counters["plausible"] = plausible;
}

void BM_RunAllElements(benchmark::State& state)
{
    Run(state, false);
}
void BM_RunBlackMass(benchmark::State& state)
{
    Run(state, true);
}
void BM_RunAllElementsLiteral(benchmark::State& state)
{
    Run(state, false, VerdictMode::Literal);
}
void BM_RunBlackMassLiteral(benchmark::State& state)
{
    Run(state, true, VerdictMode::Literal);
}

}  // namespace

// Registration order is the run order; each Run call resets the shared state, so reordering these
// lines changes no result.
BENCHMARK(BM_RunAllElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunAllElementsLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunBlackMassLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunBlackMass)->Unit(benchmark::kMillisecond);

}  // namespace orvessa
