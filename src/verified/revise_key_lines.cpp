// Phase 1 of the verified verdicts: more key lines, and the offset on which the elements sit.
#include "config/settings.h"
#include "elements/element.h"
#include "engine/key_lines.h"
#include "engine/line_matching.h"
#include "engine/offset.h"
#include "verified/verification_phases.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// Four fifths of the search's reach (0.5 nm): an offset found this far out is doubtful.
constexpr double kDoubtfulOffset = 0.4;

// Adds the strongest lines of every tested ion that no key line of the ion lies within the
// tolerance of, and matches all key lines again: more lines to judge an element by, its strongest
// ones among them.
void AddStrongestLines(ElementResult& r, const PeakTable& peaks, double offset, const Spectrum& spectrum,
                       const Settings& settings, const VerifiedParameters& parameters)
{
    for (const Ion* ion : r.Ions) {
        for (size_t k : StrongestLines(*ion, peaks, offset, settings, parameters.StrongestLinesPerIon,
                                       parameters.LeastOfStrongest)) {
            const double wl = ion->WL[k];
            const bool known = std::any_of(r.Lines.begin(), r.Lines.end(), [&](const LineMatch& l) {
                return l.Emitter == ion && std::abs(l.WL - wl) <= peaks.Tolerance;
            });
            if (!known)
                r.Lines.push_back(LineMatch{ion, wl, false, false, 0});
        }
    }
    // The lines outside the data range are gone already; the count of them stays.
    const int outside = r.Outside;
    MatchLines(r, peaks, offset, spectrum, settings.LineSigma);
    r.Outside += outside;
}

}  // namespace

double ReviseKeyLines(ResultList& results, const PeakTable& peaks, double& offset, const Spectrum& spectrum,
                      const Settings& settings, const VerifiedParameters& parameters, bool offsetKnown)
{
    for (auto& r : results)
        if (r->Status != ElementStatus::OutOfRange)
            AddStrongestLines(*r, peaks, offset, spectrum, settings, parameters);
    if (offsetKnown)
        return 0;
    // The offset under which the lines that explain the most signal sit; when that one is at the
    // edge of the search, the one under which the most lines sit; when that is too, none: an offset
    // at the edge may lie beyond it, the best of the trials is then a coincidence, and the lines are
    // looked for where the file puts them.
    double found = EstimateOffsetByElements(results, peaks, settings.LineSigma, true);
    double doubtful = 0;
    if (std::abs(found) >= kDoubtfulOffset) {
        const double byLines = EstimateOffsetByElements(results, peaks, settings.LineSigma, false);
        if (std::abs(byLines) < kDoubtfulOffset) {
            found = byLines;
        } else {
            doubtful = found;
            found = 0;
        }
    }
    if (found != offset) {
        offset = found;
        for (auto& r : results)
            if (r->Status != ElementStatus::OutOfRange) {
                const int outside = r->Outside;
                MatchLines(*r, peaks, offset, spectrum, settings.LineSigma);
                r->Outside += outside;
            }
    }
    return doubtful;
}

}  // namespace orvessa
