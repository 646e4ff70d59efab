/*
 * Chains the processing steps on a Spectrum, each reading what the previous one wrote, so their
 * order matters. ProcessSpectrum runs Filter and then PlacePeaks, and PlacePeaks lists the peaks
 * and then resamples them through OnGrid. MergeSpectrometers smooths each side with the main width
 * regardless of file format, then merges them.
 */
#include "processing/processing_chain.h"

#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/merge.h"
#include "processing/peaks.h"

namespace orvessa {

int SmoothingWidth(FileFormat format)
{
    // Only Andor ASCII exports get the narrow window.
    return format == FileFormat::AndorAscii ? kAsciiSmoothingWidth : kSmoothingWidth;
}

std::unique_ptr<Spectrum> SpectrumOf(Acquisition acquisition, double shift)
{
    auto spectrum = std::make_unique<Spectrum>();
    spectrum->Load(std::move(acquisition), shift);
    return spectrum;
}

void ProcessSpectrum(Spectrum& spectrum, const WavelengthGrid& grid, int width)
{
    Filter(spectrum, width);
    PlacePeaks(spectrum, grid);
}

void PlacePeaks(Spectrum& spectrum, const WavelengthGrid& grid)
{
    CreatePeakList(spectrum);
    OnGrid(spectrum, grid);
}

void OnGrid(Spectrum& spectrum, const WavelengthGrid& grid)
{
    CreatePseudo(spectrum, grid);
    CreateMask(spectrum);
}

std::unique_ptr<Spectrum> MergeSpectrometers(Spectrum& blue, Spectrum& red, double mergeShift, double totalShift)
{
    Filter(blue, kSmoothingWidth);
    Filter(red, kSmoothingWidth);
    // The shift is set before Combine, which orders and overlaps the two by their wavelengths.
    red.SetShift(mergeShift);
    std::unique_ptr<Spectrum> merged = Combine(blue, red);
    // The merged signals come from the already filtered sides.
    merged->SetShift(totalShift);
    return merged;
}

}  // namespace orvessa
