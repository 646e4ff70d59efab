#pragma once
// The verified verdicts, over the literal ones of the significance stage: a found line counts for
// an element only as far as the joint fit of all candidates puts its peak down to it, the chance of
// every element is corrected for the number of elements tested, an element whose strongest lines
// are missing while weaker ones show is not detected, and the elements of the ambient gas are
// reported as such.
#include "analysis/peak_table.h"
#include "config/settings.h"

namespace orvessa {

class Spectrum;

// The confidence of Detected and of Possible.
inline constexpr double kDetected = 0.7;
inline constexpr double kPossible = 0.3;
// The false-discovery level beyond which an element counts as not significant among those tested.
inline constexpr double kPossibleLevel = 0.2;

// Replaces the status, confidence, found and expected lines, best set and notes of every scored
// result by the verified ones, and the wavelength offset by one found from the elements that
// show (the literal one is found from all key lines together).
void Verify(ResultList& results, const PeakTable& peaks, const Vector& signal, double& offset, const Spectrum& spectrum,
            const Settings& settings);

}  // namespace orvessa
