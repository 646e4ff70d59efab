/*
 * Draws reproducible benchmark plasmas and estimates how plainly each drawn element shows in the
 * two example spectrometers. Each plasma comes from its own engine, seeded by the benchmark seed
 * and the plasma's index, so one plasma can be redrawn without drawing the others. DrawPlasma
 * fixes the conditions and composition. StrongestLineSignalToNoise and WritePlasmaPair both use
 * kPeak, so the estimate is made at the same scale as the written pair.
 */
#include "plasma_draws.h"

#include "plasma_spectrum.h"
#include "spectrum_files.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orvessa::quantbench {

namespace {

// The height passed to both the emission model and the pair writer, which keeps the
// signal-to-noise estimate matched to the files written.
constexpr double kPeak = 40000;

std::mt19937_64 Random(uint64_t seed, int index)
{
    // Both halves of the 64-bit seed, the index and a fixed fourth word feed the sequence, so each
    // (seed, index) pair gives its own stream and the same pair gives it again.
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(index),
                           0x51a5u};
    return std::mt19937_64(sequence);
}

double Uniform(std::mt19937_64& random, double lo, double hi)
{
    // Maps a draw in [0, 1) onto [lo, hi).
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(random);
}

}  // namespace

const std::vector<std::string>& ElementPool()
{
    static const std::vector<std::string> kPool = {"Fe", "Ni", "Cr", "Mn", "Cu", "Zn", "Al", "Si", "Mg", "Ca",
                                                   "Na", "Ti", "Li", "Ba", "Sr", "Co", "V",  "Pb", "Sn", "Ag"};
    return kPool;
}

DrawnPlasma DrawPlasma(uint64_t seed, int index)
{
    // The order of the draws below is part of the result: reordering them changes every plasma of
    // every seed.
    std::mt19937_64 random = Random(seed, index);
    DrawnPlasma d;
    d.Plasma.TemperatureK = Uniform(random, 4000, 15000);
    // Uniform in the exponent, so each decade from 1e15 to 1e18 is equally likely.
    d.Plasma.ElectronDensity = std::pow(10.0, Uniform(random, 15, 18));
    // A copy, because the shared pool must not be shuffled.
    std::vector<std::string> pool = ElementPool();
    std::shuffle(pool.begin(), pool.end(), random);
    // Both bounds are inclusive: 2 to 10 elements.
    const int count = std::uniform_int_distribution<int>(2, 10)(random);
    double total = 0;
    for (int i = 0; i < count; ++i) {
        // The first element is a major; the others spread over three decades below it.
        const double amount = i == 0 ? 1.0 : std::pow(10.0, Uniform(random, -3, 0));
        d.MassFractions.push_back({pool[static_cast<size_t>(i)], amount});
        total += amount;
    }
    // Normalises so the amounts sum to 1: amounts 1, 0.1 and 0.01 give a total of 1.11 and
    // fractions of about 0.901, 0.090 and 0.009.
    for (ElementAmount& a : d.MassFractions)
        a.AtomFraction /= total;
    std::sort(d.MassFractions.begin(), d.MassFractions.end(),
              [](const ElementAmount& a, const ElementAmount& b) { return a.AtomFraction > b.AtomFraction; });
    return d;
}

std::vector<double> StrongestLineSignalToNoise(const AtomicData& atoms, const DrawnPlasma& plasma, bool response)
{
    std::vector<double> best(plasma.MassFractions.size(), 0.0);
    for (synth::Instrument instrument : {synth::kExampleBlue, synth::kExampleRed}) {
        // The loop variable is a copy, so this leaves the example instrument untouched. With a
        // floor of 1, Response returns 1 at every wavelength.
        if (!response)
            instrument.ResponseFloor = 1;
        const std::vector<double> wl = synth::PixelWavelengths(instrument);
        // Assumes the pixel wavelengths rise, so the first and last pixels bound the range.
        const double lo = wl.front(), hi = wl.back();
        // The lines of each element alone, scaled as in the whole plasma.
        const auto all = synth::PlasmaEmission(atoms, plasma.MassFractions, plasma.Plasma, instrument, 200, 650, kPeak);
        double strongest = 0;
        for (const auto& l : all)
            strongest = std::max(strongest, l.Height);
        const std::vector<EmittedLine> lines =
            PlasmaLines(atoms, AtomFractions(atoms, plasma.MassFractions), plasma.Plasma, 200, 650);
        double top = 0;
        for (const EmittedLine& l : lines)
            top = std::max(top, l.Emission);
        // Lines outside this spectrometer are skipped. So is every line when top is zero or NaN,
        // which rules out a division by zero.
        for (const EmittedLine& l : lines) {
            if (l.WL < lo || l.WL > hi || !(top > 0))
                continue;
            // Scales the relative emission so the strongest line gets the model's strongest
            // height, then applies the detector's sensitivity at that wavelength.
            const double height = strongest * l.Emission / top * instrument.Response(l.WL);
            // Read noise and the continuum's shot noise, added in quadrature.
            const double noise =
                std::sqrt(instrument.ReadNoise * instrument.ReadNoise +
                          instrument.Gain * instrument.Response(l.WL) * synth::kExampleContinuum.At(l.WL));
            // Elements are matched by symbol. Each keeps its best ratio over both spectrometers.
            for (size_t e = 0; e < plasma.MassFractions.size(); ++e)
                if (l.From->Symbol == plasma.MassFractions[e].Symbol)
                    best[e] = std::max(best[e], height / noise);
        }
    }
    return best;
}

std::filesystem::path WritePlasmaPair(const AtomicData& atoms, const DrawnPlasma& plasma, bool response, uint64_t seed,
                                      int index, const std::filesystem::path& folder)
{
    // Spreads the seed and the index into one noise seed, so plasmas of the same seed get
    // different noise. Unsigned overflow wraps, which is defined behaviour.
    return synth::WritePlasmaPair(atoms, plasma.MassFractions, plasma.Plasma, folder, "plasma" + std::to_string(index),
                                  "plasma " + std::to_string(index), seed * 1000003u + static_cast<uint64_t>(index),
                                  response, kPeak);
}

}  // namespace orvessa::quantbench
