#pragma once
// The one entry of the identification: the literal stages, the verified phases between the
// literal verdicts and the explanation of the peaks when the settings ask for verified verdicts.
#include "engine/engine_parameters.h"
#include "engine/identification.h"
#include "verified/pattern_memo.h"

namespace orvessa {

// Which elements the spectrum holds, against the enabled elements of the table (or the black-mass
// set): ScoreCandidates, then Verify in the verified mode, then ExplainPeaks. Raises nothing:
// unsuitable input gives no results. `memo`, when given, keeps the ions' line patterns for the next
// spectrum analysed against the same lines (the points of a map).
Identification RunIdentification(const Spectrum& spectrum, const ElementTable& elements, const Settings& settings,
                                 bool blackMass, const EngineParameters& parameters = {}, PatternMemo* memo = nullptr);

}  // namespace orvessa
