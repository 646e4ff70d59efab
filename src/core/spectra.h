#pragma once
#include "core/vectors.h"
#include "elements/index.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One peak of a spectrum's peak list.
struct Peak {
    double WL = 0;   // wavelength in nm (middle of the peak's extent)
    double Int = 0;  // height
    // The line the identification puts the peak down to (at most one entry); absent until then.
    std::optional<LineIndex> elements;
};
using PeakArray = std::vector<Peak>;

// One measured spectrum on its own wavelength axis, with its frames and everything processing
// derives from it. Loaders fill it, the merge makes a new one from two, processing adds the
// derived vectors; the windows, the identification and the unmixer read it.
class Spectrum {
public:
    Spectrum() = default;
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // --- fields, in their documented order ---
    Vector fwl;                 // wavelengths as loaded, without shift
    double fShift = 0;           // shift currently added to fwl
    VectorList Spectra;         // frames: mean first, then one per column/frame (or one vector)
    VectorList fSpectra;        // frames minus a background vector
    VectorList pSpectra;        // fSpectra minus a medium vector
    int32_t fCurrentSpectrum = 0;
    std::vector<std::string> sifprops;  // "Name=Value" per SIF property
    Vector WL;                  // fwl + fShift; its count is the point count
    Vector Int;                 // intensity: mean of the frames or the selected frame
    Vector fInt;                // background-free signal
    Vector Peaks;               // peak signal
    Vector Pseudo;              // Peaks resampled onto the common grid (SpectrumDim points) or empty
    PeakArray PeakList;         // peaks found in Peaks, ascending wavelength
    BoolVector Mask;            // per grid point: Pseudo is not zero
    double SigmaIter = 0;        // noise of Int around its baseline (iterative clipping)
    std::string FileName;        // full path of the source file, empty when none

    // --- bookkeeping ---
    void Clear();
    void Assign(const Spectrum& source);
    void SetSpectrum(int n);
    int SpectrumCount() const { return Spectra.Count(); }
    int GetCount() const { return static_cast<int>(WL.size()); }
    int GetPeakCount() const { return static_cast<int>(PeakList.size()); }
    std::string GetShortFileName() const;
    void ClearPeakList();
    void SetShift(double x);

    int Count() const { return GetCount(); }
    int PeakCount() const { return GetPeakCount(); }
    std::string ShortFileName() const { return GetShortFileName(); }
    int CurrentSpectrum() const { return fCurrentSpectrum; }
    double Shift() const { return fShift; }

    // --- loaders (file errors raise EFileError, conversion errors EConvertError) ---
    void Load(const std::string& fname);        // spectrometer text file
    void AndorLoad(const std::string& fname);   // Andor ASCII export
    void LoadCSV(const std::string& fname);     // CSV table
    Spectrum& AndorLoadSIF(const std::string& fname);

    // --- merge and subtractions ---
    std::unique_ptr<Spectrum> Combine(const Spectrum& sp) const;
    void SubBackground(const Vector& b);  // raises ERangeError "Vector sizes mismatch (%d, %d)"
    void SubMedium(const Vector& b);

    // --- processing, always in this order ---
    void Filter(int width);
    void CreatePeakList();
    void CreatePseudo();
    void CreateMask();
    double Intensity(double w, const Vector& V) const;
    double StepAt(double w) const;

private:
    void Threshold(double x);
    bool IsPeak(int j) const;
};
