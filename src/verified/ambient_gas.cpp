/*
 * Maps each ambient gas to the fixed list of element symbols its lines put into a spectrum, and
 * tests whether a symbol is in that list by a linear search.
 */
#include "verified/ambient_gas.h"

#include <algorithm>

namespace orvessa {

const std::vector<std::string>& GasElements(AmbientGas gas)
{
    static const std::vector<std::string> kAir{"N", "O", "H", "Ar"};
    static const std::vector<std::string> kArgon{"Ar"};
    static const std::vector<std::string> kHelium{"He"};
    static const std::vector<std::string> kNone;
    switch (gas) {
    case AmbientGas::Air: return kAir;
    case AmbientGas::Argon: return kArgon;
    case AmbientGas::Helium: return kHelium;
    case AmbientGas::None: return kNone;
    }
    // Reached only for a value outside the four named cases; such a gas has no elements.
    return kNone;
}

bool IsGasElement(AmbientGas gas, const std::string& symbol)
{
    const auto& elements = GasElements(gas);
    return std::find(elements.begin(), elements.end(), symbol) != elements.end();
}

}  // namespace orvessa
