/*
 * Checks each key line against the peak table at its catalogue wavelength plus the offset. A line
 * counts as found when its nearest peak lies within that peak's own window. It also counts as
 * found when SelfReversed sees a dip between two strong flanking peaks.
 */
#include "engine/line_matching.h"

#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

void MatchLines(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum, double lineSigma)
{
    // Reset so that a repeated call counts only this pass's dropped lines.
    r.Outside = 0;
    std::vector<LineMatch> kept;
    kept.reserve(r.Lines.size());
    for (const LineMatch& line : r.Lines) {
        if (peaks.Range.Contains(line.WL + offset))
            kept.push_back(line);
        else
            ++r.Outside;
    }
    r.Lines = std::move(kept);
    // With no peaks, Nearest has no index to give, and the kept lines stay as they came.
    if (peaks.List.empty())
        return;

    for (LineMatch& line : r.Lines) {
        const double c = line.WL + offset;
        const AnalysisPeak& p = peaks.List[static_cast<size_t>(peaks.Nearest(c))];
        // The window is the peak's Tol. For example, a peak at 500.00 nm with Tol 0.1 finds a line
        // at 500.08 nm.
        line.Found = p.Tol >= std::abs(p.WL - c);
        if (line.Found)
            line.Height = p.Int;
        double height = 0;
        line.Reversed = SelfReversed(peaks, spectrum, lineSigma, c, height);
        // A reversed line takes the larger flank height, even over a found peak's height.
        if (line.Reversed) {
            line.Found = true;
            line.Height = height;
        }
    }
}

bool SelfReversed(const PeakTable& peaks, const Spectrum& spectrum, double lineSigma, double x, double& height)
{
    const std::vector<AnalysisPeak>& list = peaks.List;
    // A self-absorbed line shows as two close peaks with a dip at its own position.
    height = 0;
    if (list.empty())
        return false;
    int i = peaks.Nearest(x);
    // This steps back so that i is the peak at or below x and j the next one above it.
    if (list[static_cast<size_t>(i)].WL > x)
        --i;
    const int j = i + 1;
    if (i < 0 || j >= static_cast<int>(list.size()))
        return false;
    const AnalysisPeak& lower = list[static_cast<size_t>(i)];
    const AnalysisPeak& upper = list[static_cast<size_t>(j)];
    // For example, with x at 500.0 nm, flanks at 499.8 and 500.3 nm pass when lineSigma is 0.05.
    if (x - lower.WL > 0.5 || upper.WL - x > 0.5)
        return false;
    if (x - lower.WL < lineSigma || upper.WL - x < lineSigma)
        return false;
    if (std::min(lower.Int, upper.Int) < 0.1 * peaks.MaxPeak)
        return false;
    const Vector& in = spectrum.Int;
    const double g = std::min(spectrum.Intensity(lower.WL, in), spectrum.Intensity(upper.WL, in));
    const double d = spectrum.Intensity(x, in);
    // With a weaker flank of 1000, the dip must lie strictly between 500 and 950. The negated form
    // also rejects NaN.
    if (!(0.5 * g < d && d < 0.95 * g))
        return false;
    height = std::max(lower.Int, upper.Int);
    return true;
}

}  // namespace orvessa
