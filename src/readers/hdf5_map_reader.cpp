/*
 * Opens an HDF5 map as one spectrum, the mean of its usable spectra, read row by row so only one
 * row is in memory; damaged spectra are left out and the user is told how many.
 */
#include "readers/hdf5_map_reader.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "readers/hdf5_map.h"

namespace orvessa {

void Hdf5MapReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const
{
    const std::unique_ptr<MapSource> map = OpenHdf5Map(source.FileName());
    const MapLayout& layout = map->Layout();
    Vector sum(layout.Wavelengths.size(), 0.0);
    long long used = 0;
    // One MapRow is reused for every row, since StartRow in ReadRow resets it.
    MapRow row;
    for (int r = 0; r < layout.Rows; ++r) {
        map->ReadRow(r, row);
        used += AddUsableSpectra(row, sum);
    }
    if (used == 0)
        throw FileError(source.FileName() + ": no spectrum of the map can be used");
    // A 10 x 10 map with 97 usable spectra is divided by 97 and reported as 97 of 100.
    for (double& v : sum)
        v /= static_cast<double>(used);
    into.Wavelengths = layout.Wavelengths;
    into.Intensity = std::move(sum);
    into.FileName = source.FileName();
    into.Properties = layout.Properties;
    into.Properties.push_back("Map=" + std::to_string(layout.Columns) + " x " + std::to_string(layout.Rows));
    if (used < layout.Spectra())
        context.Show(NameWithoutFolder(source.FileName()) + ": the mean of " + std::to_string(used) + " of its " +
                     std::to_string(layout.Spectra()) + " spectra (the others are damaged)");
}

}  // namespace orvessa
