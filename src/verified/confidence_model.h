#pragma once
#include "engine/results.h"

namespace orvessa {

// The probability that an element is present, from the evidence of its verified verdict: a logistic
// model of the corrected chance (as -log10), the part of the key lines that count, how well their
// heights follow the line strengths and the number of elements tested (as log10), fitted on the
// seeded spectra of known composition of orvessa-idbench (--fit prints the fit), so that of the
// elements it gives a confidence c, about a part c is present there.
double ConfidenceOf(const Evidence& evidence);

}  // namespace orvessa
