#pragma once
// The analyses of the drawn spectra held against what was drawn.
#include "analyses.h"
#include "corpus.h"
#include "scores.h"

#include <vector>

namespace orvessa::idbench {

// An element counts as reported when it is "Detected" or a "Trace" (present, if weak).
bool IsReported(const ElementOutcome& result);
// Whether the report tested the element at all: a result out of range did not.
bool IsTested(const ElementOutcome& result);

// Each spectrum's drawn and detected elements, the ambient gas aside; a failed analysis reports
// nothing. `analyses` is one combination's, in the order of `spectra`.
std::vector<Outcome> Outcomes(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses);
// Every tested result, the ambient gas aside.
// Every drawn element but the ambient gas, with its signal-to-noise and whether it was reported.
std::vector<Drawn> DrawnResults(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses);
std::vector<Graded> GradedResults(const std::vector<DrawnSpectrum>& spectra, const std::vector<FileAnalysis>& analyses);

}  // namespace orvessa::idbench
