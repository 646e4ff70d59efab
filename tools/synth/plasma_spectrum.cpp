#include "plasma_spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvessa::synth {

std::vector<EmissionLine> PlasmaEmission(const AtomicData& atoms, const std::vector<ElementAmount>& massFractions,
                                         const PlasmaConditions& plasma, const Instrument& instrument, double lo,
                                         double hi, double peak)
{
    const std::vector<EmittedLine> lines = PlasmaLines(atoms, AtomFractions(atoms, massFractions), plasma, lo, hi);
    double strongest = 0;
    for (const EmittedLine& l : lines)
        strongest = std::max(strongest, l.Emission);
    std::vector<EmissionLine> out;
    if (!(strongest > 0))
        return out;
    // Heights of Gaussians of the instrument's width whose areas are the emissions: a wider profile
    // spreads the same light lower, so that two instruments record one plasma alike.
    constexpr double kReferenceSigma = 0.04;
    for (const EmittedLine& l : lines) {
        const double height = peak * l.Emission / strongest * kReferenceSigma / instrument.Sigma;
        // Lines far below a count add nothing but work.
        if (height >= 1e-3)
            out.push_back({l.WL, height});
    }
    return out;
}

}  // namespace orvessa::synth
