/*
 * Turns a file into a Spectrum. A path that is not a regular file gives an empty one. CSV tables,
 * SIF and HDF5 maps, Andor ASCII files, single files and files whose partner is not on disk come
 * back as read. A file with a partner is read together with it, and the two are merged with the
 * red one shifted.
 */
#include "processing/spectrum_loader.h"

#include "base/file_names.h"
#include "processing/processing_chain.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_files.h"

namespace orvessa {

std::unique_ptr<Spectrum> LoadSpectrum(const std::string& fileName, double mergeShift, const ReadContext& context)
{
    if (!IsRegularFile(fileName))
        return std::make_unique<Spectrum>();
    Acquisition read;
    const FileFormat format = ReadSpectrumFile(fileName, read, context);
    if (format == FileFormat::CsvTable || format == FileFormat::AndorSif || format == FileFormat::Hdf5Map)
        return SpectrumOf(std::move(read));
    read.FileName = fileName;
    // The partner's name comes from the file name alone; whether it is usable is tested on disk in
    // the next check.
    const std::string partner = PartnerFileName(fileName);
    if (format == FileFormat::AndorAscii || IsSingleFile(fileName) || !IsRegularFile(partner))
        return SpectrumOf(std::move(read));

    // One spectrometer of a pair: merged with its partner, the red one (spectrometer_2) carrying
    // the merge shift.
    Acquisition other;
    ReadSpectrumFile(partner, other, context);
    // Whichever of the two files is the red spectrometer's goes second in the merge and the other
    // first, so the result does not depend on which file of the pair was asked for.
    const bool named = IsRedSpectrometerFile(fileName);
    std::unique_ptr<Spectrum> blue = SpectrumOf(std::move(named ? other : read));
    std::unique_ptr<Spectrum> red = SpectrumOf(std::move(named ? read : other));
    std::unique_ptr<Spectrum> merged = MergeSpectrometers(*blue, *red, mergeShift, 0);
    // The merged spectrum carries the name that was asked for, not the partner's.
    merged->FileName = fileName;
    return merged;
}

}  // namespace orvessa
