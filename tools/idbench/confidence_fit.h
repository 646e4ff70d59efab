#pragma once
// Fits the confidence model of the verified verdicts anew on the benchmark's results: a logistic
// regression of whether an element is present on the evidence its result reports.
#include "analyses.h"
#include "corpus.h"

#include <iosfwd>
#include <vector>

namespace orvessa::idbench {

// The coefficients, in the order the model adds them up.
struct ConfidenceModel {
    double Intercept = 0;
    double PerDecadeOfChance = 0;  // -log10 of the adjusted chance
    double PerCountedShare = 0;
    double PerStrongOrder = 0;
    double PerDecadeOfTested = 0;  // log10 of the elements tested
    size_t Results = 0;            // the results it was fitted on
};

// Every tested result of the verified verdicts (both candidate lists), the air's elements aside.
ConfidenceModel FitConfidence(const std::vector<DrawnSpectrum>& spectra,
                              const std::vector<std::vector<FileAnalysis>>& analyses);

// The model as the constants of the program's confidence model.
void PrintConfidenceModel(std::ostream& out, const ConfidenceModel& model, uint64_t seed);

}  // namespace orvessa::idbench
