#include "quantification/closure.h"

#include "plasma/atomic_data.h"

#include <map>

namespace orvessa {

namespace {

// The oxide of the highest usual valence in rocks and soils; iron as FeO (total iron).
const std::map<std::string, OxideFormula>& Oxides()
{
    // A function-local static, built once on first use.
    static const std::map<std::string, OxideFormula> kOxides = {
        {"Al", {"Al2O3", 2, 3}}, {"B", {"B2O3", 2, 3}},   {"Ba", {"BaO", 1, 1}},   {"Be", {"BeO", 1, 1}},
        {"Ca", {"CaO", 1, 1}},   {"Ce", {"CeO2", 1, 2}},  {"Co", {"CoO", 1, 1}},   {"Cr", {"Cr2O3", 2, 3}},
        {"Cs", {"Cs2O", 2, 1}},  {"Cu", {"CuO", 1, 1}},   {"Fe", {"FeO", 1, 1}},   {"Ga", {"Ga2O3", 2, 3}},
        {"Ge", {"GeO2", 1, 2}},  {"Hf", {"HfO2", 1, 2}},  {"K", {"K2O", 2, 1}},    {"La", {"La2O3", 2, 3}},
        {"Li", {"Li2O", 2, 1}},  {"Mg", {"MgO", 1, 1}},   {"Mn", {"MnO", 1, 1}},   {"Mo", {"MoO3", 1, 3}},
        {"Na", {"Na2O", 2, 1}},  {"Nb", {"Nb2O5", 2, 5}}, {"Nd", {"Nd2O3", 2, 3}}, {"Ni", {"NiO", 1, 1}},
        {"P", {"P2O5", 2, 5}},   {"Pb", {"PbO", 1, 1}},   {"Rb", {"Rb2O", 2, 1}},  {"S", {"SO3", 1, 3}},
        {"Sc", {"Sc2O3", 2, 3}}, {"Si", {"SiO2", 1, 2}},  {"Sn", {"SnO2", 1, 2}},  {"Sr", {"SrO", 1, 1}},
        {"Ta", {"Ta2O5", 2, 5}}, {"Ti", {"TiO2", 1, 2}},  {"V", {"V2O5", 2, 5}},   {"W", {"WO3", 1, 3}},
        {"Y", {"Y2O3", 2, 3}},   {"Zn", {"ZnO", 1, 1}},   {"Zr", {"ZrO2", 1, 2}},
    };
    return kOxides;
}

// Stage 1 is tried before stage 2. An element in neither gives 0, so its mass share is 0.
double MassOf(const AtomicData& data, const std::string& symbol)
{
    for (int stage : {1, 2})
        if (const Species* s = data.Find(symbol, stage))
            return s->MassU;
    return 0;
}

}  // namespace

OxideFormula OxideOf(const std::string& symbol)
{
    const auto it = Oxides().find(symbol);
    // An element not in the table gets an empty formula with 1 cation and 0 oxygens, which Close
    // treats as reported as itself.
    return it != Oxides().end() ? it->second : OxideFormula{};
}

void Close(std::vector<ElementShare>& shares, const std::vector<double>& atoms, const AtomicData& data, Closure closure)
{
    double atomTotal = 0;
    double massTotal = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        atomTotal += atoms[i];
        massTotal += atoms[i] * MassOf(data, shares[i].Symbol);
    }
    for (size_t i = 0; i < shares.size(); ++i) {
        // Atom % is set here for both closures; the oxide step never changes it.
        shares[i].AtomPercent = atomTotal > 0 ? 100 * atoms[i] / atomTotal : 0;
        shares[i].MassPercent = massTotal > 0 ? 100 * atoms[i] * MassOf(data, shares[i].Symbol) / massTotal : 0;
    }
    if (closure != Closure::Oxides)
        return;
    // Each element as its oxide; the oxides (and the elements without one) make 100 %.
    const double oxygen = MassOf(data, "O") > 0 ? MassOf(data, "O") : 15.999;
    std::vector<double> mass(shares.size());
    double total = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        const OxideFormula oxide = OxideOf(shares[i].Symbol);
        const double m = MassOf(data, shares[i].Symbol);
        // Atoms over cations counts formula units, with 15.999 as oxygen's mass when AtomicData
        // has none. With Si at 28.086, 1 Si atom gives one SiO2 of 28.086 + 2 × 15.999 = 60.084,
        // and 2 Al atoms give one Al2O3. An element without an oxide adds its own mass.
        mass[i] =
            *oxide.Formula ? atoms[i] / oxide.Cations * (oxide.Cations * m + oxide.Oxygens * oxygen) : atoms[i] * m;
        total += mass[i];
    }
    for (size_t i = 0; i < shares.size(); ++i) {
        const OxideFormula oxide = OxideOf(shares[i].Symbol);
        const double m = MassOf(data, shares[i].Symbol);
        const double percent = total > 0 ? 100 * mass[i] / total : 0;
        shares[i].Oxide = oxide.Formula;
        shares[i].OxidePercent = *oxide.Formula ? percent : 0;
        // The element's mass % becomes its share of its oxide's percent. With the masses above,
        // SiO2 at 60 % gives Si 60 × 28.086 / 60.084 ≈ 28.05 %.
        shares[i].MassPercent =
            *oxide.Formula ? percent * oxide.Cations * m / (oxide.Cations * m + oxide.Oxygens * oxygen) : percent;
    }
}

}  // namespace orvessa
