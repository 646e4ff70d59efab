#include "processing/spectrum_loader.h"

#include "base/file_names.h"
#include "processing/filter.h"
#include "processing/merge.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_files.h"

namespace orvessa {

namespace {
constexpr int kPairWidth = 41;
}  // namespace

std::unique_ptr<Spectrum> LoadSpectrum(const std::string& fileName, double mergeShift, const ReadContext& context)
{
    auto r = std::make_unique<Spectrum>();
    if (!IsRegularFile(fileName))
        return r;
    const FileFormat format = ReadSpectrumFile(fileName, *r, context);
    if (format == FileFormat::CsvTable || format == FileFormat::AndorSif)
        return r;
    r->FileName = fileName;
    const std::string partner = PartnerFileName(fileName);
    if (format == FileFormat::AndorAscii || IsSingleFile(fileName) || !IsRegularFile(partner))
        return r;

    // One spectrometer of a pair: merge it with its partner.
    Spectrum s;
    ReadSpectrumFile(partner, s, context);
    Filter(*r, kPairWidth);
    Filter(s, kPairWidth);
    // The red spectrometer (spectrometer_2) carries the merge shift.
    if (IsRedSpectrometerFile(fileName))
        r->SetShift(mergeShift);
    else
        s.SetShift(mergeShift);
    std::unique_ptr<Spectrum> c = Combine(*r, s);
    c->FileName = fileName;
    return c;
}

}  // namespace orvessa
