// The processing chain on a LIBS-like spectrum of 8000 points: continuum, about 150 emission
// lines and noise, on the default grid of 214.661 to 631.357 nm.
#include "instrument.h"
#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/merge.h"
#include "processing/peaks.h"
#include "processing/smoothing.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace orvessa {

namespace {
// The synthetic instrument below is given a linear calibration from these three values: Cal1 =
// (631.357 − 214.661) / 7999 ≈ 0.0521 nm per pixel, so pixel 0 falls on kFirst and pixel 7999 on
// kLast.
constexpr int kPoints = 8000;
constexpr double kFirst = 214.661;
constexpr double kLast = 631.357;

// The default grid of 8000 points.
const WavelengthGrid kGrid = WavelengthGrid::Of(Settings{});

void MakeLibsSpectrum(Spectrum& s)
{
    const synth::Instrument spectrometer{.Pixels = kPoints,
                                         .Cal0 = kFirst,
                                         .Cal1 = (kLast - kFirst) / (kPoints - 1),
                                         .Cal2 = 0,
                                         .WavelengthError = 0,
                                         .Sigma = 0.08,
                                         .ResponseCentre = kFirst,
                                         .ResponseWidth = 1,
                                         .ResponseFloor = 1,
                                         .Dark = 0,
                                         .ReadNoise = 5,
                                         .Gain = 1};
    // A broad bremsstrahlung-like hump under the lines.
    const synth::Continuum hump{1500, 420, 113, 300};
    // The same generator places the 150 lines and is then handed to DrawSpectrum, so the line
    // draws come first in its sequence.
    synth::Noise noise(20240611);
    std::vector<synth::EmissionLine> lines;
    for (int line = 0; line < 150; ++line) {
        const double centre = kFirst + (kLast - kFirst) * noise.Uniform();
        // The height is log-uniform: a draw of 0.5 gives 30 · 1000^0.5 ≈ 949 counts.
        const double height = 30 * std::pow(1000.0, noise.Uniform());  // 30 to 30000 counts
        lines.push_back({centre, height});
    }
    // The intensities are drawn on the pixel wavelengths just computed, so LoadedWL has to be
    // filled before DrawSpectrum reads it.
    s.LoadedWL = synth::PixelWavelengths(spectrometer);
    s.Int = synth::DrawSpectrum(spectrometer, s.LoadedWL, lines, hump, 1.0, noise);
    s.SetShift(0);
}

// Each benchmark builds its own spectrum, so no benchmark sees arrays left behind by another.
struct Fixture {
    Fixture() { MakeLibsSpectrum(s); }
    Spectrum s;
};

void BM_ProcessingChain(benchmark::State& state)
{
    Fixture f;
    // The four steps run in the program's order on one spectrum, and each iteration overwrites the
    // previous iteration's results.
    for (auto _ : state) {
        Filter(f.s, 41);
        CreatePeakList(f.s);
        CreatePseudo(f.s, kGrid);
        CreateMask(f.s);
        benchmark::DoNotOptimize(f.s.Mask);
    }
    // The counters come from the spectrum as the last iteration left it.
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
        // The median runs over the raw intensities, and the output vector is reused from one
        // iteration to the next.
        RunningMedian(f.s.Int, 20, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RunningMedian)->Unit(benchmark::kMicrosecond);

void BM_CreatePeakList(benchmark::State& state)
{
    Fixture f;
    // Peak listing runs on a filtered spectrum, as in the chain, and the filter itself stays
    // outside the timing.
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
    // Blue keeps indices 0 to 3999 (up to about 423.0 nm) and red starts at index 3800 (about
    // 412.6 nm), so the two share 200 points.
    const int cut = 4000;
    const int overlap = 200;
    blue.LoadedWL.assign(f.s.LoadedWL.begin(), f.s.LoadedWL.begin() + cut);
    red.LoadedWL.assign(f.s.LoadedWL.begin() + cut - overlap, f.s.LoadedWL.end());
    for (Spectrum* p : {&blue, &red}) {
        p->SetShift(0);
        // Intensity, background-free and peak arrays are all flat at 1.0, so only the joining of
        // the two grids is timed.
        p->Int.assign(p->LoadedWL.size(), 1.0);
        p->BackgroundFree = p->Int;
        p->Peaks = p->Int;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Combine(blue, red));
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMicrosecond);
}  // namespace

}  // namespace orvessa
