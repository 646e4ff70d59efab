#pragma once
#include <memory>

namespace orvessa {

class Spectrum;

// The two spectrometers of a pair as one spectrum: the blue one (the lower last wavelength; on a
// tie `b`) up to the start of the red one's range, a linear cross-fade over the overlap, then the red
// one. Intensity, background-free and peak signals are merged; with one side empty, a copy of the
// other.
std::unique_ptr<Spectrum> Combine(const Spectrum& a, const Spectrum& b);

}  // namespace orvessa
