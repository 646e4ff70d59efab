#pragma once
// The verified verdicts, over the literal ones of the significance stage: a found line counts for
// an element only as far as the joint fit of all candidates puts its peak down to it, the chance of
// every element is corrected for the number of elements tested, an element whose strongest lines
// are missing while weaker ones show is not detected, and the elements of the ambient gas are
// reported as such. The phases, in order, are in verification_phases.h.
#include "config/settings.h"
#include "engine/engine_parameters.h"
#include "engine/identification.h"
#include "engine/peak_table.h"

namespace orvessa {

class PatternMemo;
class Spectrum;

// Replaces the status, confidence, found and expected lines, best set and notes of every scored
// result by the verified ones, and the wavelength offset by one found from the elements that
// show (the literal one is found from all key lines together). An offset found near the search
// limit is not used: it goes to `doubtful`, and the offset is none. A known offset stays. `memo`, when given, keeps
// what the next spectrum on the same lines can use again.
void Verify(ResultList& results, const PeakTable& peaks, const Vector& signal, double& offset, double& doubtful,
            const Spectrum& spectrum, const Settings& settings, const VerifiedParameters& parameters,
            PatternMemo* memo = nullptr, bool offsetKnown = false);

// The detected elements whose lines carry less than `share` of the peak signal become traces, with
// a note that says so; the results are sorted again.
void MarkTraces(Identification& identification, double share);

}  // namespace orvessa
