#pragma once
#include "engine/peak_table.h"

#include <optional>
#include <vector>

namespace orvessa {

// The wavelength offset of the spectrum, from the key lines of all results: of the trial offsets
// -0.5, -0.49, ..., 0.5 nm the one under which the lines sit best on their nearest peaks (a
// Gaussian of the line width each); the zero offset stands unless beaten, an offset beyond half a
// line width only when it improves the agreement by at least 15 %.
double EstimateOffset(const ResultList& results, const PeakTable& peaks, double lineSigma);

// The wavelength offset under which the elements that are there sit on their peaks: of the trial
// offsets -0.5, -0.49, ..., 0.5 nm the one that maximises the sum over the results of the square
// of how much better the result's key lines sit on their nearest peaks than they usually do over all
// trials (the median). An absent element sits about as well everywhere and adds next to nothing,
// so many candidates do not drown the true offset as they drown a sum over all lines. The zero
// offset stands unless beaten, an offset beyond half a line width only by at least 15 %.
// With `bySignal`, each line counts by the height of the peak it sits on against the strongest
// peak's, so that the lines that explain the most signal decide; else every line alike.
double EstimateOffsetByElements(const ResultList& results, const PeakTable& peaks, double lineSigma, bool bySignal);

// The offset of the lines within `part` of the data range alone (one spectrometer of a pair), when
// the peaks there make it clear: the same by the signal and by the number of lines, away from the
// search's edge, and, when a `reference` offset is given (another part's), the lines sitting far
// better under it than under the reference. None when not.
std::optional<double> EstimatePartOffset(const ResultList& results, const PeakTable& peaks, const DataRange& part,
                                         double lineSigma, std::optional<double> reference = std::nullopt);

// How well the lines shifted by x sit on their nearest peaks.
double OffsetScore(const std::vector<double>& lines, const PeakTable& peaks, double lineSigma, double x);

}  // namespace orvessa
