// The peak signal on the common grid, and the mask of the grid points it covers.
#include "processing/grid_signal.h"

#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {
bool NonDecreasing(const Vector& wl)
{
    return std::adjacent_find(wl.begin(), wl.end(), [](double a, double b) { return b < a; }) == wl.end();
}
}  // namespace

void CreatePseudo(Spectrum& s, const WavelengthGrid& grid)
{
    s.Pseudo.clear();
    if (s.Peaks.empty() || s.Peaks.size() != s.WL.size())
        return;
    const int dim = grid.Dim;
    s.Pseudo.resize(static_cast<size_t>(std::max(dim, 0)));
    if (grid.Step < 0 || !NonDecreasing(s.WL)) {
        for (int i = 0; i < dim; ++i)
            s.Pseudo[static_cast<size_t>(i)] = s.Intensity(grid.WaveLength(i), s.Peaks);
        return;
    }
    // Both axes ascend, so the pair of points around each grid wavelength only moves forward:
    // `lo` is the last point at or below w, the pair the bisection of Intensity ends on.
    const size_t n = s.WL.size();
    size_t lo = 0;
    for (int i = 0; i < dim; ++i) {
        const double w = grid.WaveLength(i);
        double value;
        if (w <= s.WL[0]) {
            value = s.Peaks[0];
        } else if (w >= s.WL[n - 1]) {
            value = s.Peaks[n - 1];
        } else {
            while (s.WL[lo + 1] <= w)
                ++lo;
            const size_t hi = lo + 1;
            value = s.Peaks[lo] + (s.Peaks[hi] - s.Peaks[lo]) * (w - s.WL[lo]) / (s.WL[hi] - s.WL[lo]);
        }
        s.Pseudo[static_cast<size_t>(i)] = value;
    }
}

void CreateMask(Spectrum& s)
{
    s.Mask.resize(s.Pseudo.size());
    for (size_t i = 0; i < s.Pseudo.size(); ++i)
        s.Mask[i] = std::abs(s.Pseudo[i]) > 1e-12;
}

}  // namespace orvessa
