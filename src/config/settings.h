#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orvessa {

// Which verdicts the identification gives: the verified ones, which weigh shared lines, the number
// of elements tested, missing strong lines and the ambient gas, or the engine's literal ones.
enum class VerdictMode : uint8_t { Verified, Literal };

// The gas around the plasma: its elements show in every spectrum.
enum class AmbientGas : uint8_t { Air, Argon, Helium, None };

// The settings record: the common wavelength grid and the analysis parameters every subsystem
// shares. A value: the session owns the current record and hands it down.
struct Settings {
    double MaxAccuracy = 3.0;        // largest line accuracy value a pseudo-spectrum still uses
    double LineSigma = 0.075;        // Gaussian standard deviation in nm of every drawn line
    int32_t SpectrumDim = 8000;      // number of grid points
    double MinWaveLength = 214.661;  // nm of grid point 0
    double MaxWaveLength = 631.357;  // nm of grid point SpectrumDim - 1
    double MergeShift = 0.18;        // nm added to the red spectrometer before the merge
    double Shift = 0.0;              // nm added to the merged spectrum
    uint8_t SpectrumType = 0;        // 0 intensity, 1 transition probability, 2 line strength
    VerdictMode Verdicts = VerdictMode::Verified;
    AmbientGas Gas = AmbientGas::Air;

    // The grid step (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1).
    double Step() const { return (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1); }
    // A grid is usable when it has at least 2 points and a non-empty range (see also the ranges
    // below, which settings from a file or the dialog keep to).
    static bool ValidGrid(int32_t dim, double minWl, double maxWl) { return dim >= 2 && maxWl != minWl; }
    // Replaces the grid by `dim` points from minWl to maxWl.
    void SetGrid(double minWl, double maxWl, int32_t dim);
};

// The values a numeric setting may take: beyond them the grid, the element spectra or the sums of
// the processing would take unbounded time or memory, or overflow. A settings file or the settings
// dialog giving a value outside is refused.
struct SettingRange {
    const char* Key;
    double Min;
    double Max;
    bool Holds(double value) const { return value >= Min && value <= Max; }  // false for NaN
};
extern const SettingRange kMaxAccuracyRange;
extern const SettingRange kLineSigmaRange;
extern const SettingRange kSpectrumDimRange;
extern const SettingRange kMinWaveLengthRange;
extern const SettingRange kMaxWaveLengthRange;
extern const SettingRange kMergeShiftRange;
extern const SettingRange kShiftRange;
// The main window's "Tolerance" of the table of lines near the cursor ("Main" section).
extern const SettingRange kToleranceRange;

// "LineSigma = 1e300 is outside 1e-06 ... 2": why a value is refused.
std::string RangeRefusal(const SettingRange& range, const std::string& value);
// The first setting of the record outside its range, or an empty text when all are within; the
// grid also needs MaxWaveLength to differ from MinWaveLength.
std::string FirstRangeRefusal(const Settings& settings);

// "verified", "literal"; "air", "argon", "helium", "none": the words of the settings file.
const char* VerdictModeName(VerdictMode mode);
const char* AmbientGasName(AmbientGas gas);
// The value a word names (letter case ignored); nothing for another word.
std::optional<VerdictMode> VerdictModeNamed(const std::string& name);
std::optional<AmbientGas> AmbientGasNamed(const std::string& name);

}  // namespace orvessa
