// Phase 3 of the verified verdicts: what each element's key lines are worth beside the others'.
#include "config/settings.h"
#include "spectrum/wavelength_grid.h"
#include "verified/verification_phases.h"

#include <algorithm>

namespace orvessa {

// Sizes Tests, Shared, Strong and LineValues to every result so that index i matches results[i].
// Tested and Chances grow only for results in range, so an out-of-range result keeps default
// entries in the per-result vectors.
LineWeighing WeighLines(const ResultList& results, const PeakTable& peaks, double offset, const JointFit& joint,
                        const Settings& settings, const VerifiedParameters& parameters)
{
    const WavelengthGrid grid = WavelengthGrid::Of(settings);
    LineWeighing w;
    w.Tests.resize(results.size());
    w.Shared.resize(results.size());
    w.Strong.resize(results.size());
    w.LineValues.resize(results.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const ElementResult& r = *results[i];
        if (r.Status == ElementStatus::OutOfRange)
            continue;
        // A result outside the joint fit counts none of its key lines. Its member stays kNoMember
        // and is still the value passed to FreePeaks below.
        const size_t member = joint.MemberOf[i];
        if (member != JointFit::kNoMember)
            w.Shared[i] = CountOwnLines(r, member, *joint.Fit, joint.AtPeaks, joint.Members, peaks, offset, grid,
                                        parameters.OwnPart);
        else
            w.Shared[i].Counted.assign(r.Lines.size(), false);
        w.LineValues[i] = KeyLineValues(r, settings);
        w.Strong[i] = KeepStrongestFirst(r, w.LineValues[i], w.Shared[i].Counted);
        const std::vector<bool> free = joint.FreePeaks(member, parameters.OwnPart);
        w.Tests[i] = TestLineSets(r, peaks, offset, w.Shared[i].Counted, &free);
        w.Tested.push_back(i);
        // Multiplies the best set's chance by the number of sets tried and caps it at 1. For
        // example, 0.004 over 30 sets gives 0.12. With no set tried the chance is 1, so that
        // result cannot look significant.
        w.Chances.push_back(w.Tests[i].Tests > 0 ? std::min(1.0, w.Tests[i].Chance * w.Tests[i].Tests) : 1.0);
    }
    return w;
}

}  // namespace orvessa
