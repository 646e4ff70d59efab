/*
 * Draws an ion's pseudo-spectrum the direct way and scales it to unit length. Each line's Gaussian
 * of width LineSigma is added at the grid points within three sigma, rounded outward and clipped
 * to the grid. With a mask, only lines whose grid point is true are drawn, and the divisor is the
 * norm of the unmasked drawing, found by a recursive call; the divisor is also what the function
 * returns.
 */
#pragma once
#include "config/settings.h"
#include "elements/ion.h"
#include "spectrum/wavelength_grid.h"

#include <cmath>

namespace orvessa {

// The pseudo-spectrum drawn the plain way, line after line straight onto the whole grid; the
// library's rebuild must give the same bits.
inline double ReferencePseudo(const Ion& ion, const Settings& o, const BoolVector* mask, Vector& pseudo)
{
    const WavelengthGrid grid = WavelengthGrid::Of(o);
    double norm = 0;
    if (mask) {
        Vector unmasked;
        norm = ReferencePseudo(ion, o, nullptr, unmasked);
    }
    pseudo.assign(static_cast<size_t>(grid.Dim), 0.0);
    for (size_t k = 0; k < ion.WL.size(); ++k) {
        // A NaN accuracy fails this comparison, so such a line is drawn.
        if (ion.Accuracy[k] > o.MaxAccuracy)
            continue;
        if (mask && !(*mask)[static_cast<size_t>(grid.WaveIndex(ion.WL[k]))])
            continue;
        // For 401 nm on a grid from 400 nm with step 0.05 and sigma 0.075, the window runs from
        // floor(15.5) = 15 to ceil(24.5) = 25, eleven points.
        double first = std::floor((ion.WL[k] - 3 * o.LineSigma - grid.Min) / grid.Step);
        double last = std::ceil((ion.WL[k] + 3 * o.LineSigma - grid.Min) / grid.Step);
        if (first < 0)
            first = 0;
        if (last > grid.Dim - 1)
            last = grid.Dim - 1;
        if (last < first)
            continue;
        const double v = ion.Value(o.SpectrumType)[k];
        for (int j = static_cast<int>(first); j <= static_cast<int>(last); ++j) {
            const double x = grid.WaveLength(j);
            const double z = (x - ion.WL[k]) / o.LineSigma;
            pseudo[static_cast<size_t>(j)] += v * std::exp(-0.5 * (z * z));
        }
    }
    if (!mask) {
        double sum = 0;
        for (double p : pseudo)
            sum += p * p;
        norm = std::sqrt(sum);
    }
    // Multiplying by 1/norm rather than dividing matters for bit equality; a norm near zero leaves
    // the drawing unscaled.
    if (std::abs(norm) > 1e-280)
        for (double& p : pseudo)
            p *= 1 / norm;
    return norm;
}

}  // namespace orvessa
