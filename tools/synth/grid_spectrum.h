#pragma once
// A LIBS-like spectrum made from the lines of the line database: the lines of chosen elements as
// Gaussians of the line width on a flat continuum with noise, sampled on the common grid. Quick to
// make and free of instrument effects: the tests and benchmarks of the identification use it.
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "spectrum/acquisition.h"

#include <string>
#include <vector>

namespace orvessa::synth {

struct Emitter {
    std::string Symbol;
    double Height;  // of the element's strongest line in the grid range
};

struct GridSpectrumShape {
    double MinRelative = 0.05;  // lines weaker than this part of their ion's strongest are left out
    double Ionised = 0.5;       // stage II lines against stage I
    double Noise = 1.0;         // standard deviation of the continuum's noise
    unsigned Seed = 1;
};

// Loads every line file of `folder` and builds the line index; false when the line files are missing.
bool LoadLineDatabase(ElementTable& elements, const std::string& folder);

// The acquisition on the grid of `settings` of the emitters' stage I and II lines with its line
// width, each ion's lines scaled to its strongest line inside the grid: what a reader would hand
// the processing chain.
Acquisition GridSpectrum(const ElementTable& elements, const std::vector<Emitter>& emitters, const Settings& settings,
                         const GridSpectrumShape& shape = {});

}  // namespace orvessa::synth
