#pragma once
#include "base/vectors.h"

namespace orvessa {

class Spectrum;

// Filtered := Int - b and every frame minus b into BackgroundFreeFrames. Raises RangeError
// "Vector sizes mismatch (%d, %d)" before changing anything when the sizes differ.
void SubBackground(Spectrum& s, const Vector& b);
// Peaks := Filtered - b and every background-free frame minus b into MediumFreeFrames; the same
// size check.
void SubMedium(Spectrum& s, const Vector& b);

}  // namespace orvessa
