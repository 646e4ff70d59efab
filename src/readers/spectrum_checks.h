#pragma once
// What every spectrum a reader hands on satisfies, whatever its file held: a number of points the
// processing can hold, finite wavelengths and intensities of a plausible size, ascending
// wavelengths.
#include <string>

namespace orvessa {

class Spectrum;

// Raises FileError naming the file and the first offending point: a wavelength or intensity (of
// the mean or of any frame) that is not finite or beyond kMaxAbsWavelength or kMaxAbsIntensity.
void CheckSpectrumValues(const std::string& fileName, const Spectrum& spectrum);

// Puts the points in ascending wavelength order, the frames with them: a descending spectrum is
// reversed, any other disorder sorted (equal wavelengths keep their order). Returns the note for
// the user, or empty when the order was ascending already.
std::string PutInAscendingOrder(const std::string& fileName, Spectrum& spectrum);

}  // namespace orvessa
