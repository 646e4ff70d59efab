#pragma once
#include "engine/peak_table.h"

namespace orvessa {

class Spectrum;

// Drops the key lines outside the data range (counted in Outside) and marks every other one found
// when a peak lies within its window, or self-reversed (and so found) when it sits in a dip between
// two close strong peaks.
void MatchLines(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum, double lineSigma);

// Whether a line at x sits in a dip between two close strong peaks; height gets the larger flank
// height, or 0.
bool SelfReversed(const PeakTable& peaks, const Spectrum& spectrum, double lineSigma, double x, double& height);

}  // namespace orvessa
