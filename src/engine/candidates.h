#pragma once
#include "engine/results.h"

namespace orvessa {

class ElementTable;

// The candidates of a run: a result per enabled element, in table order; in black-mass mode, when
// none or all of the elements with lines are enabled ("no choice"), the elements of the black-mass
// table instead (`defaulted` tells). Elements with no stage I or II to test are left out.
ResultList CreateResults(const ElementTable& elements, bool blackMass, bool& defaulted);

}  // namespace orvessa
