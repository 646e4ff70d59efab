#pragma once
#include "base/vectors.h"
#include "spectrum/acquisition.h"

#include <string>
#include <vector>

namespace orvessa {

// One peak of a spectrum's peak list.
struct Peak {
    double WL = 0;   // wavelength in nm (middle of the peak's extent)
    double Int = 0;  // height
};
using PeakArray = std::vector<Peak>;

// One measured spectrum on its own wavelength axis, with its frames and everything processing
// derives from it. It takes an acquisition of a reader, the merge makes a new one from two,
// processing adds the derived vectors; the windows, the identification and the unmixer read it.
class Spectrum {
public:
    Spectrum() = default;
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    Vector LoadedWL;                         // wavelengths as loaded, without shift
    VectorList Frames;                       // mean first, then one per column/frame (or one vector)
    VectorList BackgroundFreeFrames;         // frames minus a background vector
    std::vector<std::string> SifProperties;  // "Name=Value" per SIF property
    Vector WL;                               // LoadedWL + Shift(); its count is the point count
    Vector Int;                              // intensity: mean of the frames or the selected frame
    Vector BackgroundFree;                   // background-free signal
    Vector Peaks;                            // peak signal
    Vector Pseudo;                           // Peaks resampled onto the common grid, or empty
    PeakArray PeakList;                      // peaks found in Peaks, ascending wavelength
    BoolVector Mask;                         // per grid point: Pseudo is not zero
    double SigmaIter = 0;                    // noise of Int around its baseline (iterative clipping)
    std::string FileName;                    // full path of the source file, empty when none

    // Empties the points and the derived vectors; frames, noise and file name stay.
    void Clear();
    // Takes the acquisition's points (their wavelengths plus `shift`), frames, properties and file
    // name; the derived vectors are emptied, the noise stays until processing finds it again.
    void Load(Acquisition acquisition, double shift);
    // Copies the points, the derived vectors, the peak list, mask and noise of `source`.
    void Assign(const Spectrum& source);
    // Makes frame n the intensity (derived vectors emptied); outside the frames, no intensity.
    void SelectFrame(int n);
    int CurrentFrame() const { return currentFrame_; }
    int FrameCount() const { return Frames.Count(); }
    int Count() const { return static_cast<int>(WL.size()); }
    int PeakCount() const { return static_cast<int>(PeakList.size()); }
    // The file name without folder, its extension replaced by "." and the point count.
    std::string ShortFileName() const;
    // What the x axis holds when it is not a wavelength, as the file names it ("Pixel number",
    // "Raman shift"): a camera file without a wavelength calibration. Empty for wavelengths.
    std::string OtherXAxis() const;

    double Shift() const { return shift_; }
    // WL := LoadedWL + x.
    void SetShift(double x);

    // V (one value per point) read at wavelength w by linear interpolation between the points,
    // its end values beyond them; 0 for a vector that does not cover the points.
    double Intensity(double w, const Vector& v) const;
    // The spacing of the two points around w.
    double StepAt(double w) const;

private:
    double shift_ = 0;
    int currentFrame_ = 0;
};

}  // namespace orvessa
