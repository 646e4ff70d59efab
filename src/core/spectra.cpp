/*
 * Keeps a spectrum's bookkeeping: it clears the loaded and derived data, copies another spectrum,
 * selects one frame as the intensity and applies a wavelength shift to the loaded axis.
 */
#include "core/spectra.h"

#include <filesystem>

void Spectrum::Clear()
{
    ClearPeakList();
    // fShift, Spectra, Mask and SigmaIter survive Clear; Load relies on the kept fShift to reapply
    // a shift set before loading.
    fwl.clear();
    WL.clear();
    Int.clear();
    fInt.clear();
    Peaks.clear();
    Pseudo.clear();
}

void Spectrum::Assign(const Spectrum& source)
{
    // Without this guard, ClearPeakList would empty the source's list before it is copied.
    if (&source == this)
        return;
    fwl = source.fwl;
    fShift = source.fShift;
    WL = source.WL;
    Int = source.Int;
    fInt = source.fInt;
    Peaks = source.Peaks;
    Pseudo = source.Pseudo;
    ClearPeakList();
    PeakList.reserve(source.PeakList.size());
    for (const Peak& p : source.PeakList)
        PeakList.push_back(Peak{p.WL, p.Int, std::nullopt});
    Mask = source.Mask;
    SigmaIter = source.SigmaIter;
}

void Spectrum::SetSpectrum(int n)
{
    ClearPeakList();
    Int.clear();
    fInt.clear();
    Peaks.clear();
    Pseudo.clear();
    // -1 marks that no frame is selected when n is out of range, and Int then stays empty.
    fCurrentSpectrum = -1;
    if (n >= 0 && n < SpectrumCount()) {
        fCurrentSpectrum = n;
        Int = Spectra[n];
    }
}

std::string Spectrum::GetShortFileName() const
{
    // The file name without folder, its extension replaced by "." and the point count.
    const std::filesystem::path name = std::filesystem::path(FileName).filename();
    return name.stem().string() + "." + std::to_string(GetCount());
}

void Spectrum::ClearPeakList()
{
    PeakList.clear();
}

void Spectrum::SetShift(double x)
{
    fShift = x;
    // WL follows fwl's size, so the point count tracks the loaded axis, e.g. fwl {500, 501} with x
    // 0.5 gives WL {500.5, 501.5}.
    WL.resize(fwl.size());
    for (size_t i = 0; i < fwl.size(); ++i)
        WL[i] = fwl[i] + x;
}
