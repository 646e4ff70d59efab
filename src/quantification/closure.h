#pragma once
// The amounts of a quantification closed to 100 %: as elements (mass and atom %), or with each
// element as its usual oxide (the way rocks and soils are reported), the elements' mass % then the
// part of the oxides' mass each element carries.
#include "config/settings.h"
#include "quantification/quantification.h"

#include <string>
#include <vector>

namespace orvessa {

class AtomicData;

// The usual oxide of an element: its formula and the cations and oxygens of one formula unit;
// empty for an element reported as itself (halogens, noble gases, noble metals, carbon...).
struct OxideFormula {
    const char* Formula = "";
    int Cations = 1;
    int Oxygens = 0;
};
OxideFormula OxideOf(const std::string& symbol);

// Fills MassPercent, AtomPercent (and with oxides Oxide and OxidePercent) of `shares` from the atom
// amounts `atoms` (any scale), in the order given.
void Close(std::vector<ElementShare>& shares, const std::vector<double>& atoms, const AtomicData& data,
           Closure closure);

}  // namespace orvessa
