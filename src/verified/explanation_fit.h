#pragma once
// How the candidate elements together explain the peak signal when every usable line of their
// tested ions counts, whether it shows or not: a fit without negative weights of the ions' full
// line profiles. A line that is missing from the signal holds its ion's weight down, so an element
// whose strong lines are absent cannot take the peaks it shares with another one.
#include "engine/engine_parameters.h"
#include "engine/grid_spans.h"
#include "engine/peak_table.h"
#include "spectrum/wavelength_grid.h"

#include <vector>

namespace orvessa {

// The fitted signals at the grid index of every peak, as ExplanationFit::TotalAt and MemberAt give
// them: the engine asks for them at every peak and every found line.
struct FitAtPeaks {
    std::vector<int> Index;                    // of each peak on the grid
    std::vector<double> Total;                 // of each peak
    std::vector<std::vector<double>> Members;  // per member, of each peak
};

class ExplanationFit {
public:
    // Fits the tested ions of `members` to `signal` (on the grid of `settings`), each line at its
    // catalogue wavelength plus `offset`, the lines inside the data range only, and of each ion
    // the lines that its weight puts above `detectionLimit` (the lowest peak the signal shows).
    // `parameters` give the lines of the two passes and where the fit stops.
    ExplanationFit(const std::vector<const ElementResult*>& members, const Vector& signal, const DataRange& range,
                   double offset, double detectionLimit, const Settings& settings,
                   const VerifiedParameters& parameters);

    // The fitted signal of member m, and of all members, at the largest of the grid indices
    // g - 1 .. g + 1.
    double MemberAt(size_t m, int g) const;
    double TotalAt(int g) const;
    // Member m's part of the whole fitted signal.
    double MemberPart(size_t m) const;
    // TotalAt and MemberAt at the grid index of every peak.
    FitAtPeaks AtPeaks(const PeakTable& peaks) const;

private:
    struct Profile : SpanProfile {
        double Scale = 0;  // the value of the ion's strongest usable line in range
    };
    // The profile of the ion's lines of at least `least` of its strongest line.
    Profile Build(const Ion& ion, double least) const;
    // Solves for the weights. The rows of `gram` and `b` (the profiles' products with each other and
    // with the signal) of the profiles not marked `changed` are those of the last call.
    void Solve(const Vector& signal, const std::vector<bool>& changed, std::vector<Vector>& gram, Vector& b);
    // The weighted sum of a member's profiles.
    Profile Fitted(size_t m) const;

    WavelengthGrid grid_;
    const Settings& settings_;
    VerifiedParameters parameters_;
    DataRange range_;
    double offset_;
    std::vector<Profile> profiles_;                // one per fitted ion
    std::vector<double> weights_;                  // of the profiles
    std::vector<std::vector<size_t>> profilesOf_;  // the profiles of each member
    std::vector<double> parts_;                    // of the members
    Vector total_;                                 // the fitted signal of all members on the grid
    std::vector<Profile> fitted_;                  // the fitted signal of each member
};

}  // namespace orvessa
