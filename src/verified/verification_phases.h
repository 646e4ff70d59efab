#pragma once
// The phases of Verify, each a step an analyst could name: more key lines and the offset on which
// the elements sit; the joint fit of the candidates; what every element's lines are worth beside
// the others'; the correction for the number of elements tested (multiple_testing.h); the verdicts.
#include "engine/engine_parameters.h"
#include "engine/peak_table.h"
#include "engine/significance.h"
#include "verified/explanation_fit.h"
#include "verified/line_evidence.h"

#include <memory>
#include <vector>

namespace orvessa {

class PatternMemo;
class Spectrum;
struct Settings;

// 1. Every result in range gains the strongest lines of its tested ions as key lines (a twentieth of
// the strongest at least); when the elements that show sit better under another wavelength offset
// than all key lines together did, the offset changes and the lines are matched again.
// Returns an offset that was found near the search limit and so not used (0 when none). A known
// offset stays as it is.
double ReviseKeyLines(ResultList& results, const PeakTable& peaks, double& offset, const Spectrum& spectrum,
                      const Settings& settings, const VerifiedParameters& parameters, bool offsetKnown = false);

// 2. The joint fit of the candidates that claim peaks with some significance on their own, and what
// it gives at every peak.
struct JointFit {
    static constexpr size_t kNoMember = SIZE_MAX;
    std::vector<const ElementResult*> Members;
    std::vector<size_t> MemberOf;  // per result: its place among the members, or kNoMember
    std::unique_ptr<ExplanationFit> Fit;
    FitAtPeaks AtPeaks;

    // The peaks a result may be found on: those nothing explains, and a member's own (of which the
    // fit gives it at least `ownPart`).
    std::vector<bool> FreePeaks(size_t member, double ownPart) const;
    // The part of the fitted signal of a result's element; 0 for a result outside the fit.
    double PartOf(size_t result) const;
};
JointFit FitCandidates(const ResultList& results, const PeakTable& peaks, const Vector& signal, double offset,
                       const Settings& settings, const VerifiedParameters& parameters);

// 3. Per result in range: the key lines that count for it beside the other members, the strongest-
// first rule, and the test of its counted lines against the peaks free to it.
struct LineWeighing {
    std::vector<size_t> Tested;                   // the results in range, in order
    std::vector<double> Chances;                  // of each tested result: its best set's chance times the sets tried
    std::vector<LineSetTest> Tests;               // per result
    std::vector<SharedLines> Shared;              // per result
    std::vector<StrongLines> Strong;              // per result
    std::vector<std::vector<double>> LineValues;  // per result: the database value of every key line
};
LineWeighing WeighLines(const ResultList& results, const PeakTable& peaks, double offset, const JointFit& joint,
                        const Settings& settings, const VerifiedParameters& parameters);

// 5. The verdicts of the tested results, from their weighing and their chances adjusted for the
// number tested (4.), with the notes that explain them; the ambient gas's elements stay Possible
// unless they carry more of the signal than a gas gives.
void DecideVerdicts(ResultList& results, const LineWeighing& weighing, const std::vector<double>& adjusted,
                    const JointFit& joint, const Settings& settings, const VerifiedParameters& parameters);

// 5b. Of every tested result not found or possible (but the ambient gas's and those without a
// stable isotope), the fit of its whole pattern of lines to the spectrum over the windows where no
// other element shows (no peak the joint fit gives another element a fifth of, no found key line
// of another possible element, within the window or beside it): an element whose pattern stands
// PatternZ noise widths above nothing (its amplitude the weighted median of its lines' own), whose
// strongest free line is PatternHeight noise widths high, and of whose PatternLines strongest free
// lines four in five (a possible element) or all (one not found) show at PatternPart of the fitted
// height is Detected, with a note and the share its visible lines carry. It finds elements whose
// lines stand near the noise one by one.
// The patterns come from `memo` when given (kept there for the next spectrum).
void FindByPattern(ResultList& results, const PeakTable& peaks, const JointFit& joint, const Spectrum& spectrum,
                   double offset, const Settings& settings, const VerifiedParameters& parameters,
                   PatternMemo* memo = nullptr);

// 6. Of every tested result not found, the share of the peak signal below which its lines could not
// show: its strongest key lines (as many as a detection needs) at the least height of a peak (of
// the spectrum's noise, else its weakest peak), its other lines at their part of the database's
// values; said in its note ("below 0.02 % of the signal").
void NoteDetectionLimits(ResultList& results, const LineWeighing& weighing, const PeakTable& peaks,
                         const Spectrum& spectrum);

}  // namespace orvessa
