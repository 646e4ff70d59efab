/*
 * Models the emission spectrum of a plasma, element by element. IonRatio splits each element's
 * atoms between the neutral and singly ionised stages, and PartitionFunction supplies each stage's
 * level sum. LineEmission turns a stage's density into each line's photon rate, and PlasmaLines
 * collects those lines inside a wavelength window, sorted by wavelength. DrawLines then spreads
 * them as Gaussians onto a wavelength axis, and the two fraction conversions share Converted,
 * which scales by MassOf.
 */
#include "plasma/lte_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvessa {

namespace {

// Takes the mass from the neutral species, else from the ion; 0 when neither is known.
double MassOf(const AtomicData& data, const std::string& symbol)
{
    const Species* s = data.Find(symbol, 1);
    if (!s)
        s = data.Find(symbol, 2);
    return s ? s->MassU : 0;
}

std::vector<ElementAmount> Converted(const AtomicData& data, const std::vector<ElementAmount>& amounts, bool toAtoms)
{
    std::vector<ElementAmount> out = amounts;
    double total = 0;
    for (ElementAmount& a : out) {
        const double mass = MassOf(data, a.Symbol);
        // A zero mass leaves the amount unscaled but still counted in the total. Example: mass
        // fractions Fe 0.5 (55.85) and Al 0.5 (26.98) become 0.00895 and 0.01853, total 0.02748,
        // so the atom fractions are 0.326 and 0.674.
        if (mass > 0)
            a.AtomFraction = toAtoms ? a.AtomFraction / mass : a.AtomFraction * mass;
        total += a.AtomFraction;
    }
    // An empty list or all-zero amounts are returned without closing to 1.
    if (total > 0)
        for (ElementAmount& a : out)
            a.AtomFraction /= total;
    return out;
}

}  // namespace

double PartitionFunction(const Species& species, double temperatureK)
{
    const double kt = kBoltzmannEv * temperatureK;
    if (species.Levels.empty()) {
        // The first resonance line found decides the weight.
        for (const AtomicLine& l : species.Lines)
            if (l.Resonance)
                return l.LowerG;
        return 1;
    }
    double u = 0;
    for (const AtomicLevel& level : species.Levels)
        if (level.EnergyEv < species.IonizationEv)
            u += level.G * std::exp(-level.EnergyEv / kt);
    // Falling back to 1 keeps the divisions in IonRatio and LineEmission finite.
    return u > 0 ? u : 1;
}

double IonRatio(const AtomicData& data, const std::string& symbol, const PlasmaConditions& plasma)
{
    const Species* neutral = data.Find(symbol, 1);
    // The negated comparisons also reject NaN; a ratio of 0 puts all atoms in the neutral stage.
    if (!neutral || !(plasma.ElectronDensity > 0) || !(plasma.TemperatureK > 0))
        return 0;
    const Species* ion = data.Find(symbol, 2);
    const double t = plasma.TemperatureK;
    const double uNeutral = PartitionFunction(*neutral, t);
    const double uIon = ion ? PartitionFunction(*ion, t) : 1;
    return kSahaFactor * std::pow(t, 1.5) / plasma.ElectronDensity * (uIon / uNeutral) *
           std::exp(-neutral->IonizationEv / (kBoltzmannEv * t));
}

double LineEmission(const AtomicLine& line, double density, double partition, double temperatureK)
{
    return density / partition * line.UpperG * line.Aki * std::exp(-line.UpperEv / (kBoltzmannEv * temperatureK)) /
           (4 * std::numbers::pi);
}

std::vector<EmittedLine> PlasmaLines(const AtomicData& data, const std::vector<ElementAmount>& elements,
                                     const PlasmaConditions& plasma, double minWl, double maxWl)
{
    std::vector<EmittedLine> lines;
    for (const ElementAmount& e : elements) {
        const double ratio = IonRatio(data, e.Symbol, plasma);
        for (int stage : {1, 2}) {
            const Species* s = data.Find(e.Symbol, stage);
            if (!s)
                continue;
            // The element's atoms shared between the two stages.
            const double share = stage == 1 ? 1 / (1 + ratio) : ratio / (1 + ratio);
            // With ratio 3 the neutral stage gets 0.25 and the ion 0.75 of the fraction. Without a
            // known neutral the ratio is 0, so the ion takes the whole fraction instead of share
            // 0.
            const double density = e.AtomFraction * (data.Find(e.Symbol, 1) ? share : 1.0);
            const double u = PartitionFunction(*s, plasma.TemperatureK);
            for (const AtomicLine& l : s->Lines)
                if (l.WL >= minWl && l.WL <= maxWl)
                    lines.push_back({l.WL, LineEmission(l, density, u, plasma.TemperatureK), s, &l});
        }
    }
    // Only wavelength is compared, so lines at equal wavelengths come out in unspecified order.
    std::sort(lines.begin(), lines.end(), [](const EmittedLine& a, const EmittedLine& b) { return a.WL < b.WL; });
    return lines;
}

Vector DrawLines(const std::vector<EmittedLine>& lines, const Vector& wavelengths, double sigma, double scale)
{
    Vector out(wavelengths.size(), 0.0);
    if (!(sigma > 0) || wavelengths.empty())
        return out;
    // Peak height per unit emission, so that each Gaussian's area is Emission times scale.
    // Example: sigma 0.05, scale 1 gives 7.98.
    const double norm = scale / (sigma * std::sqrt(2 * std::numbers::pi));
    const bool ascending = std::is_sorted(wavelengths.begin(), wavelengths.end());
    for (const EmittedLine& line : lines) {
        const double height = line.Emission * norm;
        // Within six widths: beyond, a line adds nothing a double can hold beside its peak.
        size_t first = 0, last = wavelengths.size();
        // Bisection needs an ascending axis; an unsorted one is scanned whole and bounded by the
        // test below.
        if (ascending) {
            first = static_cast<size_t>(std::lower_bound(wavelengths.begin(), wavelengths.end(), line.WL - 6 * sigma) -
                                        wavelengths.begin());
            last = static_cast<size_t>(std::upper_bound(wavelengths.begin(), wavelengths.end(), line.WL + 6 * sigma) -
                                       wavelengths.begin());
        }
        for (size_t i = first; i < last; ++i) {
            const double z = (wavelengths[i] - line.WL) / sigma;
            if (std::abs(z) <= 6)
                out[i] += height * std::exp(-0.5 * z * z);
        }
    }
    return out;
}

std::vector<ElementAmount> AtomFractions(const AtomicData& data, const std::vector<ElementAmount>& massFractions)
{
    return Converted(data, massFractions, true);
}

std::vector<ElementAmount> MassFractions(const AtomicData& data, const std::vector<ElementAmount>& atomFractions)
{
    return Converted(data, atomFractions, false);
}

}  // namespace orvessa
