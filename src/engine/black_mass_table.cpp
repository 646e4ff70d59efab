#include "engine/black_mass_table.h"

namespace orvessa {

// The elements of battery black mass in the order of the default black-mass results.
const BlackMassRow kBlackMassTable[16] = {
    {"Li", "Cathode"},
    {"Ni", "Cathode NMC, NCA"},
    {"Co", "Cathode NMC, NCA, LCO"},
    {"Mn", "Cathode NMC, LMO"},
    {"Fe", "Cathode LFP, casing"},
    {"P", "Cathode LFP, electrolyte"},
    {"Al", "Cathode foil"},
    {"Cu", "Anode foil"},
    {"C", "Anode graphite"},
    {"F", "Binder, electrolyte (faint in air)"},
    {"Na", "Impurity"},
    {"Mg", "Impurity"},
    {"Si", "Impurity"},
    {"Ca", "Impurity"},
    {"Ti", "Impurity"},
    {"Zn", "Impurity"},
};

}  // namespace orvessa
