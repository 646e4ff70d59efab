/*
 * Turns outcomes and graded results into the figures that get printed. Summarise adds up the
 * counts over all spectra, and the rates divide those sums, which makes them micro-averaged.
 * ScoreElements keeps the same counts per symbol. ByConfidence, ByStatus and BySignalToNoise sort
 * results into fixed, labelled rows. Every rate goes through Ratio, so an empty group gives NaN
 * rather than a division by zero.
 */
#include "scores.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace orvessa::idbench {

double Ratio(double n, double d)
{
    return d != 0 ? n / d : std::numeric_limits<double>::quiet_NaN();
}

// For example, 8 true positives, 10 reported and 12 present give 16 / 22 ≈ 0.727.
double Summary::F1() const
{
    // Twice the true positives over reported plus present: the harmonic mean of the two rates.
    return Ratio(2.0 * static_cast<double>(TruePositives), static_cast<double>(Reported + Present));
}

Summary Summarise(const std::vector<Outcome>& outcomes)
{
    Summary s;
    for (const Outcome& o : outcomes) {
        ++s.Spectra;
        s.Present += static_cast<long>(o.Truth.size());
        s.Reported += static_cast<long>(o.Reported.size());
        for (const std::string& e : o.Reported)
            s.TruePositives += o.Truth.contains(e);
        // A spectrum with nothing drawn and nothing reported also counts as an exact set.
        s.ExactSets += o.Truth == o.Reported;
    }
    return s;
}

std::vector<ElementScore> ScoreElements(const std::vector<Outcome>& outcomes)
{
    // The map's order by symbol becomes the final tie-break, because stable_sort keeps that order
    // among equal keys.
    std::map<std::string, ElementScore> bySymbol;
    for (const Outcome& o : outcomes) {
        for (const std::string& e : o.Truth)
            ++bySymbol[e].Present;
        for (const std::string& e : o.Reported) {
            ElementScore& score = bySymbol[e];
            ++score.Reported;
            score.TruePositives += o.Truth.contains(e);
        }
    }
    std::vector<ElementScore> scores;
    for (auto& [symbol, score] : bySymbol) {
        score.Symbol = symbol;
        scores.push_back(score);
    }
    std::stable_sort(scores.begin(), scores.end(), [](const ElementScore& a, const ElementScore& b) {
        if (a.FalsePositives() != b.FalsePositives())
            return a.FalsePositives() > b.FalsePositives();
        return a.Missed() > b.Missed();
    });
    return scores;
}

std::vector<CalibrationRow> ByConfidence(const std::vector<Graded>& graded)
{
    // The lower ends of the bins; the last bin holds a confidence of exactly 1.
    constexpr std::array<double, 6> kFrom = {0, 0.5, 0.8, 0.9, 0.95, 0.99};
    std::vector<CalibrationRow> rows = {{"[0, 0.5)"},    {"[0.5, 0.8)"},   {"[0.8, 0.9)"},
                                        {"[0.9, 0.95)"}, {"[0.95, 0.99)"}, {"[0.99, 1]"}};
    for (const Graded& g : graded) {
        size_t bin = 0;
        // Moves up while the next bin's lower edge is reached. A confidence of 0.93 passes 0.5,
        // 0.8 and 0.9 and stops before 0.95, landing in bin 3, "[0.9, 0.95)". Values below 0 stay
        // in bin 0, and values above 1 land in the last bin.
        while (bin + 1 < kFrom.size() && g.Confidence >= kFrom[bin + 1])
            ++bin;
        CalibrationRow& row = rows[bin];
        ++row.Count;
        row.Present += g.Present;
        row.ConfidenceSum += g.Confidence;
    }
    return rows;
}

std::vector<CalibrationRow> ByStatus(const std::vector<Graded>& graded)
{
    std::vector<CalibrationRow> rows = {{"Detected"}, {"Possible"}, {"Not found"}};
    // A result whose status is none of the three labels is counted in no row.
    for (const Graded& g : graded)
        for (CalibrationRow& row : rows)
            if (row.Label == g.Status) {
                ++row.Count;
                row.Present += g.Present;
                row.ConfidenceSum += g.Confidence;
            }
    return rows;
}

std::vector<CalibrationRow> BySignalToNoise(const std::vector<Drawn>& drawn)
{
    const double edges[] = {0, 3, 10, 30, 100};
    const char* const labels[] = {"[0, 3)", "[3, 10)", "[10, 30)", "[30, 100)", "[100, inf)"};
    std::vector<CalibrationRow> rows;
    for (const char* label : labels)
        rows.push_back({label, 0, 0, 0});
    for (const Drawn& d : drawn) {
        size_t bin = 0;
        // The same upper-edge walk as ByConfidence; an snr of 12 lands in "[10, 30)".
        while (bin + 1 < std::size(edges) && d.Snr >= edges[bin + 1])
            ++bin;
        ++rows[bin].Count;
        rows[bin].Present += d.Reported ? 1 : 0;
    }
    return rows;
}

}  // namespace orvessa::idbench
