/*
 * Helpers shared by all map sources, and the choice of source for a path. A source's ReadRow
 * resets the row with StartRow, fills intensities and damage, then calls MarkDamagedSpectra;
 * consumers sum usable spectra with AddUsableSpectra.
 */
#include "readers/map_source.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "readers/folder_map.h"
#include "readers/hdf5_map.h"
#include "readers/sif_map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace orvessa {

// Mean spacing from the end positions: {0, 2, 4, 6} gives 6 / 3 = 2; abs keeps a descending axis
// positive.
double MapLayout::ColumnStep() const
{
    if (XMicrons.size() < 2)
        return 0;
    return std::abs(XMicrons.back() - XMicrons.front()) / static_cast<double>(XMicrons.size() - 1);
}

// Throws before touching into; otherwise clears every intensity and reason, so nothing from the
// last row remains.
void StartRow(const MapLayout& layout, int row, MapRow& into)
{
    if (row < 0 || row >= layout.Rows)
        throw RangeError("row " + std::to_string(row) + " is outside the map's " + std::to_string(layout.Rows));
    const size_t points = layout.Wavelengths.size();
    into.Row = row;
    into.Points = static_cast<int>(points);
    into.Intensity.assign(static_cast<size_t>(layout.Columns) * points, 0.0f);
    into.Damage.assign(static_cast<size_t>(layout.Columns), "");
}

// Spectra the reader already marked keep its reason; non-numbers are tested before all-zero, so
// NaN wins.
void MarkDamagedSpectra(MapRow& row)
{
    const int columns = static_cast<int>(row.Damage.size());
    for (int c = 0; c < columns; ++c) {
        if (!row.Usable(c))
            continue;
        const float* s = row.Spectrum(c);
        const float* end = s + row.Points;
        if (std::any_of(s, end, [](float v) { return !std::isfinite(v); }))
            row.Damage[static_cast<size_t>(c)] = "values that are not numbers";
        else if (std::all_of(s, end, [](float v) { return v == 0.0f; }))
            row.Damage[static_cast<size_t>(c)] = "no signal (every value is zero)";
    }
}

// sum must have Points entries; damaged spectra add nothing.
int AddUsableSpectra(const MapRow& row, Vector& sum)
{
    int used = 0;
    for (int c = 0; c < static_cast<int>(row.Damage.size()); ++c) {
        if (!row.Usable(c))
            continue;
        const float* s = row.Spectrum(c);
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += s[i];
        ++used;
    }
    return used;
}

bool IsHdf5MapName(const std::string& fileName)
{
    return HasExtension(fileName, ".h5") || HasExtension(fileName, ".hdf5");
}

// A raster always means a SIF series. Otherwise a folder is tried first, then existence, then the
// extension; the error_code overloads return false instead of throwing, so an unreadable path ends
// as "was not found".
std::unique_ptr<MapSource> OpenMapSource(const std::string& path, const std::string& raster)
{
    if (!raster.empty()) {
        const std::optional<SifRaster> given = RasterOfText(raster);
        if (!given)
            throw std::invalid_argument("the raster " + raster + " is not columns x rows, such as 20x15");
        if (!HasExtension(path, ".sif"))
            throw std::invalid_argument("a raster is for a SIF series; " + path + " is not a .sif file");
        return OpenSifMap(path, given);
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return OpenFolderMap(path);
    if (!std::filesystem::exists(path, error))
        throw FileError(path + " was not found");
    if (IsHdf5MapName(path))
        return OpenHdf5Map(path);
    if (HasExtension(path, ".csv"))
        return OpenIndexedMap(path);
    if (HasExtension(path, ".sif"))
        return OpenSifMap(path);
    throw FileError(path +
                    " is not a map: give an HDF5 map (.h5, .hdf5), a folder of spectrum files named "
                    "name_x012_y034.txt, an index table (.csv with the columns file,x,y) or a SIF series of a raster");
}

}  // namespace orvessa
