#include "core/spectra.h"

#include <filesystem>

void TSpectra::Clear()
{
    ClearPeakList();
    fwl.clear();
    WL.clear();
    Int.clear();
    fInt.clear();
    Peaks.clear();
    Pseudo.clear();
}

void TSpectra::Assign(const TSpectra& source)
{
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
    for (const TPeak& p : source.PeakList)
        PeakList.push_back(TPeak{p.WL, p.Int, std::nullopt});
    Mask = source.Mask;
    SigmaIter = source.SigmaIter;
}

void TSpectra::SetSpectrum(int n)
{
    ClearPeakList();
    Int.clear();
    fInt.clear();
    Peaks.clear();
    Pseudo.clear();
    fCurrentSpectrum = -1;
    if (n >= 0 && n < SpectrumCount()) {
        fCurrentSpectrum = n;
        Int = Spectra[n];
    }
}

std::string TSpectra::GetShortFileName() const
{
    // The file name without folder, its extension replaced by "." and the point count.
    const std::filesystem::path name = std::filesystem::path(FileName).filename();
    return name.stem().string() + "." + std::to_string(GetCount());
}

void TSpectra::ClearPeakList()
{
    PeakList.clear();
}

void TSpectra::SetShift(double x)
{
    fShift = x;
    WL.resize(fwl.size());
    for (size_t i = 0; i < fwl.size(); ++i)
        WL[i] = fwl[i] + x;
}
