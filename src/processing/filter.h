#pragma once

namespace orvessa {

class Spectrum;

// Smoothing and noise: the running median and mean give the baseline, its residual the background-
// free signal BackgroundFree, an iterative clipping of the residual the noise SigmaIter, and the points
// well above the local noise that belong to a proper peak the peak signal Peaks. `width` is the
// median window. A spectrum without points keeps its noise; one of a single point gets no signals.
void Filter(Spectrum& s, int width);
// The height a peak of the filtered spectrum needs at most to pass (a block whose own noise is lower
// lets lower peaks through): the noise spread times the largest value expected among as many
// normal draws as the spectrum has points.
double PeakLevel(const Spectrum& s);

}  // namespace orvessa
