#include "analysis/element_analysis.h"

#include "analysis/ion_lines.h"
#include "analysis/key_line_table.h"
#include "core/options.h"

#include <cmath>

void TElementAnalysis::CollectLines(TElementResult& r) const
{
    r.Lines.clear();
    const std::string& symbol = r.Element->Symbol();
    for (const TKeyLineRow& row : KeyLineTable) {
        if (symbol != row.Symbol)
            continue;
        for (TIon* ion : r.Ions)
            if (ion->Number == row.Stage)
                r.Lines.push_back(TLineMatch{ion, row.WL, false, false, 0});
    }
    if (!r.Lines.empty())
        return;

    // No reference lines known: the up to 5 strongest usable lines of each ion inside the data
    // range, keeping apart lines that one peak could not tell apart.
    const double maxAccuracy = Options.MaxAccuracy;
    std::vector<size_t> usable;
    for (TIon* ion : r.Ions) {
        const TSpectrum& value = ion->Value();
        const size_t count = LineCount(*ion, value);
        usable.clear();
        for (size_t k = 0; k < count; ++k)
            if (ion->accuracy[k] <= maxAccuracy && InRange(ion->WL[k]))
                usable.push_back(k);
        const size_t first = r.Lines.size();
        for (int round = 0; round < 5; ++round) {
            bool any = false;
            size_t best = 0;
            for (size_t k : usable) {
                const double wl = ion->WL[k];
                bool near = false;
                for (size_t l = first; l < r.Lines.size() && !near; ++l)
                    near = std::abs(r.Lines[l].WL - wl) <= Tolerance;
                if (near)
                    continue;
                if (!any || value[k] > value[best]) {
                    best = k;
                    any = true;
                }
            }
            if (!any || !(value[best] > 0))
                break;
            r.Lines.push_back(TLineMatch{ion, static_cast<double>(ion->WL[best]), false, false, 0});
        }
    }
}

double TElementAnalysis::OffsetScore(const std::vector<double>& lines, double x) const
{
    // How well the lines shifted by x sit on their nearest peaks: a Gaussian of the line width each.
    const double sigma = Options.LineSigma;
    double score = 0;
    for (double w : lines) {
        const double p = Peaks[static_cast<size_t>(NearestPeak(w + x))].WL;
        const double z = (p - w - x) / sigma;
        score += std::exp(-0.5 * z * z);
    }
    return score;
}

void TElementAnalysis::EstimateOffset()
{
    Offset = 0;
    std::vector<double> lines;
    for (const auto& r : Results)
        for (const TLineMatch& line : r->Lines)
            if (InRange(line.WL - 0.5) && InRange(line.WL + 0.5))
                lines.push_back(line.WL);
    if (lines.empty() || Peaks.empty())
        return;

    // Trial offsets from -0.5 to 0.5 nm; a trial replaces the best one only when strictly better,
    // so the zero offset stands unless beaten and the most negative of equal trials wins.
    const double base = OffsetScore(lines, 0);
    double best = base;
    for (int k = -50; k <= 50; ++k) {
        const double s = OffsetScore(lines, k * 0.01);
        if (s > best) {
            best = s;
            Offset = k * 0.01;
        }
    }
    // An offset beyond half a line width must improve the agreement by at least 15 %.
    if (std::abs(Offset) > Options.LineSigma / 2 && best < 1.15 * base)
        Offset = 0;
}
