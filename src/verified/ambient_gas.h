#pragma once
#include "config/settings.h"

#include <string>
#include <vector>

namespace orvessa {

// The elements whose lines the ambient gas puts into every spectrum: air N, O, H (water vapour) and
// Ar; argon Ar; helium He; none.
const std::vector<std::string>& GasElements(AmbientGas gas);

bool IsGasElement(AmbientGas gas, const std::string& symbol);

}  // namespace orvessa
