/*
 * Builds and queries the table of measured peaks that lines are matched against. CollectPeaks
 * keeps the spectrum's peaks inside the data range, each with its matching window, and then calls
 * IndexWavelengths. That call splits the ascending peaks into about two wavelength buckets per
 * peak. FirstNotBelow starts from a bucket and walks to the exact answer, or uses a binary search
 * when no index exists or List's size has changed since indexing. Nearest builds on FirstNotBelow.
 */
#include "engine/peak_table.h"

#include "config/settings.h"
#include "spectrum/spectrum.h"
#include "spectrum/wavelength_grid.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

bool PeakTable::Ascending() const
{
    return std::is_sorted(List.begin(), List.end(),
                          [](const AnalysisPeak& a, const AnalysisPeak& b) { return a.WL < b.WL; });
}

void PeakTable::IndexWavelengths()
{
    bucketFirst_.clear();
    // Recorded even when no buckets are built, so a later size change is still noticed.
    indexedCount_ = List.size();
    // The buckets need ascending wavelengths; a spectrum calibrated the other way round keeps the
    // binary search and its answers.
    if (List.size() < 2 || !Ascending() || !(List.back().WL > List.front().WL))
        return;
    // About two buckets per peak: a look-up then scans at most a few peaks.
    const double first = List.front().WL;
    const size_t buckets = 2 * List.size();
    // Example: 5 peaks from 400 to 410 nm give 10 buckets and a scale of 1 bucket per nm.
    bucketScale_ = static_cast<double>(buckets) / (List.back().WL - first);
    bucketFirst_.resize(buckets + 1);
    size_t i = 0;
    for (size_t b = 0; b <= buckets; ++b) {
        const double start = first + static_cast<double>(b) / bucketScale_;
        // i stops at the last peak, so a start beyond every peak maps to the last index, as
        // FirstNotBelow's range requires.
        while (i + 1 < List.size() && List[i].WL < start)
            ++i;
        bucketFirst_[b] = static_cast<int>(i);
    }
}

int PeakTable::FirstNotBelow(double x) const
{
    const int last = static_cast<int>(List.size()) - 1;
    // x at or below the first peak, or above the last, takes the binary search, which returns the
    // first or last index there.
    if (!bucketFirst_.empty() && indexedCount_ == List.size() && x > List.front().WL && x <= List.back().WL) {
        // The clamp covers x equal to the last peak, whose product lands exactly on the final
        // entry.
        const size_t bucket =
            std::min(static_cast<size_t>((x - List.front().WL) * bucketScale_), bucketFirst_.size() - 1);
        // The bucket gives a start near the answer; the two walks make it exact whatever the rounding.
        int i = bucketFirst_[bucket];
        while (i > 0 && List[static_cast<size_t>(i) - 1].WL >= x)
            --i;
        while (i < last && List[static_cast<size_t>(i)].WL < x)
            ++i;
        return i;
    }
    int lo = 0;
    int hi = last;
    // hi starts at the last index, so an x above every peak yields the last peak, never one past
    // the end.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x > List[static_cast<size_t>(mid)].WL)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int PeakTable::Nearest(double x) const
{
    if (List.empty())
        return -1;
    const int lo = FirstNotBelow(x);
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
    // Example: tolerance 0.1 nm and point spacing 0.1 nm give a window of 0.15 nm.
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
        p.Index = static_cast<int32_t>(i);
        table.List.push_back(p);
        table.MaxPeak = std::max(table.MaxPeak, h);
    }
    table.IndexWavelengths();
    return table;
}

}  // namespace orvessa
