#include "verified/run_identification.h"

#include "config/settings.h"
#include "verified/verification.h"

namespace orvessa {

Identification RunIdentification(const Spectrum& spectrum, const ElementTable& elements, const Settings& settings,
                                 bool blackMass, const EngineParameters& parameters)
{
    Identification a;
    if (!ScoreCandidates(a, spectrum, elements, settings, blackMass, parameters.Literal))
        return a;
    if (settings.Verdicts == VerdictMode::Verified)
        Verify(a.Results, a.Peaks, a.Signal, a.Offset, spectrum, settings, parameters.Verified);
    ExplainPeaks(a, spectrum, elements, settings);
    if (settings.Verdicts == VerdictMode::Verified)
        MarkTraces(a, settings.TraceSharePercent / 100);
    return a;
}

}  // namespace orvessa
