#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// One spectrometer's text file: the lines of nothing but digits, "+ - . , E e" and blanks, split at
// commas; the intensity is the mean of the fields after the wavelength, each of which must convert
// (the user's number format). The target's shift applies to the new wavelengths.
class SpectrometerTextReader : public TextSpectrumReader {
public:
    FileFormat Format() const override { return FileFormat::SpectrometerText; }
    void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const override;
};

}  // namespace orvessa
