#pragma once
#include "readers/spectrum_reader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// An Andor SIF file, read through the calls of the camera maker's SIF library: the mean of the
// frames, then every frame, on the pixels' calibrated wavelengths, and the file's properties. The
// library's failures are shown with their status; the acquisition then holds no points.
class AndorSifReader : public SpectrumReader {
public:
    void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const override;
};

// The SIF library properties that ReadSif collects into a spectrum's property list, in order.
extern const std::array<std::string_view, 108> kSifPropertyNames;

// Reads a SIF file through the SIF library calls; shows the library's failure messages.
bool ReadSif(const std::string& fileName, std::vector<std::string>* props, std::vector<double>& calibration,
             std::vector<std::vector<float>>& frames, const ReadContext& context);
// One property of the library's current file; raises Error on failure.
std::string GetSifProperty(const std::string& name);

}  // namespace orvessa
