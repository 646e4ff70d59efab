#pragma once
#include "base/vectors.h"

namespace orvessa {

class Spectrum;

// BackgroundFree := Int - b and every frame minus b into BackgroundFreeFrames. Raises RangeError
// "Vector sizes mismatch (%d, %d)" before changing anything when the sizes differ.
void SubBackground(Spectrum& s, const Vector& b);
// Peaks := BackgroundFree - b, with the same size check. The frames stay background-free only: the fit
// of the acquisitions works on those.
void SubMedium(Spectrum& s, const Vector& b);

}  // namespace orvessa
