#pragma once
// An imaging run: spectra taken point by point on a grid of columns (x) and rows (y), all on the
// same wavelengths. A map source hands them over one row at a time, so that a map of any size is
// read with the memory of a few rows.
#include "base/vectors.h"

#include <memory>
#include <string>
#include <vector>

namespace orvessa {

struct MapLayout {
    std::string FileName;                 // the map file, the folder or the index
    int Columns = 0;                      // x positions
    int Rows = 0;                         // y positions
    Vector Wavelengths;                   // nm, ascending, the same for every spectrum
    Vector XMicrons;                      // position of each column, µm; empty when the file does not say
    Vector YMicrons;                      // position of each row, µm; empty when the file does not say
    std::vector<std::string> Properties;  // "name=value" of the file's own descriptions

    long long Spectra() const { return static_cast<long long>(Columns) * Rows; }
    // The step between columns in µm (0 when unknown), for a scale bar.
    double ColumnStep() const;
};

// One row of a map: Columns spectra of the map's wavelength count, one after the other, and for
// each spectrum why it cannot be used ("" when it can).
struct MapRow {
    int Row = 0;
    int Points = 0;
    std::vector<float> Intensity;  // Columns * Points
    std::vector<std::string> Damage;

    const float* Spectrum(int column) const { return Intensity.data() + static_cast<size_t>(column) * Points; }
    bool Usable(int column) const { return Damage[static_cast<size_t>(column)].empty(); }
};

class MapSource {
public:
    virtual ~MapSource() = default;
    virtual const MapLayout& Layout() const = 0;
    // Reads row `row` into `into`. A spectrum that cannot be read, or holds values no spectrum has,
    // is marked damaged with its reason; a row that cannot be read at all marks every spectrum of
    // it. Only a row outside the map raises RangeError. One thread at a time.
    virtual void ReadRow(int row, MapRow& into) = 0;
    // Messages about the map as a whole that do not stop it (gaps in a folder's grid).
    virtual std::vector<std::string> Warnings() const { return {}; }
};

// Readies `into` for row `row` of a map of `layout`: every spectrum zero and usable. Raises
// RangeError for a row outside the map.
void StartRow(const MapLayout& layout, int row, MapRow& into);

// Marks the spectra of `row` whose values are not numbers, negative beyond any offset or all zero.
void MarkDamagedSpectra(MapRow& row);

// Adds the usable spectra of `row` to `sum` (of the map's wavelength count); returns how many.
int AddUsableSpectra(const MapRow& row, Vector& sum);

// Opens a map: an HDF5 map (".h5", ".hdf5"), a folder of spectrum files whose names carry their
// grid position ("name_x012_y034.txt"), an index table of such files (a ".csv" whose header is
// file,x,y), or a SIF series whose user text describes its raster. Raises FileError naming the file and what is wrong
// when it is none of them. `raster` ("20x15"), when not empty, gives a SIF series the raster its user
// text does not say; std::invalid_argument when it is not columns x rows or the map is no SIF file.
std::unique_ptr<MapSource> OpenMapSource(const std::string& path, const std::string& raster = {});

// Whether a file's name calls for an HDF5 map.
bool IsHdf5MapName(const std::string& fileName);

}  // namespace orvessa
