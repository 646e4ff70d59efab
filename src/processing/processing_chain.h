#pragma once
// The one processing chain: what turns a reader's acquisition into the spectrum that is drawn,
// analysed and unmixed. Every opened file, the unmixer's files and the synthetic spectra of the tests
// and benchmarks go through these functions, in this order: SpectrumOf, then ProcessSpectrum (or, for
// a spectrometer pair, MergeSpectrometers and PlacePeaks).
#include "readers/spectrum_formats.h"
#include "spectrum/spectrum.h"

#include <memory>

namespace orvessa {

struct WavelengthGrid;

// The running-median window of the smoothing: the main one, and the narrow one of Andor ASCII
// exports, whose lines are only a few points wide.
inline constexpr int kSmoothingWidth = 41;
inline constexpr int kAsciiSmoothingWidth = 5;
int SmoothingWidth(FileFormat format);

// A new spectrum of the acquisition, its wavelengths shifted by `shift`; nothing processed yet.
std::unique_ptr<Spectrum> SpectrumOf(Acquisition acquisition, double shift = 0);

// Smoothing with `width` (baseline, background-free signal, noise, peak signal), then PlacePeaks.
void ProcessSpectrum(Spectrum& spectrum, const WavelengthGrid& grid, int width = kSmoothingWidth);

// What follows the smoothing: the peak list, then OnGrid.
void PlacePeaks(Spectrum& spectrum, const WavelengthGrid& grid);

// The peak signal on the common grid and its mask: again whenever the grid changes.
void OnGrid(Spectrum& spectrum, const WavelengthGrid& grid);

// The two spectrometers of a pair as one spectrum: each smoothed on its own (so each keeps its own
// noise figure), the red one shifted by `mergeShift`, the two merged with a cross-fade over their
// overlap and the merged spectrum shifted by `totalShift`. With one side empty, a copy of the other.
// The merged spectrum is smoothed already; PlacePeaks follows on the grid it gives.
std::unique_ptr<Spectrum> MergeSpectrometers(Spectrum& blue, Spectrum& red, double mergeShift, double totalShift);

}  // namespace orvessa
