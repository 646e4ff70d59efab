#pragma once
#include "core/spectra.h"

#include <memory>
#include <string>

// Loads any spectrum file into a new self-contained spectrum: a spectrometer file is merged with
// its partner (the spectrometer_2 file carries Options.MergeShift). A missing file gives an empty one.
std::unique_ptr<Spectrum> LoadSpectrum(const std::string& fname);
