// The processing chain on a LIBS-like spectrum of 8000 points: continuum, about 150 emission
// lines and noise, on the default grid of 214.661 to 631.357 nm.
#include "core/options.h"
#include "core/smoothing.h"
#include "core/spectra.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {
constexpr int kPoints = 8000;
constexpr double kFirst = 214.661;
constexpr double kLast = 631.357;

void UseDefaultGrid()
{
    Options.SpectrumDim = kPoints;
    Options.MinWaveLength = kFirst;
    Options.MaxWaveLength = kLast;
    Options.UpdateStep();
}

void MakeLibsSpectrum(Spectrum& s)
{
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> where(kFirst, kLast);
    std::uniform_real_distribution<double> logHeight(std::log(30.0), std::log(30000.0));
    std::uniform_real_distribution<double> width(0.08, 0.3);  // FWHM in nm
    std::normal_distribution<double> unit(0.0, 1.0);

    const double step = (kLast - kFirst) / (kPoints - 1);
    s.fwl.resize(kPoints);
    s.Int.assign(kPoints, 0.0);
    for (int k = 0; k < kPoints; ++k) {
        const double w = kFirst + k * step;
        s.fwl[static_cast<size_t>(k)] = w;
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
            const double d = (s.fwl[static_cast<size_t>(k)] - centre) / sd;
            s.Int[static_cast<size_t>(k)] += height * std::exp(-0.5 * d * d);
        }
    }
    // Shot noise plus read noise.
    for (double& v : s.Int)
        v += unit(gen) * std::sqrt(25 + v);
    s.SetShift(0);
}

struct Fixture {
    Fixture()
    {
        UseDefaultGrid();
        MakeLibsSpectrum(s);
    }
    Spectrum s;
};

void BM_ProcessingChain(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        f.s.Filter(41);
        f.s.CreatePeakList();
        f.s.CreatePseudo();
        f.s.CreateMask();
        benchmark::DoNotOptimize(f.s.Mask);
    }
    state.counters["peaks"] = f.s.GetPeakCount();
    state.counters["SigmaIter"] = f.s.SigmaIter;
}
BENCHMARK(BM_ProcessingChain)->Unit(benchmark::kMicrosecond);

void BM_Filter(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        f.s.Filter(41);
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
    f.s.Filter(41);
    for (auto _ : state) {
        f.s.CreatePeakList();
        benchmark::DoNotOptimize(f.s.PeakList);
    }
}
BENCHMARK(BM_CreatePeakList)->Unit(benchmark::kMicrosecond);

void BM_CreatePseudoAndMask(benchmark::State& state)
{
    Fixture f;
    f.s.Filter(41);
    for (auto _ : state) {
        f.s.CreatePseudo();
        f.s.CreateMask();
        benchmark::DoNotOptimize(f.s.Mask);
    }
}
BENCHMARK(BM_CreatePseudoAndMask)->Unit(benchmark::kMicrosecond);

void BM_Combine(benchmark::State& state)
{
    // The pair: blue up to 430 nm, red from 420 nm.
    Fixture f;
    f.s.Filter(41);
    Spectrum blue, red;
    const int cut = 4000;
    const int overlap = 200;
    blue.fwl.assign(f.s.fwl.begin(), f.s.fwl.begin() + cut);
    red.fwl.assign(f.s.fwl.begin() + cut - overlap, f.s.fwl.end());
    for (Spectrum* p : {&blue, &red}) {
        p->SetShift(0);
        p->Int.assign(p->fwl.size(), 1.0);
        p->fInt = p->Int;
        p->Peaks = p->Int;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(blue.Combine(red));
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMicrosecond);
}  // namespace
