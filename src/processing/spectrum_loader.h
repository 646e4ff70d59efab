#pragma once
#include "readers/spectrum_reader.h"
#include "spectrum/spectrum.h"

#include <memory>
#include <string>

namespace orvessa {

// Loads any spectrum file into a new self-contained spectrum, for the unmixer: a spectrometer file
// with a partner is smoothed and merged with it, the spectrometer_2 file carrying `mergeShift`;
// every other file comes back as read, unprocessed. A missing file gives an empty spectrum.
std::unique_ptr<Spectrum> LoadSpectrum(const std::string& fileName, double mergeShift, const ReadContext& context);

}  // namespace orvessa
