#pragma once
// Imaging runs saved by the camera software as one SIF file: a series of spectrum frames, one per
// point, in the order the stage visited them. The file says it is a raster in its user text, with a
// line such as "Raster 20 x 15, step 50 um, serpentine" (columns x rows; the step and the
// serpentine order, every other row run backwards, are optional).
#include "base/errors.h"
#include "readers/map_source.h"

#include <memory>
#include <optional>
#include <string>

namespace orvessa {

struct SifRaster {
    int Columns = 0;
    int Rows = 0;
    double StepMicrons = 0;   // 0 when the file does not say
    bool Serpentine = false;  // odd rows scanned from the last column to the first
};

// The raster a SIF file's user text describes, or none.
std::optional<SifRaster> RasterOfUserText(const std::string& userText);

// The raster a command line gives: "20x15" (columns x rows).
std::optional<SifRaster> RasterOfText(const std::string& text);

// A SIF series that neither says its raster nor was given one: the caller may ask for it.
class RasterNotSaid : public FileError {
public:
    using FileError::FileError;
};

// A multi-frame SIF file as a map, its frames read one row of the raster at a time. `raster`, when
// given, overrides what the file says. Raises FileError naming the file and what is wrong: not a
// SIF file, no raster said or given (RasterNotSaid), frames that are images rather than spectra, an axis that is
// not wavelength, a raster of another size than the frames. Frames missing from a cut file are
// damaged points.
std::unique_ptr<MapSource> OpenSifMap(const std::string& fileName, std::optional<SifRaster> raster = {});

}  // namespace orvessa
