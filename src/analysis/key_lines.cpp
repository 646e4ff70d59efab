#include "analysis/element_analysis.h"

#include "analysis/ion_lines.h"
#include "analysis/key_line_table.h"
#include "config/settings.h"

#include <algorithm>
#include <cmath>

void ElementAnalysis::CollectLines(ElementResult& r) const
{
    r.Lines.clear();
    const std::string& symbol = r.Analyte->Symbol();
    for (const KeyLineRow& row : KeyLineTable) {
        if (symbol != row.Symbol)
            continue;
        for (Ion* ion : r.Ions)
            if (ion->Number == row.Stage)
                r.Lines.push_back(LineMatch{ion, row.WL, false, false, 0});
    }
    if (!r.Lines.empty())
        return;

    // No reference lines known: the up to 5 strongest usable lines of each ion inside the data
    // range, keeping apart lines that one peak could not tell apart. Each round takes the
    // strongest candidate (the lowest index among equals) and drops the candidates within the
    // tolerance of it, so later rounds scan only what is left.
    const double maxAccuracy = settings_.MaxAccuracy;
    std::vector<size_t> usable;
    for (Ion* ion : r.Ions) {
        const FloatVector& value = ion->Value(settings_.SpectrumType);
        const size_t count = LineCount(*ion, value);
        usable.clear();
        for (size_t k = 0; k < count; ++k)
            if (ion->Accuracy[k] <= maxAccuracy && InRange(ion->WL[k]))
                usable.push_back(k);
        bool chosen = false;
        double last = 0;  // wavelength of the line chosen last
        for (int round = 0; round < 5; ++round) {
            bool any = false;
            size_t best = 0;
            size_t kept = 0;
            for (size_t k : usable) {
                if (chosen && std::abs(last - ion->WL[k]) <= Tolerance)
                    continue;
                usable[kept++] = k;
                if (!any || value[k] > value[best]) {
                    best = k;
                    any = true;
                }
            }
            usable.resize(kept);
            if (!any || !(value[best] > 0))
                break;
            last = ion->WL[best];
            chosen = true;
            r.Lines.push_back(LineMatch{ion, last, false, false, 0});
        }
    }
}

double ElementAnalysis::OffsetScore(const std::vector<double>& lines, double x) const
{
    // How well the lines shifted by x sit on their nearest peaks: a Gaussian of the line width each.
    const double sigma = settings_.LineSigma;
    double score = 0;
    for (double w : lines) {
        const double p = Peaks[static_cast<size_t>(NearestPeak(w + x))].WL;
        const double z = (p - w - x) / sigma;
        score += std::exp(-0.5 * z * z);
    }
    return score;
}

void ElementAnalysis::EstimateOffset()
{
    Offset = 0;
    std::vector<double> lines;
    for (const auto& r : Results)
        for (const LineMatch& line : r->Lines)
            if (InRange(line.WL - 0.5) && InRange(line.WL + 0.5))
                lines.push_back(line.WL);
    if (lines.empty() || Peaks.empty())
        return;

    // Trial offsets from -0.5 to 0.5 nm; a trial replaces the best one only when strictly better,
    // so the zero offset stands unless beaten and the most negative of equal trials wins.
    const std::vector<double> score = TrialScores(lines);
    const double base = score[kTrials / 2];  // the trial 0 x 0.01 is the zero offset
    double best = base;
    for (int k = -kTrials / 2; k <= kTrials / 2; ++k) {
        const double s = score[static_cast<size_t>(k + kTrials / 2)];
        if (s > best) {
            best = s;
            Offset = k * 0.01;
        }
    }
    // An offset beyond half a line width must improve the agreement by at least 15 %.
    if (std::abs(Offset) > settings_.LineSigma / 2 && best < 1.15 * base)
        Offset = 0;
}

std::vector<double> ElementAnalysis::TrialScores(const std::vector<double>& lines) const
{
    // OffsetScore of every trial offset at once: each line walks up the peaks while its trials
    // rise, instead of a binary search per trial. The sums still run over the lines in order, so
    // every score is the one OffsetScore gives. The walk needs ascending peaks, which the peak
    // list has; anything else takes the search.
    const bool ascending = std::is_sorted(Peaks.begin(), Peaks.end(),
                                          [](const AnalysisPeak& a, const AnalysisPeak& b) { return a.WL < b.WL; });
    std::vector<double> score(kTrials, 0.0);
    if (!ascending) {
        for (int k = -kTrials / 2; k <= kTrials / 2; ++k)
            score[static_cast<size_t>(k + kTrials / 2)] = OffsetScore(lines, k * 0.01);
        return score;
    }
    const double sigma = settings_.LineSigma;
    const size_t last = Peaks.size() - 1;
    for (double w : lines) {
        size_t lo = static_cast<size_t>(NearestPeak(w + (-kTrials / 2) * 0.01));
        lo = lo > 0 ? lo - 1 : 0;  // back to the first peak not below the lowest trial
        for (int k = -kTrials / 2; k <= kTrials / 2; ++k) {
            const double x = k * 0.01;
            const double t = w + x;
            while (lo < last && t > Peaks[lo].WL)
                ++lo;
            size_t i = lo;
            if (lo >= 1 && std::abs(t - Peaks[lo].WL) > std::abs(t - Peaks[lo - 1].WL))
                i = lo - 1;
            const double z = (Peaks[i].WL - w - x) / sigma;
            const double e = 0.5 * z * z;
            // Terms that cannot change the sum are left out: beyond e = 750 the exponential is 0,
            // beyond e = 40 it is below 4.3e-18, less than half a unit in the last place of any
            // sum of 1 or more.
            double& s = score[static_cast<size_t>(k + kTrials / 2)];
            if (e <= 750 && (e <= 40 || s < 1))
                s += std::exp(-e);
        }
    }
    return score;
}
