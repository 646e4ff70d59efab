#pragma once
// What a spectrum file holds, as its reader found it: wavelengths, intensities, frames and
// properties, before any shift or processing. Readers make acquisitions; the processing chain
// turns them into spectra.
#include "base/vectors.h"

#include <string>
#include <vector>

namespace orvessa {

struct Acquisition {
    Vector Wavelengths;  // nm, as the file gives them
    Vector Intensity;    // one per wavelength: the mean of the file's frames or intensity columns
    // The frames: their mean first, then every frame or column, when the file has several or is a
    // camera file; a table's single column alone; none for the formats of one spectrum.
    VectorList Frames;
    std::vector<std::string> Properties;  // "Name=Value" per property of a SIF file, in the library's order
    std::string FileName;                 // set by the formats that name what they read (tables, SIF, plain text)

    int Count() const { return static_cast<int>(Wavelengths.size()); }
};

}  // namespace orvessa
