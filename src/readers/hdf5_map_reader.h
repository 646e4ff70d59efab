#pragma once
#include "readers/spectrum_reader.h"

namespace orvessa {

// An HDF5 map opened as one spectrum: the mean of its usable spectra, read a row at a time. The map
// itself is analysed spectrum by spectrum by the map analysis.
class Hdf5MapReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

}  // namespace orvessa
