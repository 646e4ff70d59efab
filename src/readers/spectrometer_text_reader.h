#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// One spectrometer's text file: the lines of nothing but digits, "+ - . , E e" and blanks, split at
// commas; the intensity is the mean of the fields after the wavelength, each of which must convert
// (the user's number format).
class SpectrometerTextReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

}  // namespace orvessa
