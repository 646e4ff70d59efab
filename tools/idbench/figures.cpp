/*
 * Formats the benchmark's figures as plain-text tables. PrintFigures writes one combination's
 * totals, its per-element table, the calibration tables by confidence and by status, recall by S/N
 * band and, when there are any, the wavelength offset errors. PrintOverview writes one row per
 * combination. All numbers go through Fixed and all tables through PrintTable, which sizes each
 * column from its widest cell.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace orvessa::idbench {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The first column left-aligned, the others right-aligned, two blanks apart.
void PrintTable(std::ostream& out, const Rows& rows)
{
    std::vector<size_t> width;
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            // Rows may differ in length, so the width list grows to the longest row seen.
            width.resize(std::max(width.size(), c + 1));
            width[c] = std::max(width[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line = "  ";
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string pad(width[c] - row[c].size(), ' ');
            // With widths 7 and 5, the row {"Fe", "12"} prints two blanks, "Fe" padded to 7, then
            // two blanks and "12" padded on the left to 5.
            line += c == 0 ? row[c] + pad : "  " + pad + row[c];
        }
        out << line << '\n';
    }
}

void PrintCalibration(std::ostream& out, const std::string& heading, const std::vector<CalibrationRow>& rows)
{
    Rows table = {{heading, "results", "present", "share present", "mean confidence"}};
    for (const CalibrationRow& r : rows)
        table.push_back({r.Label, std::to_string(r.Count), std::to_string(r.Present), Fixed(r.PresentRate(), 3),
                         Fixed(r.MeanConfidence(), 3)});
    PrintTable(out, table);
}

}  // namespace

std::string Fixed(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    char text[64];
    // %.*f takes the decimals from the argument: 0.12345 with 3 gives 0.123.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void PrintFigures(std::ostream& out, const CombinationFigures& f, size_t elementRows)
{
    const Summary& t = f.Totals;
    out << "== " << f.Title << ": " << t.Spectra << " spectra, " << f.Failed << " failed\n"
        << "precision " << Fixed(t.Precision(), 3) << "  recall " << Fixed(t.Recall(), 3) << "  F1 " << Fixed(t.F1(), 3)
        << "  exact sets " << Fixed(t.ExactSetRate(), 3) << "\n"
        << "(" << t.TruePositives << " true positives of " << t.Reported << " detected, " << t.Present
        << " drawn; the ambient gas aside)\n\n";

    Rows table = {{"element", "present", "reported", "true pos", "false pos", "missed", "precision", "recall"}};
    // Only the first elementRows elements are printed, in the order f.Elements already has.
    for (size_t i = 0; i < std::min(elementRows, f.Elements.size()); ++i) {
        const ElementScore& e = f.Elements[i];
        table.push_back({e.Symbol, std::to_string(e.Present), std::to_string(e.Reported),
                         std::to_string(e.TruePositives), std::to_string(e.FalsePositives()),
                         std::to_string(e.Missed()), Fixed(e.Precision(), 3), Fixed(e.Recall(), 3)});
    }
    out << "Elements, most false positives first:\n";
    PrintTable(out, table);
    if (f.Elements.size() > elementRows)
        out << "  (" << f.Elements.size() - elementRows << " more elements not shown)\n";

    out << "\nCalibration of the tested results (not out of range), the ambient gas aside:\n";
    PrintCalibration(out, "confidence", f.Confidence);
    out << '\n';
    PrintCalibration(out, "status", f.Statuses);
    out << "\nRecall by the signal-to-noise of the element's most prominent line:\n";
    Rows snr = {{"S/N", "drawn", "reported", "recall"}};
    for (const CalibrationRow& r : f.BySnr)
        snr.push_back({r.Label, std::to_string(r.Count), std::to_string(r.Present), Fixed(r.PresentRate(), 3)});
    // The rows from [10, 30) on together: the recall of the elements a line of S/N 10 or more shows.
    CalibrationRow clear;
    // Sums the counts and present counts of every row from index 2 to the end, then prints the
    // share for the sum.
    for (size_t i = 2; i < f.BySnr.size(); ++i) {
        clear.Count += f.BySnr[i].Count;
        clear.Present += f.BySnr[i].Present;
    }
    snr.push_back(
        {"[10, inf)", std::to_string(clear.Count), std::to_string(clear.Present), Fixed(clear.PresentRate(), 3)});
    PrintTable(out, snr);
    // Skipped when empty, since the median below indexes the sorted list.
    if (!f.OffsetErrors.empty()) {
        std::vector<double> errors;
        for (const double e : f.OffsetErrors)
            errors.push_back(std::abs(e));
        std::sort(errors.begin(), errors.end());
        const auto within = [&](double limit) {
            // The fraction of absolute errors not above the limit: upper_bound on the sorted list
            // counts them, so 3 of 4 errors within gives 0.750.
            return Fixed(static_cast<double>(std::upper_bound(errors.begin(), errors.end(), limit) - errors.begin()) /
                             static_cast<double>(errors.size()),
                         3);
        };
        // The 1e-9 lets an error equal to the limit, up to floating rounding, count as within it;
        // the median is the element at size / 2, the upper middle of an even count.
        out << "\nWavelength offset found against the one drawn: within 0.02 nm " << within(0.02 + 1e-9)
            << ", within 0.05 nm " << within(0.05 + 1e-9) << ", median error " << Fixed(errors[errors.size() / 2], 3)
            << " nm\n";
    }
    out << '\n';
}

void PrintOverview(std::ostream& out, const std::vector<CombinationFigures>& all)
{
    Rows table = {{"candidates, verdicts", "precision", "recall", "F1", "exact sets", "failed"}};
    for (const CombinationFigures& f : all)
        table.push_back({f.Title, Fixed(f.Totals.Precision(), 3), Fixed(f.Totals.Recall(), 3), Fixed(f.Totals.F1(), 3),
                         Fixed(f.Totals.ExactSetRate(), 3), std::to_string(f.Failed)});
    out << "== Overview\n";
    PrintTable(out, table);
}

}  // namespace orvessa::idbench
