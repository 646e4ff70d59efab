#pragma once
// The printed figures of the benchmark.
#include "scores.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace orvessa::idbench {

// The figures of one combination of candidate list and verdict mode.
struct CombinationFigures {
    std::string Title;
    int Failed = 0;  // analyses that gave no report
    Summary Totals;
    std::vector<ElementScore> Elements;
    std::vector<CalibrationRow> Confidence;
    std::vector<CalibrationRow> Statuses;
    std::vector<CalibrationRow> BySnr;  // recall by the signal-to-noise of the strongest line
    std::vector<double> OffsetErrors;   // per analysed spectrum: the offset found less the drawn one, nm
};

// The number with `decimals` decimals; "-" for NaN.
std::string Fixed(double value, int decimals);

// Totals, the first `elementRows` rows of the element table and the calibration tables.
void PrintFigures(std::ostream& out, const CombinationFigures& figures, size_t elementRows);
// One line of totals for each combination.
void PrintOverview(std::ostream& out, const std::vector<CombinationFigures>& all);

}  // namespace orvessa::idbench
