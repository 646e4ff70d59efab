#pragma once
// What every acquisition a reader hands on satisfies, whatever its file held: a number of points
// the processing can hold, finite wavelengths and intensities of a plausible size, ascending
// wavelengths.
#include "base/vectors.h"

#include <string>

namespace orvessa {

struct Acquisition;

// Raises FileError naming the file and the first offending point: a wavelength or intensity (of
// the mean or of any frame) that is not finite or beyond kMaxAbsWavelength or kMaxAbsIntensity.
void CheckSpectrumValues(const std::string& fileName, const Acquisition& acquisition);

// How far PutInAscendingOrder goes: a file of one spectrum may be sorted; an image (rows of pixels
// one after the other, each row ascending) must not be, or its rows would be mixed.
enum class Reorder { ReverseDescending, SortAnyOrder };

// Puts the points in ascending wavelength order, the frames with them: a descending spectrum is
// reversed; with SortAnyOrder any other disorder is sorted (equal wavelengths keep their order).
// Returns the note for the user, or empty when nothing was changed.
std::string PutInAscendingOrder(const std::string& fileName, Acquisition& acquisition, Reorder reorder);

// Whether the wavelengths are one ascending row repeated whole, as an image export holds them.
bool RepeatsOneRow(const Vector& wavelengths);

}  // namespace orvessa
