#pragma once
// HDF5 maps. The layout, as written by Hdf5MapWriter and read by OpenHdf5Map:
//   /wavelength   N values, nm, ascending
//   /spectra      rows x columns x N, float32 or uint16 (any numeric type is read), chunked per row
//   /x_um, /y_um  optional, the position of each column and row in µm
// Attributes of the file and of /spectra are kept as the map's properties.
#include "readers/map_source.h"

#include <memory>
#include <mutex>
#include <string>

namespace orvessa {

// The HDF5 library is built without its thread-safe option: every call into it, by any file of the
// program, holds this lock. QuietHdf5Library stops the library printing its error stack (its
// exceptions say what went wrong).
std::mutex& Hdf5LibraryLock();
void QuietHdf5Library();

// Raises FileError naming the file and what is wrong: not HDF5, truncated, a dataset missing, a
// shape that does not agree with the wavelengths.
std::unique_ptr<MapSource> OpenHdf5Map(const std::string& fileName);

enum class MapSampleType { Float32, UInt16 };

// Writes an HDF5 map row by row (the example tool, the tests and the benchmark make maps with it).
class Hdf5MapWriter {
public:
    // Raises FileError when the file cannot be created.
    Hdf5MapWriter(const std::string& fileName, const MapLayout& layout, MapSampleType type);
    ~Hdf5MapWriter();
    Hdf5MapWriter(const Hdf5MapWriter&) = delete;
    Hdf5MapWriter& operator=(const Hdf5MapWriter&) = delete;

    // Row `row`: Columns * N intensities (rounded and clipped to 0..65535 for uint16).
    void WriteRow(int row, const std::vector<float>& intensity);
    void SetAttribute(const std::string& name, const std::string& value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvessa
