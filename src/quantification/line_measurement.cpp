/*
 * Matches each catalogue line of the listed elements, stages 1 and 2, shifted by offset, to the
 * nearest table peak within that peak's tolerance. The first line to reach a peak locates, checks
 * and integrates it. Peaks that are clipped, or owned by an unlisted element, send their lines to
 * LeftOut; the rest return sorted by wavelength.
 */
#include "quantification/line_measurement.h"

#include "elements/element.h"
#include "engine/peak_table.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// The point of the spectrum nearest to wl.
int NearestPoint(const Spectrum& s, double wl)
{
    // WL must ascend. The lower neighbour wins only when strictly nearer: with points 500.0 and
    // 500.1, wl 500.04 picks 500.0.
    const auto it = std::lower_bound(s.WL.begin(), s.WL.end(), wl);
    int i = static_cast<int>(it - s.WL.begin());
    // Past the end the last point is taken; an empty spectrum gives -1, which PeakArea rejects.
    if (i >= s.Count())
        return s.Count() - 1;
    if (i > 0 && std::abs(s.WL[static_cast<size_t>(i) - 1] - wl) < std::abs(s.WL[static_cast<size_t>(i)] - wl))
        --i;
    return i;
}

// A top clipped by the detector: the highest raw value of the peak held by three points in a row.
bool Clipped(const Spectrum& s, int index)
{
    const int n = s.Count();
    if (n < 3 || s.Int.size() < static_cast<size_t>(n))
        return false;
    int top = index;
    // The top is sought within three points either side, clamped to the ends; an equal value does
    // not displace index.
    for (int i = std::max(0, index - 3); i <= std::min(n - 1, index + 3); ++i)
        if (s.Int[static_cast<size_t>(i)] > s.Int[static_cast<size_t>(top)])
            top = i;
    const double v = s.Int[static_cast<size_t>(top)];
    // Counts points holding exactly the top value on both sides, the top included: 4095, 4095,
    // 4095 gives 3.
    int run = 1;
    for (int i = top - 1; i >= 0 && s.Int[static_cast<size_t>(i)] == v; --i)
        ++run;
    for (int i = top + 1; i < n && s.Int[static_cast<size_t>(i)] == v; ++i)
        ++run;
    return run >= 3;
}

}  // namespace

void PeakArea(const Spectrum& spectrum, int index, double& area, double& error)
{
    // Zeroed first, so rejected input reports no area and no error.
    area = 0;
    error = 0;
    const int n = spectrum.Count();
    const Vector& v = spectrum.BackgroundFree;
    if (index < 0 || index >= n || v.size() < static_cast<size_t>(n))
        return;
    // Each flank grows while the next point is lower and still positive, stopping at a rise into a
    // neighbouring peak or at zero.
    int first = index;
    while (first > 0 && v[static_cast<size_t>(first) - 1] < v[static_cast<size_t>(first)] &&
           v[static_cast<size_t>(first) - 1] > 0)
        --first;
    int last = index;
    while (last < n - 1 && v[static_cast<size_t>(last) + 1] < v[static_cast<size_t>(last)] &&
           v[static_cast<size_t>(last) + 1] > 0)
        ++last;
    double squares = 0;
    for (int i = first; i <= last; ++i) {
        const size_t k = static_cast<size_t>(i);
        const double left = spectrum.WL[k > 0 ? k - 1 : k];
        const double right = spectrum.WL[k + 1 < static_cast<size_t>(n) ? k + 1 : k];
        // Each point weighs half the span between its neighbours, or the full span to its one
        // neighbour at an end: at 500.0, 500.1, 500.2 the middle weighs 0.1.
        const double step = (right - left) / (k > 0 && k + 1 < static_cast<size_t>(n) ? 2 : 1);
        area += v[k] * step;
        squares += step * step;
    }
    // Independent noise of SigmaIter per point, weighted by its step, adds in quadrature.
    error = spectrum.SigmaIter * std::sqrt(squares);
}

LineMeasurement MeasureLines(const Spectrum& spectrum, const PeakTable& peaks, double offset, const AtomicData& atoms,
                             const std::vector<std::string>& elements)
{
    LineMeasurement out;
    std::vector<int> measuredOf(peaks.List.size(), -1);  // the peak's place in out.Peaks
    std::vector<std::string> sharedWith(peaks.List.size());
    std::vector<bool> clipped(peaks.List.size(), false);
    for (size_t e = 0; e < elements.size(); ++e)
        for (int stage : {1, 2}) {
            const Species* s = atoms.Find(elements[e], stage);
            if (!s)
                continue;
            for (const AtomicLine& line : s->Lines) {
                const double c = line.WL + offset;
                if (!peaks.Range.Contains(c))
                    continue;
                const int nearest = peaks.Nearest(c);
                if (nearest < 0)
                    continue;
                const size_t p = static_cast<size_t>(nearest);
                const AnalysisPeak& peak = peaks.List[p];
                if (std::abs(peak.WL - c) > peak.Tol)
                    continue;
                // Only the first line to land on a peak measures it; later lines of any element
                // only join its Lines.
                if (measuredOf[p] < 0) {
                    const int point = NearestPoint(spectrum, peak.WL);
                    // A peak the identification gives to an element that is not measured holds its
                    // light, not only ours.
                    if (peak.Owner != nullptr && peak.Owner->Analyte != nullptr &&
                        std::find(elements.begin(), elements.end(), peak.Owner->Analyte->Symbol()) == elements.end())
                        sharedWith[p] = peak.Owner->Analyte->Symbol();
                    clipped[p] = Clipped(spectrum, point);
                    measuredOf[p] = static_cast<int>(out.Peaks.size());
                    MeasuredPeak m;
                    m.WL = peak.WL;
                    PeakArea(spectrum, point, m.Area, m.AreaErr);
                    out.Peaks.push_back(m);
                }
                // These pointers refer into atoms, so they stay valid only while atoms does.
                out.Peaks[static_cast<size_t>(measuredOf[p])].Lines.push_back({e, s, &line});
            }
        }
    // Left out, with their lines named once.
    std::vector<MeasuredPeak> kept;
    for (size_t p = 0; p < peaks.List.size(); ++p) {
        if (measuredOf[p] < 0)
            continue;
        MeasuredPeak& m = out.Peaks[static_cast<size_t>(measuredOf[p])];
        // Saturation is named before sharing when both hold.
        const std::string why = clipped[p]               ? std::string("saturated")
                                : !sharedWith[p].empty() ? "shared with " + sharedWith[p]
                                                         : std::string();
        if (why.empty()) {
            kept.push_back(std::move(m));
            continue;
        }
        for (const LineInPeak& l : m.Lines)
            out.LeftOut.push_back({l.From->Symbol, l.From->Stage, l.Line->WL, why});
    }
    // Kept peaks arrive in peak-table order, so they are sorted by wavelength here.
    std::sort(kept.begin(), kept.end(), [](const MeasuredPeak& a, const MeasuredPeak& b) { return a.WL < b.WL; });
    out.Peaks = std::move(kept);
    return out;
}

}  // namespace orvessa
