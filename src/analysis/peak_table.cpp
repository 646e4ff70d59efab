/*
 * Builds the peak table used by the analysis. The data range is where the spectrum is non-zero,
 * clipped to the grid. The table holds the peaks inside that range, each with its own matching
 * tolerance. Nearest looks up a peak by binary search, which needs List ascending by wavelength.
 */
#include "analysis/peak_table.h"

#include "config/settings.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

int PeakTable::Nearest(double x) const
{
    if (List.empty())
        return -1;
    int lo = 0;
    int hi = static_cast<int>(List.size()) - 1;
    // Ends at the first peak at or above x, or at the last peak. For peaks at 10 and 12 with x =
    // 10.9, lo is 1; since 1.1 > 0.9, the lower peak 0 is returned. Ties go to the upper peak.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x > List[static_cast<size_t>(mid)].WL)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= 1 && std::abs(x - List[static_cast<size_t>(lo)].WL) > std::abs(x - List[static_cast<size_t>(lo) - 1].WL))
        return lo - 1;
    return lo;
}

DataRange FindDataRange(const Spectrum& spectrum, const WavelengthGrid& grid)
{
    const Vector& wl = spectrum.WL;
    const Vector& in = spectrum.Int;
    const int n = spectrum.Count();
    DataRange range;
    int i = 0;
    // Stops at n - 1, so an all-zero spectrum still ends on a valid point.
    while (i < n - 1 && in[static_cast<size_t>(i)] == 0)
        ++i;
    range.Min = std::max(wl[static_cast<size_t>(i)], grid.Min);
    i = n - 1;
    while (i > 0 && in[static_cast<size_t>(i)] == 0)
        --i;
    range.Max = std::min(wl[static_cast<size_t>(i)], grid.Max);
    return range;
}

double PeakTolerance(const Spectrum& spectrum, double tolerance, double wl)
{
    // At least 1.5 sampling steps at wl, so a coarse spectrum widens the tolerance.
    return std::max(tolerance, 1.5 * spectrum.StepAt(wl));
}

PeakTable CollectPeaks(const Spectrum& spectrum, const DataRange& range, const Settings& settings)
{
    PeakTable table;
    table.Range = range;
    table.Tolerance = 2 * settings.LineSigma;
    const PeakArray& list = spectrum.PeakList;
    for (size_t i = 0; i < list.size(); ++i) {
        const double w = list[i].WL;
        const double h = list[i].Int;
        if (!range.Contains(w))
            continue;
        AnalysisPeak p;
        p.WL = w;
        p.Int = h;
        p.Tol = PeakTolerance(spectrum, table.Tolerance, w);
        // Index into the spectrum's own peak list, which LabelPeaks uses to map back.
        p.Index = static_cast<int32_t>(i);
        table.List.push_back(p);
        table.MaxPeak = std::max(table.MaxPeak, h);
    }
    return table;
}

}  // namespace orvessa
