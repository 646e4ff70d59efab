#pragma once
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <cmath>
#include <random>

namespace orvessa {

// Small builders for spectra on synthetic wavelength axes, shared by the processing and merge tests.
namespace fixture {

// `count` points from `first` nm in steps of `step` nm, every intensity `level`.
inline void Uniform(Spectrum& s, int count, double first, double step, double level = 0)
{
    s.LoadedWL.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        s.LoadedWL[static_cast<size_t>(k)] = first + step * k;
    s.SetShift(0);
    s.Int.assign(static_cast<size_t>(count), level);
}

// Adds normal noise of standard deviation `sigma` from a fixed seed.
inline void AddNoise(Spectrum& s, double sigma, unsigned seed = 12345)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (double& v : s.Int)
        v += noise(gen);
}

// Adds a Gaussian line of the given height and full width at half maximum (nm).
inline void AddLine(Spectrum& s, double centre, double height, double fwhm)
{
    const double sd = fwhm / (2 * std::sqrt(2 * std::log(2.0)));
    for (size_t k = 0; k < s.Int.size(); ++k) {
        const double d = (s.WL[k] - centre) / sd;
        s.Int[k] += height * std::exp(-0.5 * d * d);
    }
}

// The common grid of `dim` points from `first` to `last` nm.
inline WavelengthGrid Grid(int dim, double first, double last)
{
    Settings o;
    o.SetGrid(first, last, dim);
    return WavelengthGrid::Of(o);
}

}  // namespace fixture

}  // namespace orvessa
