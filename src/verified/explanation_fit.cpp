/*
 * Builds one Gaussian line profile for each tested ion of every candidate member and fits
 * non-negative weights of these profiles to the signal in two passes. The constructor does all of
 * the work. The first pass uses each ion's lines down to FirstFitLines of its strongest line. In
 * the second pass, an ion whose weight lifts weaker lines above the detection limit gets a profile
 * that reaches down to them. From the final weights it keeps each member's weighted sum (fitted_),
 * the sum over all members (total_) and each member's share of the weighted area (parts_), and the
 * query methods only read these.
 */
#include "verified/explanation_fit.h"

#include "config/settings.h"
#include "engine/analysis_math.h"
#include "engine/ion_lines.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

ExplanationFit::ExplanationFit(const std::vector<const ElementResult*>& members, const Vector& signal,
                               const DataRange& range, double offset, double detectionLimit, const Settings& settings,
                               const VerifiedParameters& parameters)
    : grid_(WavelengthGrid::Of(settings)), settings_(settings), parameters_(parameters), range_(range), offset_(offset)
{
    // Lines below the detection limit are absent from the signal whether the element is there or
    // not: a profile holds the lines the element's weight would lift above it. The first fit on the
    // strong lines gives the weights that decide which those are.
    std::vector<const Ion*> ions;
    std::vector<size_t> memberOf;  // of every profile
    profilesOf_.resize(members.size());
    for (size_t m = 0; m < members.size(); ++m)
        for (const Ion* ion : members[m]->Ions) {
            Profile p = Build(*ion, parameters_.FirstFitLines);
            // An ion with no usable line on the grid, or a zero line width, gets no profile and
            // takes no part in the fit, so a member can end with no profiles at all.
            if (p.Spans.empty())
                continue;
            profilesOf_[m].push_back(profiles_.size());
            ions.push_back(ion);
            profiles_.push_back(std::move(p));
            memberOf.push_back(m);
        }
    // Every row is marked so that the first Solve fills all of gram and b.
    std::vector<bool> changed(profiles_.size(), true);
    std::vector<Vector> gram;
    Vector b;
    Solve(signal, changed, gram, b);
    for (size_t i = 0; i < profiles_.size(); ++i) {
        const double first = parameters_.FirstFitLines;
        // A line shows at weight × value / Scale, so lines below detectionLimit / weight of the
        // strongest stay under the limit. For example, weight 200 and limit 10 give 0.05, kept
        // within LeastFitLines..FirstFitLines. A weight of zero keeps the first threshold.
        const double least =
            weights_[i] > 0 ? std::clamp(detectionLimit / weights_[i], parameters_.LeastFitLines, first) : first;
        // Only profiles that reach further down are rebuilt and marked, so the second Solve
        // recomputes the products of just those.
        changed[i] = least < first;
        if (changed[i])
            profiles_[i] = Build(*ions[i], least);
    }
    // The weights of this second fit replace those of the first and are the ones every query
    // reads.
    Solve(signal, changed, gram, b);

    for (size_t m = 0; m < members.size(); ++m)
        fitted_.push_back(Fitted(m));
    // Dim is floored at 0 so that a negative grid size cannot turn into a huge vector length.
    total_.assign(static_cast<size_t>(std::max(grid_.Dim, 0)), 0.0);
    for (size_t i = 0; i < profiles_.size(); ++i) {
        if (!(weights_[i] > 0))
            continue;
        // Values run span after span, so the running index at follows the grid points of the spans
        // in order.
        size_t at = 0;
        for (const GridSpan& s : profiles_[i].Spans)
            for (int j = s.First; j <= s.Last; ++j, ++at)
                total_[static_cast<size_t>(j)] += weights_[i] * profiles_[i].Values[at];
    }

    parts_.assign(members.size(), 0.0);
    double total = 0;
    // A profile's area is the sum of its values. The parts are the members' weighted areas divided
    // by the total, so they add up to 1, or all stay 0 when no weight is positive.
    for (size_t i = 0; i < profiles_.size(); ++i) {
        double area = 0;
        for (double v : profiles_[i].Values)
            area += v;
        parts_[memberOf[i]] += weights_[i] * area;
        total += weights_[i] * area;
    }
    if (total > 0)
        for (double& p : parts_)
            p /= total;
}

void ExplanationFit::Solve(const Vector& signal, const std::vector<bool>& changed, std::vector<Vector>& gram, Vector& b)
{
    const size_t n = profiles_.size();
    std::vector<const SpanProfile*> profiles;
    for (const Profile& p : profiles_)
        profiles.push_back(&p);
    FillGram(profiles, changed, gram);
    // The rows of unchanged profiles keep their values from the last call; resize only adds zeros
    // for rows that are new.
    b.resize(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        if (changed[i])
            b[i] = Dot(profiles_[i], signal);
    // The weights are held at zero or above; FitSweeps and FitTolerance bound how long the solver
    // runs.
    weights_ = SolveNonNegative(gram, b, parameters_.FitSweeps, parameters_.FitTolerance);
}

ExplanationFit::Profile ExplanationFit::Build(const Ion& ion, double least) const
{
    Profile p;
    const FloatVector& value = ion.Value(settings_.SpectrumType);
    const double sigma = settings_.LineSigma;
    auto usable = [&](size_t k) {
        const double c = ion.WL[k] + offset_;
        return ion.Accuracy[k] <= settings_.MaxAccuracy && value[k] > 0 && range_.Contains(c);
    };
    // The usable lines of at least `least` of the strongest, in ascending position: a leading part
    // of the strength order when the line index left one, else all lines inside the data range.
    const auto [from, to] = LinesNear(ion, settings_.SpectrumType, value, range_.Min - offset_, range_.Max - offset_);
    std::vector<size_t> strong;
    // With a strength order, lines are taken strongest first, and the walk ends at the first line
    // below least times the strongest usable value seen so far. A line out of range or unusable
    // above that point is skipped without ending the walk.
    if (const std::vector<uint32_t>* order = StrengthOrderOf(ion, settings_.SpectrumType, value)) {
        for (const uint32_t k : *order) {
            if (p.Scale > 0 && value[k] < least * p.Scale)
                break;
            if (k < from || k >= to || !usable(k))
                continue;
            p.Scale = std::max(p.Scale, static_cast<double>(value[k]));
            strong.push_back(k);
        }
        // The walk collects lines by strength, so they are sorted back into index order, which is
        // ascending wavelength, and their windows come in grid order.
        std::sort(strong.begin(), strong.end());
    } else {
        // Without an order, two passes over the range: the first finds the strongest usable value,
        // the second keeps the lines of at least least of it.
        for (size_t k = from; k < to; ++k)
            if (usable(k))
                p.Scale = std::max(p.Scale, static_cast<double>(value[k]));
        for (size_t k = from; k < to; ++k)
            if (usable(k) && !(value[k] < least * p.Scale))
                strong.push_back(k);
    }
    // With no usable line or a zero width, the profile is empty, and the constructor drops it.
    if (!(p.Scale > 0) || !(sigma > 0))
        return p;

    // The windows of the lines, merged into spans; then every line adds its Gaussian.
    struct Window {
        int First, Last;
        double Centre, Height;
    };
    std::vector<Window> windows;
    windows.reserve(strong.size());
    for (const size_t k : strong) {
        const double c = ion.WL[k] + offset_;
        // Each window spans ±3 sigma around the shifted centre, clipped to the grid. For example,
        // centre 500, sigma 0.1, Min 400 and Step 0.05 give indices 1994..2006.
        const int first = std::max(0, static_cast<int>(std::floor((c - 3 * sigma - grid_.Min) / grid_.Step)));
        const int last = std::min(grid_.Dim - 1, static_cast<int>(std::ceil((c + 3 * sigma - grid_.Min) / grid_.Step)));
        // A line whose window lies wholly off the grid adds nothing.
        if (first <= last)
            windows.push_back({first, last, c, value[k] / p.Scale});
    }
    for (const Window& w : windows)
        p.Spans.push_back({w.First, w.Last});
    p.LayOut();
    for (const Window& w : windows) {
        // The merged span that holds the window is the last one that starts at or before the
        // window's first index.
        auto it = std::upper_bound(p.Spans.begin(), p.Spans.end(), w.First,
                                   [](int x, const GridSpan& s) { return x < s.First; });
        const size_t s = static_cast<size_t>(it - p.Spans.begin()) - 1;
        for (int j = w.First; j <= w.Last; ++j) {
            const double z = (grid_.WaveLength(j) - w.Centre) / sigma;
            p.Values[p.Position(s, j)] += w.Height * std::exp(-0.5 * z * z);
        }
    }
    return p;
}

ExplanationFit::Profile ExplanationFit::Fitted(size_t m) const
{
    Profile f;
    // Only profiles with a positive weight add spans, so a member whose weights are all zero has a
    // fitted profile with no spans.
    for (size_t i : profilesOf_[m])
        if (weights_[i] > 0)
            f.Spans.insert(f.Spans.end(), profiles_[i].Spans.begin(), profiles_[i].Spans.end());
    f.LayOut();
    // In the order of the profiles, as a sum point by point would add them.
    for (size_t i : profilesOf_[m]) {
        if (!(weights_[i] > 0))
            continue;
        const Profile& p = profiles_[i];
        size_t at = 0;
        size_t s = 0;
        for (const GridSpan& span : p.Spans) {
            // Both span lists are ascending, so s only moves forward, and each span of a profile
            // lies inside the merged span it stops at.
            while (f.Spans[s].Last < span.First)
                ++s;
            const size_t base = f.Position(s, span.First);
            for (int j = span.First; j <= span.Last; ++j, ++at)
                f.Values[base + static_cast<size_t>(j - span.First)] += weights_[i] * p.Values[at];
        }
    }
    return f;
}

double ExplanationFit::MemberAt(size_t m, int g) const
{
    // The neighbouring indices are included so that a peak one grid step off its line still reads
    // the top of the line; the ends are clipped to the grid.
    return fitted_[m].MaxOver(std::max(g - 1, 0), std::min(g + 1, grid_.Dim - 1));
}

double ExplanationFit::TotalAt(int g) const
{
    double best = 0;
    for (int j = std::max(g - 1, 0); j <= std::min(g + 1, grid_.Dim - 1); ++j)
        best = std::max(best, total_[static_cast<size_t>(j)]);
    return best;
}

FitAtPeaks ExplanationFit::AtPeaks(const PeakTable& peaks) const
{
    FitAtPeaks at;
    const size_t count = peaks.List.size();
    at.Index.resize(count);
    at.Total.resize(count);
    for (size_t j = 0; j < count; ++j) {
        at.Index[j] = grid_.WaveIndex(peaks.List[j].WL);
        at.Total[j] = TotalAt(at.Index[j]);
    }
    // Along ascending peaks each member's spans are walked once instead of searched per peak.
    const bool ascending = std::is_sorted(at.Index.begin(), at.Index.end());
    at.Members.resize(fitted_.size());
    for (size_t m = 0; m < fitted_.size(); ++m) {
        std::vector<double>& values = at.Members[m];
        values.resize(count);
        // The cursor starts over for each member, because each member has its own spans.
        size_t span = 0;
        for (size_t j = 0; j < count; ++j) {
            const int first = std::max(at.Index[j] - 1, 0);
            const int last = std::min(at.Index[j] + 1, grid_.Dim - 1);
            values[j] = ascending ? fitted_[m].MaxOverRising(first, last, span) : fitted_[m].MaxOver(first, last);
        }
    }
    return at;
}

double ExplanationFit::MemberPart(size_t m) const
{
    // A member index past the end reads 0.
    return m < parts_.size() ? parts_[m] : 0;
}

}  // namespace orvessa
