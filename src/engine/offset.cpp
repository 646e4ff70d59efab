#include "engine/offset.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

constexpr int kTrials = 101;  // trial offsets -0.5, -0.49, ..., 0.5 nm
constexpr int kHalf = kTrials / 2;

// Moves lo up to the first peak not below t (or the last peak) and gives the peak nearest to t,
// the lower one between two at the same distance.
size_t NearestFrom(const std::vector<AnalysisPeak>& list, double t, size_t& lo)
{
    const size_t last = list.size() - 1;
    while (lo < last && t > list[lo].WL)
        ++lo;
    if (lo >= 1 && std::abs(t - list[lo].WL) > std::abs(t - list[lo - 1].WL))
        return lo - 1;
    return lo;
}

// Calls nearest(k, i) for every trial k = -kHalf .. kHalf with the index i of the peak nearest to
// w + k x 0.01 (the lower one between two at the same distance). The trials rise, so the line walks
// up the peaks instead of searching for each; the peaks must be ascending and not empty.
template <class Nearest>
void WalkTrials(double w, const PeakTable& peaks, Nearest nearest)
{
    size_t lo = static_cast<size_t>(peaks.Nearest(w - kHalf * 0.01));
    lo = lo > 0 ? lo - 1 : 0;  // back to the first peak not below the lowest trial
    for (int k = -kHalf; k <= kHalf; ++k)
        nearest(k, NearestFrom(peaks.List, w + k * 0.01, lo));
}

// Calls nearest(k, i) as WalkTrials does, but only for the trials that may have a peak within
// `reach` (and a trial to spare on either side); the others are skipped. The peaks must be
// ascending.
template <class Nearest>
void WalkTrialsNearPeaks(double w, const PeakTable& peaks, double reach, Nearest nearest)
{
    const std::vector<AnalysisPeak>& list = peaks.List;
    constexpr double kStep = 0.01;
    const double lowest = w - kHalf * kStep - reach - kStep;
    const double highest = w + kHalf * kStep + reach + kStep;
    const auto below =
        std::lower_bound(list.begin(), list.end(), lowest, [](const AnalysisPeak& p, double x) { return p.WL < x; });
    size_t q = static_cast<size_t>(below - list.begin());
    size_t lo = q > 0 ? q - 1 : 0;  // the walk's start: not above the first peak not below any trial
    int next = -kHalf;              // the lowest trial not yet visited
    for (; q < list.size() && list[q].WL <= highest && next <= kHalf; ++q) {
        const int from = std::max(next, static_cast<int>(std::floor((list[q].WL - reach - w) / kStep)) - 1);
        const int to = std::min(kHalf, static_cast<int>(std::ceil((list[q].WL + reach - w) / kStep)) + 1);
        for (int k = from; k <= to; ++k)
            nearest(k, NearestFrom(list, w + k * kStep, lo));
        next = std::max(next, to + 1);
    }
}

// An offset beyond half a line width must improve the agreement on the zero offset by 15 %.
double KeepClearOffset(double offset, double best, double base, double lineSigma)
{
    return std::abs(offset) > lineSigma / 2 && best < 1.15 * base ? 0 : offset;
}

std::vector<double> TrialScores(const std::vector<double>& lines, const PeakTable& peaks, double lineSigma)
{
    const std::vector<AnalysisPeak>& list = peaks.List;
    // OffsetScore of every trial offset at once: each line walks up the peaks while its trials
    // rise, instead of a binary search per trial. The sums still run over the lines in order, so
    // every score is the one OffsetScore gives. The walk needs ascending peaks, which the peak
    // list has; anything else takes the search.
    const bool ascending = peaks.Ascending();
    std::vector<double> score(kTrials, 0.0);
    if (!ascending) {
        for (int k = -kHalf; k <= kHalf; ++k)
            score[static_cast<size_t>(k + kHalf)] = OffsetScore(lines, peaks, lineSigma, k * 0.01);
        return score;
    }
    const double sigma = lineSigma;
    for (double w : lines)
        WalkTrials(w, peaks, [&](int k, size_t i) {
            const double x = k * 0.01;
            const double z = (list[i].WL - w - x) / sigma;
            const double e = 0.5 * z * z;
            // Terms that cannot change the sum are left out: beyond e = 750 the exponential is 0,
            // beyond e = 40 it is below 4.3e-18, less than half a unit in the last place of any
            // sum of 1 or more.
            double& s = score[static_cast<size_t>(k + kHalf)];
            if (e <= 750 && (e <= 40 || s < 1))
                s += std::exp(-e);
        });
    return score;
}

}  // namespace

double OffsetScore(const std::vector<double>& lines, const PeakTable& peaks, double lineSigma, double x)
{
    // How well the lines shifted by x sit on their nearest peaks: a Gaussian of the line width each.
    const double sigma = lineSigma;
    double score = 0;
    for (double w : lines) {
        const double p = peaks.List[static_cast<size_t>(peaks.Nearest(w + x))].WL;
        const double z = (p - w - x) / sigma;
        score += std::exp(-0.5 * z * z);
    }
    return score;
}

namespace {

// The score of every trial offset of EstimateOffsetByElements; empty when there is nothing to score.
// With `shownOnly`, only the elements detected (or traces) count.
std::vector<double> ElementTrialScores(const ResultList& results, const PeakTable& peaks, double lineSigma,
                                       bool bySignal, bool shownOnly = false)
{
    const std::vector<AnalysisPeak>& list = peaks.List;
    if (list.empty() || !(lineSigma > 0))
        return {};
    // A line counts by the signal of the peak it sits on, against the strongest peak's: the offset
    // is the one under which the lines that explain the most signal sit on their peaks, and the
    // chance coincidences of many weak lines with weak peaks do not outvote them.
    double strongest = 0;
    for (const AnalysisPeak& p : list)
        strongest = std::max(strongest, p.Int);
    const auto weight = [strongest, bySignal](const AnalysisPeak& p) {
        return bySignal && strongest > 0 ? std::max(0.0, p.Int) / strongest : 1.0;
    };
    const bool ascending = peaks.Ascending();
    std::vector<double> score(kTrials, 0.0);
    std::vector<double> fit(kTrials);
    std::vector<double> sorted(kTrials);
    for (const auto& r : results) {
        if (shownOnly && r->Status < ElementStatus::Trace)
            continue;
        // How well the element's key lines sit on their nearest peaks under each trial: a line
        // counts fully on a peak and not at all two line widths away.
        std::fill(fit.begin(), fit.end(), 0.0);
        int lines = 0;
        for (const LineMatch& line : r->Lines) {
            const double w = line.WL;
            if (!(peaks.Range.Contains(w - 0.5) && peaks.Range.Contains(w + 0.5)))
                continue;
            ++lines;
            const auto add = [&](int k, size_t i) {
                const double d = std::abs(w + k * 0.01 - list[i].WL);
                fit[static_cast<size_t>(k + kHalf)] += std::max(0.0, 1 - d / (2 * lineSigma)) * weight(list[i]);
            };
            // A trial adds nothing when its nearest peak is two line widths away or more.
            if (ascending)
                WalkTrialsNearPeaks(w, peaks, 2 * lineSigma, add);
            else
                WalkTrials(w, peaks, add);
        }
        if (lines < 2)
            continue;
        // Above its usual fit over all trials: an absent element sits about as well everywhere.
        sorted = fit;
        std::nth_element(sorted.begin(), sorted.begin() + kHalf, sorted.end());
        const double usual = sorted[kHalf];
        for (int k = 0; k < kTrials; ++k) {
            const double beyond = fit[static_cast<size_t>(k)] - usual;
            if (beyond > 0)
                score[static_cast<size_t>(k)] += beyond * beyond;
        }
    }
    return score;
}

// The offset of the best of the element scores, kept clear of the zero offset.
double BestTrial(const std::vector<double>& score, double lineSigma)
{
    const double base = score[kHalf];
    double best = base;
    double offset = 0;
    // The trial nearest to zero wins among equal scores.
    for (int d = 1; d <= kHalf; ++d)
        for (int k : {-d, d}) {
            const double s = score[static_cast<size_t>(k + kHalf)];
            if (s > best) {
                best = s;
                offset = k * 0.01;
            }
        }
    return KeepClearOffset(offset, best, base, lineSigma);
}

}  // namespace

double EstimateOffsetByElements(const ResultList& results, const PeakTable& peaks, double lineSigma, bool bySignal)
{
    const std::vector<double> score = ElementTrialScores(results, peaks, lineSigma, bySignal);
    return score.empty() ? 0 : BestTrial(score, lineSigma);
}

double EstimateOffset(const ResultList& results, const PeakTable& peaks, double lineSigma)
{
    double offset = 0;
    std::vector<double> lines;
    for (const auto& r : results)
        for (const LineMatch& line : r->Lines)
            if (peaks.Range.Contains(line.WL - 0.5) && peaks.Range.Contains(line.WL + 0.5))
                lines.push_back(line.WL);
    if (lines.empty() || peaks.List.empty())
        return offset;

    // Trial offsets from -0.5 to 0.5 nm; a trial replaces the best one only when strictly better,
    // so the zero offset stands unless beaten and the most negative of equal trials wins.
    const std::vector<double> score = TrialScores(lines, peaks, lineSigma);
    const double base = score[kHalf];  // the trial 0 x 0.01 is the zero offset
    double best = base;
    for (int k = -kHalf; k <= kHalf; ++k) {
        const double s = score[static_cast<size_t>(k + kHalf)];
        if (s > best) {
            best = s;
            offset = k * 0.01;
        }
    }
    return KeepClearOffset(offset, best, base, lineSigma);
}

std::optional<double> EstimatePartOffset(const ResultList& results, const PeakTable& peaks, const DataRange& part,
                                         double lineSigma, std::optional<double> reference)
{
    // Too few peaks to tell an offset from the coincidences of a few lines.
    constexpr size_t kLeastPeaks = 20;
    // An offset this far out is doubtful (the search reaches 0.5 nm).
    constexpr double kDoubtful = 0.4;
    // The two ways of counting may differ by a step of the search.
    constexpr double kAgreement = 0.015;
    // How much better the part's lines must sit under its own offset than under the reference.
    constexpr double kClearlyBetter = 1.5;
    PeakTable within;
    within.Range = {std::max(part.Min, peaks.Range.Min), std::min(part.Max, peaks.Range.Max)};
    within.Tolerance = peaks.Tolerance;
    for (const AnalysisPeak& p : peaks.List)
        if (within.Range.Contains(p.WL)) {
            within.List.push_back(p);
            within.MaxPeak = std::max(within.MaxPeak, p.Int);
        }
    if (within.List.size() < kLeastPeaks)
        return std::nullopt;
    within.IndexWavelengths();
    // The best trial itself: a part is not drawn towards the zero offset, only away from the reference.
    const auto best = [](const std::vector<double>& score) {
        if (score.empty())
            return 0.0;
        const auto top = std::max_element(score.begin(), score.end());
        return static_cast<double>(static_cast<int>(top - score.begin()) - kHalf) * 0.01;
    };
    const std::vector<double> score = ElementTrialScores(results, within, lineSigma, true, true);
    const double bySignal = best(score);
    const double byLines = best(ElementTrialScores(results, within, lineSigma, false, true));
    if (std::abs(bySignal - byLines) > kAgreement || std::abs(bySignal) >= kDoubtful)
        return std::nullopt;
    if (!reference || score.empty())
        return bySignal;
    // Its lines must sit clearly better under it than under the reference.
    const auto trial = [&](double offset) {
        return score[static_cast<size_t>(std::clamp(static_cast<int>(std::lround(offset / 0.01)), -kHalf, kHalf) +
                                         kHalf)];
    };
    if (!(trial(bySignal) >= kClearlyBetter * trial(*reference)))
        return std::nullopt;
    return bySignal;
}

}  // namespace orvessa
