#include "engine/significance.h"

#include "base/number_format.h"
#include "engine/analysis_math.h"
#include "engine/line_matching.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

double CoveredFraction(const PeakTable& peaks, double lo, double hi, double minInt, const std::vector<bool>* only)
{
    const std::vector<AnalysisPeak>& list = peaks.List;
    lo = std::max(lo, peaks.Range.Min);
    hi = std::min(hi, peaks.Range.Max);
    if (!(lo < hi))
        return 1;  // nothing to test there: a line counts as sure to hit by chance
    if (list.empty())
        return 0;

    // Sweep the windows from left to right; pos is the right end of what is already counted, so
    // overlapping windows of neighbouring peaks count once.
    double covered = 0;
    double pos = lo;
    int i = peaks.Nearest(lo);
    while (i > 0 && list[static_cast<size_t>(i)].WL + list[static_cast<size_t>(i)].Tol > lo)
        --i;
    const int count = static_cast<int>(list.size());
    for (; i < count && list[static_cast<size_t>(i)].WL - list[static_cast<size_t>(i)].Tol < hi; ++i) {
        const AnalysisPeak& p = list[static_cast<size_t>(i)];
        if (p.Int < minInt || (only != nullptr && !(*only)[static_cast<size_t>(i)]))
            continue;
        const double s = std::max(p.WL - p.Tol, pos);
        const double e = std::min(p.WL + p.Tol, hi);
        if (e > s) {
            covered += e - s;
            pos = e;
        }
    }
    return covered / (hi - lo);
}

ElementStatus Verdict(double confidence, int found, int expected, bool tested, const LiteralParameters& parameters)
{
    // Detection needs two found lines where the set has two.
    if (!tested)
        return ElementStatus::OutOfRange;
    if (confidence >= parameters.DetectedConfidence && found >= std::min(expected, 2))
        return ElementStatus::Detected;
    if (confidence >= parameters.PossibleConfidence)
        return ElementStatus::Possible;
    return ElementStatus::NotFound;
}

LineSetTest TestLineSets(const ElementResult& r, const PeakTable& peaks, double offset, const std::vector<bool>& found,
                         const std::vector<bool>* only)
{
    // The local chance of every line: a found line competes with the peaks at least as high as
    // the one it hit within 10 nm, a missing line with all of them.
    std::vector<double> local(r.Lines.size());
    for (size_t i = 0; i < r.Lines.size(); ++i) {
        const LineMatch& line = r.Lines[i];
        const double c = line.WL + offset;
        local[i] = CoveredFraction(peaks, c - 10, c + 10, found[i] && only == nullptr ? line.Height : 0, only);
    }

    const int ionCount = static_cast<int>(r.Ions.size());
    int withLines = 0;
    for (const Ion* ion : r.Ions)
        if (std::any_of(r.Lines.begin(), r.Lines.end(), [ion](const LineMatch& l) { return l.Emitter == ion; }))
            ++withLines;

    LineSetTest t;
    std::vector<double> p;
    for (int l = 0; l <= ionCount; ++l) {
        // Each ion on its own, then (with more than one ion with lines) all of them together.
        const bool combined = l == ionCount;
        if (combined && withLines <= 1)
            break;
        const Ion* ion = combined ? nullptr : r.Ions[static_cast<size_t>(l)];
        p.clear();
        int m = 0;
        for (size_t i = 0; i < r.Lines.size(); ++i) {
            if (!combined && r.Lines[i].Emitter != ion)
                continue;
            p.push_back(local[i]);
            if (found[i])
                ++m;
        }
        const int n = static_cast<int>(p.size());
        // A single line of one ion is tested alone only when no other ion has lines.
        if (n == 0 || !(combined || n >= 2 || withLines <= 1))
            continue;
        ++t.Tests;
        const double chance = ChanceAtLeast(m, p);
        if (t.Tests == 1 || chance < t.Chance) {
            t.Chance = chance;
            t.BestIon = ion;
            t.Found = m;
            t.Expected = n;
        }
    }
    return t;
}

std::vector<bool> FoundLines(const ElementResult& r)
{
    std::vector<bool> found(r.Lines.size());
    for (size_t i = 0; i < r.Lines.size(); ++i)
        found[i] = r.Lines[i].Found;
    return found;
}

void Score(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum, double lineSigma,
           const LiteralParameters& parameters)
{
    MatchLines(r, peaks, offset, spectrum, lineSigma);
    const LineSetTest t = TestLineSets(r, peaks, offset, FoundLines(r));
    r.BestIon = t.BestIon;
    r.Found = t.Found;
    r.Expected = t.Expected;

    // The best set's chance, multiplied by the number of sets tried.
    r.Confidence = t.Tests > 0 ? 1 - std::min(1.0, t.Chance * t.Tests) : 0;
    r.Status = Verdict(r.Confidence, r.Found, r.Expected, t.Tests > 0, parameters);

    r.Note.clear();
    for (const LineMatch& line : r.Lines)
        if (line.Reversed)
            r.AddNote(FormatFixed(line.WL, 2) + " self-reversed, the signal reads low");
    if (r.Status == ElementStatus::OutOfRange)
        r.AddNote("no key line inside the spectrum");
    else if (r.Expected == 1)
        r.AddNote("one key line only");
}

namespace {
// Two doubles within a relative 1e-12 (absolute near zero) count as equal.
bool SameValue(double a, double b)
{
    return std::abs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::abs(a), std::abs(b)));
}

// Status descending, then share, then confidence.
bool Before(const ElementResult& a, const ElementResult& b)
{
    if (a.Status != b.Status)
        return a.Status > b.Status;
    if (!SameValue(a.Share, b.Share))
        return a.Share > b.Share;
    if (!SameValue(a.Confidence, b.Confidence))
        return a.Confidence > b.Confidence;
    return false;
}
}  // namespace

void SortResults(ResultList& results)
{
    // The tolerant comparison is not a strict weak order, which the library sorts require; a
    // plain insertion sort stays well defined with it (and there are only a few dozen results).
    for (size_t i = 1; i < results.size(); ++i) {
        std::unique_ptr<ElementResult> item = std::move(results[i]);
        size_t j = i;
        while (j > 0 && Before(*item, *results[j - 1])) {
            results[j] = std::move(results[j - 1]);
            --j;
        }
        results[j] = std::move(item);
    }
}

}  // namespace orvessa
