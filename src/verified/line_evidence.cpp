#include "verified/line_evidence.h"

#include "config/settings.h"
#include "elements/element.h"
#include "engine/ion_lines.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// The value of the ion's line nearest to wl (a key line of the table may differ from the line
// list in the last digit).
double LineValue(const Ion& ion, const FloatVector& value, double wl)
{
    // The lines are in ascending wavelength: the nearest is next to the first one not below wl.
    const size_t count = LineCount(ion, value);
    const auto first = ion.WL.begin();
    const size_t at =
        static_cast<size_t>(std::lower_bound(first, first + static_cast<std::ptrdiff_t>(count), wl) - first);
    double best = 0;
    double distance = 0.05;
    for (size_t k = at > 0 ? at - 1 : 0; k < std::min(count, at + 1); ++k)
        if (std::abs(ion.WL[k] - wl) < distance) {
            distance = std::abs(ion.WL[k] - wl);
            best = value[k];
        }
    return best;
}

}  // namespace

SharedLines CountOwnLines(const ElementResult& r, size_t member, const ExplanationFit& fit, const FitAtPeaks& atPeaks,
                          const std::vector<const ElementResult*>& members, const PeakTable& peaks, double offset,
                          const WavelengthGrid& grid, double ownPart)
{
    SharedLines s;
    s.Counted.assign(r.Lines.size(), false);
    for (size_t i = 0; i < r.Lines.size(); ++i) {
        const LineMatch& line = r.Lines[i];
        if (!line.Found)
            continue;
        // On its nearest peak, the line reads the fit there; a self-reversed one where it is.
        const double c = line.WL + offset;
        const int nearest = peaks.Nearest(c);
        const bool onPeak = nearest >= 0 && !line.Reversed;
        const size_t j = onPeak ? static_cast<size_t>(nearest) : 0;
        const int g = onPeak ? atPeaks.Index[j] : grid.WaveIndex(c);
        auto memberAt = [&](size_t m) { return onPeak ? atPeaks.Members[m][j] : fit.MemberAt(m, g); };
        const double total = onPeak ? atPeaks.Total[j] : fit.TotalAt(g);
        const double own = memberAt(member);
        if (total > 0 && own >= ownPart * total) {
            s.Counted[i] = true;
            continue;
        }
        // The member that takes the most of the peak.
        size_t taker = member;
        double most = own;
        for (size_t m = 0; m < members.size(); ++m) {
            const double v = m == member ? 0 : memberAt(m);
            if (v > most) {
                most = v;
                taker = m;
            }
        }
        if (taker != member) {
            const std::string& symbol = members[taker]->Analyte->Symbol();
            if (std::find(s.TakenBy.begin(), s.TakenBy.end(), symbol) == s.TakenBy.end())
                s.TakenBy.push_back(symbol);
        }
    }
    return s;
}

std::vector<double> KeyLineValues(const ElementResult& r, const Settings& settings)
{
    std::vector<double> values(r.Lines.size(), 0.0);
    for (size_t i = 0; i < r.Lines.size(); ++i)
        if (const Ion* ion = r.Lines[i].Emitter)
            values[i] = LineValue(*ion, ion->Value(settings.SpectrumType), r.Lines[i].WL);
    return values;
}

StrongLines KeepStrongestFirst(const ElementResult& r, const std::vector<double>& values, std::vector<bool>& counted)
{
    StrongLines result;
    for (const Ion* ion : r.Ions) {
        // The ion's key lines with their values, strongest first.
        std::vector<std::pair<double, size_t>> ranked;
        for (size_t i = 0; i < r.Lines.size(); ++i)
            if (r.Lines[i].Emitter == ion)
                ranked.push_back({values[i], i});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // The longest run from the strongest in which at least half of the lines are the element's
        // own: a strong line that another element takes is no more evidence than a missing one.
        size_t run = 0;
        int shown = 0;
        for (size_t k = 0; k < ranked.size(); ++k) {
            shown += counted[ranked[k].second];
            if (2 * shown >= static_cast<int>(k + 1))
                run = k + 1;
        }
        bool dropped = false;
        for (size_t k = run; k < ranked.size(); ++k)
            if (counted[ranked[k].second]) {
                counted[ranked[k].second] = false;
                dropped = true;
            }
        if (dropped && result.MissingIon == nullptr)
            for (const auto& [v, i] : ranked)
                if (!r.Lines[i].Found) {
                    result.MissingIon = ion;
                    result.MissingWL = r.Lines[i].WL;
                    break;
                }
    }
    return result;
}

double StrongOrder(const ElementResult& r, const std::vector<double>& values, const std::vector<bool>& counted)
{
    double best = 0;
    bool any = false;
    for (const Ion* ion : r.Ions) {
        std::vector<std::pair<double, double>> lines;  // value, counted height
        for (size_t i = 0; i < r.Lines.size(); ++i)
            if (r.Lines[i].Emitter == ion)
                lines.push_back({values[i], counted[i] ? r.Lines[i].Height : 0.0});
        if (lines.size() < 4)
            continue;
        int agree = 0;
        int disagree = 0;
        for (size_t a = 0; a < lines.size(); ++a)
            for (size_t b = a + 1; b < lines.size(); ++b) {
                const double s = (lines[a].first - lines[b].first) * (lines[a].second - lines[b].second);
                agree += s > 0;
                disagree += s < 0;
            }
        const double tau = agree + disagree > 0 ? static_cast<double>(agree - disagree) / (agree + disagree) : 0.0;
        best = any ? std::max(best, tau) : tau;
        any = true;
    }
    return best;
}

}  // namespace orvessa
