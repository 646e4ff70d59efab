// The processing chain on a LIBS-like spectrum of 8000 points: continuum, about 150 emission
// lines and noise, on the default grid of 214.661 to 631.357 nm.
#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/merge.h"
#include "processing/peaks.h"
#include "processing/smoothing.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace orvessa {

namespace {
constexpr int kPoints = 8000;
constexpr double kFirst = 214.661;
constexpr double kLast = 631.357;

// The default grid of 8000 points.
const WavelengthGrid kGrid = WavelengthGrid::Of(Settings{});

void MakeLibsSpectrum(Spectrum& s)
{
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> where(kFirst, kLast);
    std::uniform_real_distribution<double> logHeight(std::log(30.0), std::log(30000.0));
    std::uniform_real_distribution<double> width(0.08, 0.3);  // FWHM in nm
    std::normal_distribution<double> unit(0.0, 1.0);

    const double step = (kLast - kFirst) / (kPoints - 1);
    s.LoadedWL.resize(kPoints);
    s.Int.assign(kPoints, 0.0);
    for (int k = 0; k < kPoints; ++k) {
        const double w = kFirst + k * step;
        s.LoadedWL[static_cast<size_t>(k)] = w;
        // A broad bremsstrahlung-like hump under the lines.
        s.Int[static_cast<size_t>(k)] = 300 + 1500 * std::exp(-std::pow((w - 420) / 160, 2));
    }
    for (int line = 0; line < 150; ++line) {
        const double centre = where(gen);
        const double height = std::exp(logHeight(gen));
        const double sd = width(gen) / 2.3548;
        const int lo = std::max(0, static_cast<int>((centre - 6 * sd - kFirst) / step));
        const int hi = std::min(kPoints - 1, static_cast<int>((centre + 6 * sd - kFirst) / step) + 1);
        for (int k = lo; k <= hi; ++k) {
            const double d = (s.LoadedWL[static_cast<size_t>(k)] - centre) / sd;
            s.Int[static_cast<size_t>(k)] += height * std::exp(-0.5 * d * d);
        }
    }
    // Shot noise plus read noise.
    for (double& v : s.Int)
        v += unit(gen) * std::sqrt(25 + v);
    s.SetShift(0);
}

struct Fixture {
    Fixture() { MakeLibsSpectrum(s); }
    Spectrum s;
};

void BM_ProcessingChain(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        Filter(f.s, 41);
        CreatePeakList(f.s);
        CreatePseudo(f.s, kGrid);
        CreateMask(f.s);
        benchmark::DoNotOptimize(f.s.Mask);
    }
    state.counters["peaks"] = f.s.PeakCount();
    state.counters["SigmaIter"] = f.s.SigmaIter;
}
BENCHMARK(BM_ProcessingChain)->Unit(benchmark::kMicrosecond);

void BM_Filter(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        Filter(f.s, 41);
        benchmark::DoNotOptimize(f.s.Peaks);
    }
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMicrosecond);

void BM_RunningMedian(benchmark::State& state)
{
    Fixture f;
    Vector out;
    for (auto _ : state) {
        RunningMedian(f.s.Int, 20, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RunningMedian)->Unit(benchmark::kMicrosecond);

void BM_CreatePeakList(benchmark::State& state)
{
    Fixture f;
    Filter(f.s, 41);
    for (auto _ : state) {
        CreatePeakList(f.s);
        benchmark::DoNotOptimize(f.s.PeakList);
    }
}
BENCHMARK(BM_CreatePeakList)->Unit(benchmark::kMicrosecond);

void BM_CreatePseudoAndMask(benchmark::State& state)
{
    Fixture f;
    Filter(f.s, 41);
    for (auto _ : state) {
        CreatePseudo(f.s, kGrid);
        CreateMask(f.s);
        benchmark::DoNotOptimize(f.s.Mask);
    }
}
BENCHMARK(BM_CreatePseudoAndMask)->Unit(benchmark::kMicrosecond);

void BM_Combine(benchmark::State& state)
{
    // The pair: blue up to 430 nm, red from 420 nm.
    Fixture f;
    Filter(f.s, 41);
    Spectrum blue, red;
    const int cut = 4000;
    const int overlap = 200;
    blue.LoadedWL.assign(f.s.LoadedWL.begin(), f.s.LoadedWL.begin() + cut);
    red.LoadedWL.assign(f.s.LoadedWL.begin() + cut - overlap, f.s.LoadedWL.end());
    for (Spectrum* p : {&blue, &red}) {
        p->SetShift(0);
        p->Int.assign(p->LoadedWL.size(), 1.0);
        p->Filtered = p->Int;
        p->Peaks = p->Int;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Combine(blue, red));
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMicrosecond);
}  // namespace

}  // namespace orvessa
