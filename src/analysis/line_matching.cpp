/*
 * Matches a result's key lines, shifted by Offset, against the analysis peaks. Lines outside the
 * range are counted in Outside and dropped. Each remaining line counts as found when its nearest
 * peak lies within that peak's tolerance. SelfReversed then lets a line sitting in a dip between
 * two close strong peaks count as found, with the height of the higher of the two.
 */
#include "analysis/element_analysis.h"

#include "config/settings.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

void ElementAnalysis::MatchLines(ElementResult& r) const
{
    // Restarts at zero, so each call counts the dropped lines anew.
    r.Outside = 0;
    std::vector<LineMatch> kept;
    kept.reserve(r.Lines.size());
    for (const LineMatch& line : r.Lines) {
        if (InRange(line.WL + Offset))
            kept.push_back(line);
        else
            ++r.Outside;
    }
    r.Lines = std::move(kept);
    // Without peaks, the kept lines stay as they came.
    if (Peaks.empty())
        return;

    for (LineMatch& line : r.Lines) {
        const double c = line.WL + Offset;
        const AnalysisPeak& p = Peaks[static_cast<size_t>(NearestPeak(c))];
        // Each peak carries its own tolerance. For example, Tol 0.03 with a peak at 500.02 finds a
        // line shifted to 500.00.
        line.Found = p.Tol >= std::abs(p.WL - c);
        if (line.Found)
            line.Height = p.Int;
        double height = 0;
        line.Reversed = SelfReversed(c, height);
        if (line.Reversed) {
            line.Found = true;
            line.Height = height;
        }
    }
}

bool ElementAnalysis::SelfReversed(double x, double& height) const
{
    // A self-absorbed line shows as two close peaks with a dip at its own position.
    height = 0;
    if (Peaks.empty() || Source == nullptr)
        return false;
    int i = NearestPeak(x);
    // Steps back to the nearest peak below x, so that i and j straddle x.
    if (Peaks[static_cast<size_t>(i)].WL > x)
        --i;
    const int j = i + 1;
    if (i < 0 || j >= static_cast<int>(Peaks.size()))
        return false;
    const AnalysisPeak& lower = Peaks[static_cast<size_t>(i)];
    const AnalysisPeak& upper = Peaks[static_cast<size_t>(j)];
    // Both peaks must lie within 0.5 of x, but no closer than LineSigma.
    if (x - lower.WL > 0.5 || upper.WL - x > 0.5)
        return false;
    if (x - lower.WL < settings_.LineSigma || upper.WL - x < settings_.LineSigma)
        return false;
    if (std::min(lower.Int, upper.Int) < 0.1 * MaxPeak)
        return false;
    const Vector& in = Source->Int;
    const double g = std::min(Source->Intensity(lower.WL, in), Source->Intensity(upper.WL, in));
    const double d = Source->Intensity(x, in);
    // The spectrum at x must dip to between half and 95 % of the lower peak's intensity. For g =
    // 1000, d must fall in (500, 950).
    if (!(0.5 * g < d && d < 0.95 * g))
        return false;
    height = std::max(lower.Int, upper.Int);
    return true;
}
