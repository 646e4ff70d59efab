#pragma once
// The unmixer: a dark, a medium, a sample and standard spectra read from files, and a run that
// fits every acquisition of the sample as a weighted sum of the medium and the standards' differences
// from it. The window and orvessa-cli unmix both drive it.
#include "base/errors.h"
#include "readers/spectrum_reader.h"
#include "spectrum/spectrum.h"

#include <memory>
#include <string>
#include <vector>

namespace orvessa {

class IniFile;

// A run that cannot start; the message says why ("Load a medium/solvent spectrum first.", or which
// spectra are not on the wavelengths of the medium).
class UnmixRefused : public Error {
public:
    using Error::Error;
};

struct UnmixResult {
    std::vector<std::string> Labels;  // the medium first, then the standards; unique
    Vector Mean;                      // weight of each label
    Vector Spread;                    // of each weight over the acquisitions
    int Acquisitions = 0;             // of the sample, fitted one by one
    Vector CompositionWL;             // the medium's wavelengths
    Vector Composition;               // the sum of the basis spectra with the mean weights
    Vector SampleWL;
    Vector SampleSignal;  // the sample minus the dark
};

class Unmixer {
public:
    // Files are read with the merge shift of the spectrometer_2 file of a pair; readers' messages
    // go to `context`.
    Unmixer(double mergeShift, ReadContext context);
    // For the files loaded from now on.
    void SetMergeShift(double mergeShift) { mergeShift_ = mergeShift; }

    void LoadDark(const std::string& path);
    void LoadMedium(const std::string& path);
    void LoadSample(const std::string& path);
    void AddStandards(const std::vector<std::string>& paths);
    // Removes every checked standard, or the selected one (an index, -1 for none) when none is checked.
    // Returns the indices removed, last first.
    std::vector<int> RemoveStandards(const std::vector<bool>& checked, int selected);

    const Spectrum& Dark() const { return *dark_; }
    const Spectrum& Medium() const { return *medium_; }
    const Spectrum& Sample() const { return *sample_; }
    const std::string& DarkPath() const { return darkPath_; }
    const std::string& MediumPath() const { return mediumPath_; }
    const std::string& SamplePath() const { return samplePath_; }
    int StandardCount() const { return static_cast<int>(standards_.size()); }
    const Spectrum& Standard(int i) const { return *standards_.at(static_cast<size_t>(i)); }
    const std::string& StandardPath(int i) const { return standardPaths_.at(static_cast<size_t>(i)); }

    // Whether s lies on the medium's wavelengths: the same point count and, when there are points,
    // first and last wavelengths within 0.5 nm of the medium's. Otherwise `description` says what
    // s is ("name, N points a .. b nm", or "not loaded").
    bool CheckCompatible(const Spectrum& s, std::string& description) const;

    // Subtracts the dark from the medium, the standards and the sample, takes the medium and each
    // standard minus the medium as the basis and fits the sample's acquisitions on it. Raw data
    // stay as read, so a second run gives the same result. Raises UnmixRefused, or SolveError when
    // the basis is (nearly) linearly dependent.
    UnmixResult Run();

    // The files of the settings file's sections "Decomposition" and "Standard"; files that no
    // longer exist are skipped.
    void RestoreState(const IniFile& settings);
    void StoreState(IniFile& settings) const;

private:
    std::unique_ptr<Spectrum> Load(const std::string& path) const;

    double mergeShift_;
    ReadContext context_;
    std::unique_ptr<Spectrum> dark_, medium_, sample_;
    std::string darkPath_, mediumPath_, samplePath_;
    std::vector<std::unique_ptr<Spectrum>> standards_;
    std::vector<std::string> standardPaths_;
};

// Two-character labels made unique: a label met before gets the smallest number from 2 up that
// makes it new ("Cu", "Cu2").
std::vector<std::string> UniqueLabels(const std::vector<std::string>& labels);
// The first two characters (not bytes) of a text.
std::string FirstTwoCharacters(const std::string& text);

}  // namespace orvessa
