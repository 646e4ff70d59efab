// One identification run on a realistic merged spectrum: 8000 grid points and a few hundred peaks
// made from the real line database, with every element that has lines enabled, and once in
// black-mass mode with the default set.
#include "analysis/element_analysis.h"
#include "core/options.h"
#include "core/spectra.h"
#include "elements/element.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

struct Emitter {
    const char* symbol;
    double height;  // of the element's strongest line on the grid
};

// The lines of stage I and II of the emitters down to 30 % of each ion's strongest line, as
// Gaussians of the line width on a noisy continuum, processed like an opened spectrum.
std::unique_ptr<TSpectra> MakeSpectrum(const TElements& elements, const std::vector<Emitter>& emitters)
{
    const int n = Options.SpectrumDim;
    const double sigma = Options.LineSigma;
    auto sp = std::make_unique<TSpectra>();
    for (int j = 0; j < n; ++j)
        sp->fwl.push_back(WaveLength(j));
    sp->WL = sp->fwl;
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 1);
    for (int j = 0; j < n; ++j)
        sp->Int.push_back(100 + noise(rng));
    for (const Emitter& emitter : emitters)
        for (const auto& e : elements.Items) {
            if (e->Symbol() != emitter.symbol)
                continue;
            for (const auto& ion : e->Ions) {
                if (ion->Number > 2)
                    continue;
                const TSpectrum& v = ion->IntensityObserved;
                float strongest = 0;
                for (size_t k = 0; k < v.size(); ++k)
                    if (ion->WL[k] >= Options.MinWaveLength && ion->WL[k] <= Options.MaxWaveLength)
                        strongest = std::max(strongest, v[k]);
                for (size_t k = 0; k < v.size() && strongest > 0; ++k) {
                    if (v[k] < 0.3f * strongest)
                        continue;
                    const double c = ion->WL[k];
                    for (int j = std::max(0, WaveIndex(c - 6 * sigma)); j <= std::min(n - 1, WaveIndex(c + 6 * sigma)); ++j) {
                        const double z = (WaveLength(j) - c) / sigma;
                        sp->Int[static_cast<size_t>(j)] +=
                            emitter.height * (ion->Number == 2 ? 0.5 : 1.0) * v[k] / strongest * std::exp(-0.5 * z * z);
                    }
                }
            }
        }
    sp->Filter(41);
    sp->CreatePeakList();
    sp->CreatePseudo();
    sp->CreateMask();
    return sp;
}

struct Setup {
    TElements elements;
    std::unique_ptr<TSpectra> spectrum;
    bool ok = false;

    Setup()
    {
        Options = TOptions{};
        Options.UpdateStep();
        for (auto& e : elements.Items)
            ok = e->LoadFromFile() || ok;
        elements.CreateIndex();
        spectrum = MakeSpectrum(elements, {{"Ni", 1500}, {"Co", 1200}, {"Mn", 1000}, {"Li", 3000}, {"Al", 800},
                                           {"Cu", 800}, {"C", 400}, {"Na", 600}, {"Ca", 500}});
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void Run(benchmark::State& state, bool blackMass)
{
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no line files beside the benchmark");
        return;
    }
    for (auto& e : s.elements.Items)
        e->SetEnabled(!blackMass);  // every element with lines, or none: the default black-mass set
    TElementAnalysis analysis;
    for (auto _ : state) {
        analysis.Run(s.spectrum.get(), &s.elements, blackMass);
        benchmark::DoNotOptimize(analysis.Results.data());
    }
    state.counters["peaks"] = analysis.PeakCount();
    state.counters["results"] = analysis.Count();
    int plausible = 0;
    for (const auto& r : analysis.Results)
        plausible += r->Status >= esPossible;
    state.counters["plausible"] = plausible;
}

void BM_RunAllElements(benchmark::State& state) { Run(state, false); }
void BM_RunBlackMass(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_RunAllElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunBlackMass)->Unit(benchmark::kMillisecond);
