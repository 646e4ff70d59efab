#pragma once
#include "config/settings.h"

namespace orvessa {

// The common wavelength grid of the settings record with its step: what processing, the element
// spectra and the identification sample onto.
struct WavelengthGrid {
    double Min = 0;
    double Max = 0;
    int Dim = 0;
    double Step = 0;

    static WavelengthGrid Of(const Settings& settings);

    double WaveLength(int i) const { return Min + i * Step; }
    // Nearest grid index (halfway values to the even index), clamped to 0 .. Dim - 1.
    int WaveIndex(double x) const;
};

}  // namespace orvessa
