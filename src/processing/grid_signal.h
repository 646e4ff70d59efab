#pragma once

namespace orvessa {

class Spectrum;
struct WavelengthGrid;

// Pseudo: the peak signal resampled onto the common grid (linear interpolation); empty without one.
void CreatePseudo(Spectrum& s, const WavelengthGrid& grid);
// Mask: per grid point, whether Pseudo is not zero.
void CreateMask(Spectrum& s);

}  // namespace orvessa
