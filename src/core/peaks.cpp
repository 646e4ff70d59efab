// Peak list, resampling onto the common grid, mask, and reading a spectrum between its points.
#include "core/options.h"
#include "core/spectra.h"

#include <algorithm>
#include <cmath>

namespace {
// Whether the derived signal vectors hold one value per point (they do once Filter has run on
// a spectrum of at least 2 points).
bool Covers(const Vector& v, size_t count)
{
    return v.size() == count;
}

bool NonDecreasing(const Vector& wl)
{
    return std::adjacent_find(wl.begin(), wl.end(), [](double a, double b) { return b < a; }) == wl.end();
}
}  // namespace

void Spectrum::CreatePeakList()
{
    ClearPeakList();
    const int n = GetCount();
    const size_t count = WL.size();
    if (!Covers(Int, count) || !Covers(fInt, count) || !Covers(Peaks, count))
        return;
    int taken = 0;  // points up to here belong to peaks already listed
    int j = 1;
    while (j < n - 1) {
        if (!IsPeak(j)) {
            ++j;
            continue;
        }
        const double top = Peaks[static_cast<size_t>(j)];
        const double level = 0.99 * top;
        // The extent of the top: neighbours within 1 % of the height belong to the same peak.
        // A shoulder beside a higher peak must not reach back over that peak, or it would take
        // its height and land before it in the list.
        int k = j;
        while (k > taken && fInt[static_cast<size_t>(k - 1)] >= level)
            --k;
        int l = j;
        while (l < n - 1 && fInt[static_cast<size_t>(l + 1)] >= level)
            ++l;
        double height = top;
        for (int m = k; m <= l; ++m)
            height = std::max(height, fInt[static_cast<size_t>(m)]);
        const double middle = (WL[static_cast<size_t>(k)] + WL[static_cast<size_t>(l)]) / 2;
        PeakList.push_back(Peak{middle, height, std::nullopt});
        j = l + 1;
        taken = j;
    }
}

void Spectrum::CreatePseudo()
{
    Pseudo.clear();
    if (Peaks.empty() || !Covers(Peaks, WL.size()))
        return;
    const int dim = Options.SpectrumDim;
    Pseudo.resize(static_cast<size_t>(std::max(dim, 0)));
    if (Options.Step < 0 || !NonDecreasing(WL)) {
        for (int i = 0; i < dim; ++i)
            Pseudo[static_cast<size_t>(i)] = Intensity(Options.WaveLength(i), Peaks);
        return;
    }
    // Both axes ascend, so the pair of points around each grid wavelength only moves forward:
    // `lo` is the last point at or below w, the pair the bisection of Intensity ends on.
    const size_t n = WL.size();
    size_t lo = 0;
    for (int i = 0; i < dim; ++i) {
        const double w = Options.WaveLength(i);
        double value;
        if (w <= WL[0]) {
            value = Peaks[0];
        } else if (w >= WL[n - 1]) {
            value = Peaks[n - 1];
        } else {
            while (WL[lo + 1] <= w)
                ++lo;
            const size_t hi = lo + 1;
            value = Peaks[lo] + (Peaks[hi] - Peaks[lo]) * (w - WL[lo]) / (WL[hi] - WL[lo]);
        }
        Pseudo[static_cast<size_t>(i)] = value;
    }
}

void Spectrum::CreateMask()
{
    Mask.resize(Pseudo.size());
    for (size_t i = 0; i < Pseudo.size(); ++i)
        Mask[i] = std::abs(Pseudo[i]) > 1e-12;
}

double Spectrum::Intensity(double w, const Vector& V) const
{
    const size_t n = WL.size();
    // A vector that does not reach every point (no derived signal yet) reads as no signal.
    if (n == 0 || V.size() < n)
        return 0;
    if (w <= WL[0])
        return V[0];
    if (w >= WL[n - 1])
        return V[n - 1];
    size_t lo = 0;
    size_t hi = n - 1;
    while (hi - lo >= 2) {
        const size_t mid = lo + (hi - lo) / 2;
        if (WL[mid] > w)
            hi = mid;
        else
            lo = mid;
    }
    return V[lo] + (V[hi] - V[lo]) * (w - WL[lo]) / (WL[hi] - WL[lo]);
}

double Spectrum::StepAt(double w) const
{
    const size_t n = WL.size();
    if (n < 2)
        return 0;
    size_t lo = 0;
    size_t hi = n - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (w >= WL[mid])
            lo = mid;
        else
            hi = mid;
    }
    return WL[hi] - WL[lo];
}
