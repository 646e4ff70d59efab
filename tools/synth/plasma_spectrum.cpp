/*
 * Turns the LTE model's line emissions into peak heights for DrawSpectrum, and writes the spectra
 * of the example spectrometer pair from them. Also writes the pair's merged sensitivity as a
 * two-column table.
 */
#include "plasma_spectrum.h"

#include "spectrum_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace orvessa::synth {

std::vector<EmissionLine> PlasmaEmission(const AtomicData& atoms, const std::vector<ElementAmount>& massFractions,
                                         const PlasmaConditions& plasma, const Instrument& instrument, double lo,
                                         double hi, double peak)
{
    const std::vector<EmittedLine> lines = PlasmaLines(atoms, AtomFractions(atoms, massFractions), plasma, lo, hi);
    double strongest = 0;
    for (const EmittedLine& l : lines)
        strongest = std::max(strongest, l.Emission);
    std::vector<EmissionLine> out;
    // An empty line list, or one whose emissions are all zero or not numbers, gives no lines.
    if (!(strongest > 0))
        return out;
    // Heights of Gaussians of the instrument's width whose areas are the emissions: a wider profile
    // spreads the same light lower, so that two instruments record one plasma alike.
    constexpr double kReferenceSigma = 0.04;
    for (const EmittedLine& l : lines) {
        // Example: with peak 40000, a line of half the strongest emission and Sigma 0.08 nm gets
        // 40000 × 0.5 × 0.04 / 0.08 = 10000 counts.
        const double height = peak * l.Emission / strongest * kReferenceSigma / instrument.Sigma;
        // Lines far below a count add nothing but work.
        if (height >= 1e-3)
            out.push_back({l.WL, height});
    }
    return out;
}

std::filesystem::path WritePlasmaPair(const AtomicData& atoms, const std::vector<ElementAmount>& massFractions,
                                      const PlasmaConditions& plasma, const std::filesystem::path& folder,
                                      const std::string& stem, const std::string& title, uint64_t seed, bool response,
                                      double peak)
{
    std::filesystem::path first;
    int side = 0;
    // Each instrument is a copy, so changing the floor leaves the shared constants untouched. A
    // floor of 1 makes the header's sensitivity formula flat.
    for (Instrument instrument : {kExampleBlue, kExampleRed}) {
        if (!response)
            instrument.ResponseFloor = 1;
        const std::vector<double> wl = PixelWavelengths(instrument);
        const auto lines = PlasmaEmission(atoms, massFractions, plasma, instrument, 200, 650, peak);
        // Seeds 2s and 2s + 1 keep both sides, and neighbouring seeds, on separate streams.
        Noise noise(seed * 2 + static_cast<uint64_t>(side));
        const std::vector<double> counts = DrawSpectrum(instrument, wl, lines, kExampleContinuum, 1.0, noise);
        const std::filesystem::path file = folder / (stem + "_spectrometer_" + std::to_string(side + 1) + ".txt");
        WriteSpectrometerFile(file, title + (side == 0 ? ", 1 (blue)" : ", 2 (red)"),
                              WrittenWavelengths(instrument, wl), counts);
        if (side == 0)
            first = file;
        ++side;
    }
    return first;
}

std::filesystem::path WritePairResponse(const std::filesystem::path& file)
{
    // The overlap in true wavelengths: the merge's shift takes the red one's calibration error away.
    const double from = kExampleRed.WaveLength(0);
    const double to = kExampleBlue.WaveLength(kExampleBlue.Pixels - 1);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "# the sensitivity of the examples' spectrometer pair, merged\n# nm\tsensitivity\n";
    for (double wl = 200; wl <= 650.001; wl += 0.5) {
        // w runs from 0 at the red one's first pixel to 1 at the blue one's last. If the overlap
        // were 400 to 420 nm, then 410 nm would weigh both equally.
        const double w = std::clamp((wl - from) / (to - from), 0.0, 1.0);
        out << wl << '\t' << (1 - w) * kExampleBlue.Response(wl) + w * kExampleRed.Response(wl) << '\n';
    }
    // Closing first makes the check cover a failed open and failed writes alike.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

}  // namespace orvessa::synth
