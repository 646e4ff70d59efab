#pragma once
// The two text files of a spectrometer pair: names with "spectrometer_1" (blue) and
// "spectrometer_2" (red), compared without regard to letter case.
#include "readers/spectrum_reader.h"

#include <string>

namespace orvessa {

// True when the name contains neither "spectrometer_1" nor "spectrometer_2".
bool IsSingleFile(const std::string& name);
bool IsBlueSpectrometerFile(const std::string& name);
bool IsRedSpectrometerFile(const std::string& name);
// The partner file of a spectrometer pair, the key written in lower case; empty when no key.
std::string PartnerFileName(const std::string& name);

// Reads a pair file into its side (the blue one when its name has the blue key) and the partner,
// when it exists, into the other; points out of wavelength order are sorted, with a note. Returns
// the partner's name.
std::string ReadSpectrometerPair(const std::string& fileName, Acquisition& blue, Acquisition& red,
                                 const ReadContext& context);

}  // namespace orvessa
