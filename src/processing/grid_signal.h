#pragma once

class Spectrum;

// Pseudo: the peak signal resampled onto the common grid (linear interpolation); empty without one.
void CreatePseudo(Spectrum& s);
// Mask: per grid point, whether Pseudo is not zero.
void CreateMask(Spectrum& s);
