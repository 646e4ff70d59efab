#pragma once
#include "analysis/peak_table.h"

namespace orvessa {

class Spectrum;

// The part of lo .. hi (within the data range) covered by the matching windows of the peaks at
// least minInt high, overlapping windows counted once: the chance that a random line lands on such
// a peak. 1 where nothing is left to test, 0 without peaks.
double CoveredFraction(const PeakTable& peaks, double lo, double hi, double minInt);

// Matches the result's key lines and scores them: the chance of the line sets (each tested ion, and
// all of them together) to be found by chance against the peaks nearby, the best set's confidence
// corrected for the number of sets tried, the status and the notes.
void Score(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum, double lineSigma);

// Detected needs 95 % and two found lines where the set has two, Possible 80 %; an element without
// a testable line is out of range.
ElementStatus Verdict(double confidence, int found, int expected, bool tested);

// Status descending, then share, then confidence (values within 1e-12 relative count as equal);
// equal results keep their order.
void SortResults(ResultList& results);

}  // namespace orvessa
