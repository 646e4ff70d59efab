/*
 * Runs the verified phases over the scored results in a fixed order, each reading what the one
 * before it left, and afterwards turns weak detections into traces.
 */
#include "verified/verification.h"

#include "base/number_format.h"
#include "engine/significance.h"
#include "verified/multiple_testing.h"
#include "verified/verification_phases.h"

namespace orvessa {

void Verify(ResultList& results, const PeakTable& peaks, const Vector& signal, double& offset, double& doubtful,
            const Spectrum& spectrum, const Settings& settings, const VerifiedParameters& parameters, PatternMemo* memo,
            bool offsetKnown)
{
    // First, because it may move the offset and match lines again; the fit, weighing and pattern
    // search below all use that offset.
    doubtful = ReviseKeyLines(results, peaks, offset, spectrum, settings, parameters, offsetKnown);
    const JointFit joint = FitCandidates(results, peaks, signal, offset, settings, parameters);
    const LineWeighing weighing = WeighLines(results, peaks, offset, joint, settings, parameters);
    const std::vector<double> adjusted = AdjustForManyTests(weighing.Chances);
    DecideVerdicts(results, weighing, adjusted, joint, settings, parameters);
    // After DecideVerdicts: it only looks at results still NotFound or Possible, and treats the
    // other elements' lines from those verdicts as taken.
    FindByPattern(results, peaks, joint, spectrum, offset, settings, parameters, memo);
    NoteDetectionLimits(results, weighing, peaks, spectrum);
}

void MarkTraces(Identification& identification, double share)
{
    bool any = false;
    for (auto& r : identification.Results)
        if (r->Status == ElementStatus::Detected && r->Share < share) {
            r->Status = ElementStatus::Trace;
            r->AddNote("a trace: " + FormatFixed(100 * r->Share, 2) + " % of the signal, weak against the majors");
            any = true;
        }
    if (any)
        SortResults(identification.Results);
}

}  // namespace orvessa
