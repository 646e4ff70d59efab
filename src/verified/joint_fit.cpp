// Phase 2 of the verified verdicts: the joint fit of the candidates.
#include "config/settings.h"
#include "verified/verification_phases.h"

#include <algorithm>

namespace orvessa {

JointFit FitCandidates(const ResultList& results, const PeakTable& peaks, const Vector& signal, double offset,
                       const Settings& settings, const VerifiedParameters& parameters)
{
    // The candidates that claim peaks with some significance take part in the joint fit.
    JointFit joint;
    // Every result starts outside the fit; MemberOf maps a result's index to its member index, or
    // to kNoMember.
    joint.MemberOf.assign(results.size(), JointFit::kNoMember);
    for (size_t i = 0; i < results.size(); ++i) {
        const ElementResult& r = *results[i];
        if (r.Status == ElementStatus::OutOfRange || r.Lines.empty())
            continue;
        const LineSetTest alone = TestLineSets(r, peaks, offset, FoundLines(r));
        // The chance times the number of tests bounds the chance that any test gives this result
        // by coincidence. For example, FitCandidate 0.99 admits a candidate only when that product
        // is 0.01 or less.
        if (alone.Tests > 0 && alone.Found > 0 && alone.Chance * alone.Tests <= 1 - parameters.FitCandidate) {
            joint.MemberOf[i] = joint.Members.size();
            joint.Members.push_back(&r);
        }
    }
    // The detection limit is the lowest peak intensity; with no peaks it stays at MaxPeak.
    double lowest = peaks.MaxPeak;
    for (const AnalysisPeak& p : peaks.List)
        lowest = std::min(lowest, p.Int);
    joint.Fit =
        std::make_unique<ExplanationFit>(joint.Members, signal, peaks.Range, offset, lowest, settings, parameters);
    joint.AtPeaks = joint.Fit->AtPeaks(peaks);
    return joint;
}

std::vector<bool> JointFit::FreePeaks(size_t member, double ownPart) const
{
    std::vector<bool> free(AtPeaks.Total.size());
    for (size_t j = 0; j < free.size(); ++j)
        free[j] = !(AtPeaks.Total[j] > 0);
    if (member == kNoMember)
        return free;
    for (size_t j = 0; j < free.size(); ++j)
        if (!free[j])
            free[j] = AtPeaks.Members[member][j] >= ownPart * AtPeaks.Total[j];
    return free;
}

double JointFit::PartOf(size_t result) const
{
    const size_t member = MemberOf[result];
    // A result outside the fit has a part of 0.
    return member != kNoMember ? Fit->MemberPart(member) : 0;
}

}  // namespace orvessa
