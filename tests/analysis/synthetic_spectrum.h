#pragma once
// A LIBS-like spectrum made from the lines of the line database: the strong lines of chosen
// elements as Gaussians of the line width on a flat continuum with noise, on the common grid.
#include "core/spectra.h"
#include "elements/element.h"

#include <memory>
#include <string>
#include <vector>

struct TEmitter {
    std::string symbol;
    double height;  // of the element's strongest line in the grid range
};

// Loads every line file and builds the line index; false when the line files are missing.
bool LoadLineDatabase(TElements& elements);

// The spectrum on the common grid (WL, Int) of the emitters' stage I and II lines, each ion's
// lines scaled to its strongest line inside the grid and kept when at least `minRelative` of it;
// stage II at `ionised` times stage I. Not processed.
std::unique_ptr<TSpectra> SyntheticSpectrum(const TElements& elements, const std::vector<TEmitter>& emitters,
                                            double minRelative = 0.05, double ionised = 0.5,
                                            double noise = 1.0, unsigned seed = 1);

// The processing chain of an opened spectrum: smoothing width 41, peak list, grid signal, mask.
void Process(TSpectra& spectrum);
