#pragma once
#include "engine/engine_parameters.h"
#include "engine/peak_table.h"

#include <vector>

namespace orvessa {

class Spectrum;

// The part of lo .. hi (within the data range) covered by the matching windows of the peaks at
// least minInt high, overlapping windows counted once: the chance that a random line lands on such
// a peak. 1 where nothing is left to test, 0 without peaks.
// `only`, when given, leaves out the peaks it does not mark.
double CoveredFraction(const PeakTable& peaks, double lo, double hi, double minInt,
                       const std::vector<bool>* only = nullptr);

// The most significant line set of a result (each tested ion, and all of them together) when the
// lines marked in `found` are the found ones: its chance to be found at random against the peaks
// nearby, and the number of sets tried. Chance is 1 and Tests 0 when no set can be tested.
struct LineSetTest {
    const Ion* BestIon = nullptr;  // nullptr for the combined set
    int Found = 0;
    int Expected = 0;
    double Chance = 1;
    int Tests = 0;
};
// Per key line of the result: whether it was found.
std::vector<bool> FoundLines(const ElementResult& r);

// `only`, when given, marks the peaks a line may be found on at random (CoveredFraction), and a
// found line then competes with all of them, not only with those at least as high as its own.
LineSetTest TestLineSets(const ElementResult& r, const PeakTable& peaks, double offset, const std::vector<bool>& found,
                         const std::vector<bool>* only = nullptr);

// Matches the result's key lines and scores them: the chance of the line sets (each tested ion, and
// all of them together) to be found by chance against the peaks nearby, the best set's confidence
// corrected for the number of sets tried, the status and the notes.
void Score(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum, double lineSigma,
           const LiteralParameters& parameters);

// Detected needs the detected confidence (95 %) and two found lines where the set has two, Possible
// the possible one (80 %); an element without a testable line is out of range.
ElementStatus Verdict(double confidence, int found, int expected, bool tested, const LiteralParameters& parameters);

// Status descending, then share, then confidence (values within 1e-12 relative count as equal);
// equal results keep their order.
void SortResults(ResultList& results);

}  // namespace orvessa
