/*
 * Holds one spectrum's points and what processing derives from them, and reads values off its
 * wavelength axis. Load empties the points and derived vectors through Clear, takes the
 * acquisition and builds WL from LoadedWL plus the shift, so WL follows LoadedWL only through
 * SetShift. SelectFrame swaps Int for one frame and drops the vectors derived from it. Intensity
 * and StepAt binary-search WL and expect it ascending.
 */
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace orvessa {

void Spectrum::Clear()
{
    PeakList.clear();
    LoadedWL.clear();
    WL.clear();
    Int.clear();
    BackgroundFree.clear();
    Peaks.clear();
    Pseudo.clear();
}

void Spectrum::Load(Acquisition acquisition, double shift)
{
    Clear();
    LoadedWL = std::move(acquisition.Wavelengths);
    Int = std::move(acquisition.Intensity);
    Frames = std::move(acquisition.Frames);
    SifProperties = std::move(acquisition.Properties);
    FileName = std::move(acquisition.FileName);
    // Frame 0 is the frames' mean when the file has several, matching Int, which the acquisition
    // gives as that mean.
    currentFrame_ = 0;
    SetShift(shift);
}

// The frames, properties, file name and current frame of this spectrum stay as they were.
void Spectrum::Assign(const Spectrum& source)
{
    if (&source == this)
        return;
    LoadedWL = source.LoadedWL;
    shift_ = source.shift_;
    WL = source.WL;
    Int = source.Int;
    BackgroundFree = source.BackgroundFree;
    Peaks = source.Peaks;
    Pseudo = source.Pseudo;
    PeakList = source.PeakList;
    Mask = source.Mask;
    SigmaIter = source.SigmaIter;
}

void Spectrum::SelectFrame(int n)
{
    PeakList.clear();
    Int.clear();
    BackgroundFree.clear();
    Peaks.clear();
    Pseudo.clear();
    // An n outside the frames leaves Int empty and the frame at -1, so Intensity then reads 0
    // everywhere.
    currentFrame_ = -1;
    if (n >= 0 && n < FrameCount()) {
        currentFrame_ = n;
        Int = Frames[n];
    }
}

std::string Spectrum::ShortFileName() const
{
    const std::filesystem::path name = std::filesystem::path(FileName).filename();
    // "/data/run7.sif" with 1024 points gives "run7.1024".
    return name.stem().string() + "." + std::to_string(Count());
}

std::string Spectrum::OtherXAxis() const
{
    constexpr std::string_view kKey = "XAxisType=";
    // Only the first "XAxisType=" property decides; "XAxisType=Wavelength (nm)" gives an empty
    // string whatever its case, "XAxisType=Pixel number" gives "Pixel number".
    for (const std::string& property : SifProperties) {
        if (!property.starts_with(kKey))
            continue;
        const std::string axis = property.substr(kKey.size());
        std::string lower = axis;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return axis.empty() || lower.starts_with("wavelength") ? std::string() : axis;
    }
    return {};
}

void Spectrum::SetShift(double x)
{
    shift_ = x;
    WL.resize(LoadedWL.size());
    for (size_t i = 0; i < LoadedWL.size(); ++i)
        WL[i] = LoadedWL[i] + x;
}

double Spectrum::Intensity(double w, const Vector& v) const
{
    const size_t n = WL.size();
    // A vector that does not reach every point (no derived signal yet) reads as no signal.
    if (n == 0 || v.size() < n)
        return 0;
    if (w <= WL[0])
        return v[0];
    if (w >= WL[n - 1])
        return v[n - 1];
    size_t lo = 0;
    size_t hi = n - 1;
    // Keeps WL[lo] <= w < WL[hi] until the two are neighbours: with WL {400, 401, 402}, v {10, 20,
    // 40} and w 401.5, lo is 1 and hi is 2, giving 20 + 20 * 0.5 = 30.
    while (hi - lo >= 2) {
        const size_t mid = lo + (hi - lo) / 2;
        if (WL[mid] > w)
            hi = mid;
        else
            lo = mid;
    }
    return v[lo] + (v[hi] - v[lo]) * (w - WL[lo]) / (WL[hi] - WL[lo]);
}

double Spectrum::StepAt(double w) const
{
    const size_t n = WL.size();
    if (n < 2)
        return 0;
    size_t lo = 0;
    size_t hi = n - 1;
    // Without end clamping, a w below the first point gives the first spacing and one at or past
    // the last point gives the last spacing.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (w >= WL[mid])
            lo = mid;
        else
            hi = mid;
    }
    return WL[hi] - WL[lo];
}

}  // namespace orvessa
