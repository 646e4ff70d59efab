/*
 * Builds simple synthetic spectra from the line database. LoadLineDatabase must run first, because
 * GridSpectrum reads each ion's observed intensities and wavelengths. GridSpectrum draws a noisy
 * flat continuum on the settings' grid and adds the neutral and singly ionised lines of each
 * requested element as Gaussians. Each ion's lines are scaled to the emitter's height.
 */
#include "grid_spectrum.h"

#include "config/settings.h"
#include "elements/element_table.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orvessa::synth {

bool LoadLineDatabase(ElementTable& elements, const std::string& folder)
{
    bool any = false;
    for (auto& e : elements.Items)
        any = e->LoadFromFile(folder) || any;
    // The index is built once, after every element has loaded.
    elements.CreateIndex(LineMeasure::Intensity);
    return any;
}

Acquisition GridSpectrum(const ElementTable& elements, const std::vector<Emitter>& emitters, const Settings& settings,
                         const GridSpectrumShape& shape)
{
    const WavelengthGrid grid = WavelengthGrid::Of(settings);
    const int n = grid.Dim;
    const double sigma = settings.LineSigma;
    Acquisition sp;
    for (int j = 0; j < n; ++j)
        sp.Wavelengths.push_back(grid.WaveLength(j));
    // A fixed seed gives the same noise each time. Only the continuum draws from it.
    std::mt19937 rng(shape.Seed);
    std::normal_distribution<double> gauss(0, shape.Noise);
    sp.Intensity.assign(static_cast<size_t>(n), 0.0);
    for (double& v : sp.Intensity)
        v = 100 + gauss(rng);

    for (const Emitter& emitter : emitters)
        for (const auto& e : elements.Items) {
            if (e->Symbol() != emitter.Symbol)
                continue;
            for (const auto& ion : e->Ions) {
                if (ion->Number > 2)
                    continue;
                const FloatVector& v = ion->IntensityObserved;
                // The reference is the strongest line inside the grid. An ion with no positive
                // line there adds nothing.
                float strongest = 0;
                for (size_t k = 0; k < v.size(); ++k)
                    if (ion->WL[k] >= grid.Min && ion->WL[k] <= grid.Max)
                        strongest = std::max(strongest, v[k]);
                if (strongest <= 0)
                    continue;
                // Example: height 1000, stage II factor 0.5 and a strongest line of 200 give a
                // scale of 2.5, so a line of 50 peaks at 125.
                const double scale = emitter.Height * (ion->Number == 2 ? shape.Ionised : 1.0) / strongest;
                for (size_t k = 0; k < v.size(); ++k) {
                    if (v[k] < shape.MinRelative * strongest)
                        continue;
                    const double c = ion->WL[k];
                    // Covers ±6 line widths, clamped to the grid.
                    const int first = std::max(0, grid.WaveIndex(c - 6 * sigma));
                    const int last = std::min(n - 1, grid.WaveIndex(c + 6 * sigma));
                    for (int j = first; j <= last; ++j) {
                        const double z = (grid.WaveLength(j) - c) / sigma;
                        sp.Intensity[static_cast<size_t>(j)] += scale * v[k] * std::exp(-0.5 * z * z);
                    }
                }
            }
        }
    return sp;
}

}  // namespace orvessa::synth
