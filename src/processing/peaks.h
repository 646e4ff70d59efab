#pragma once

namespace orvessa {

class Spectrum;

// Whether point j of the peak signal is a proper peak: a local maximum that is no single-point
// spike, stands at least a tenth of the baseline under it and is narrow enough.
bool IsPeak(const Spectrum& s, int j);
// The peaks of the peak signal, ascending wavelength; nothing before Filter.
void CreatePeakList(Spectrum& s);

}  // namespace orvessa
