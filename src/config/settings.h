#pragma once
#include <cstdint>
#include <string>

namespace orvessa {

// Which verdicts the identification gives: the verified ones, which weigh shared lines, the number
// of elements tested, missing strong lines and the ambient gas, or the engine's literal ones.
enum class VerdictMode : uint8_t { Verified, Literal };

// The gas around the plasma: its elements show in every spectrum.
enum class AmbientGas : uint8_t { Air, Argon, Helium, None };

// Which value of a line the line database gives the element spectra and the identification: the
// observed relative intensity, the transition probability or the line strength. The settings file
// stores the numbers.
enum class LineMeasure : uint8_t { Intensity = 0, Probability = 1, Strength = 2 };

// How the amounts of a quantification are closed to 100 %: as elements, or as the usual oxides of
// rocks and soils (SiO2, Al2O3, FeO, ...).
enum class Closure : uint8_t { Elements, Oxides };

// The settings record: the common wavelength grid and the analysis parameters every subsystem
// shares. A value: the session owns the current record and hands it down. The defaults are the
// member initialisers; setting_table.h describes every field for the settings file, the dialog,
// --show-settings and the Python module.
struct Settings {
    double MaxAccuracy = 3.0;                           // largest line accuracy value a pseudo-spectrum still uses
    double LineSigma = 0.075;                           // Gaussian standard deviation in nm of every drawn line
    int32_t SpectrumDim = 8000;                         // number of grid points
    double MinWaveLength = 214.661;                     // nm of grid point 0
    double MaxWaveLength = 631.357;                     // nm of grid point SpectrumDim - 1
    double MergeShift = 0.18;                           // nm added to the red spectrometer before the merge
    double Shift = 0.0;                                 // nm added to the merged spectrum
    LineMeasure SpectrumType = LineMeasure::Intensity;  // the line value the element spectra use
    VerdictMode Verdicts = VerdictMode::Verified;
    AmbientGas Gas = AmbientGas::Air;
    // A detected element whose lines carry less than this part of the peak signal, in percent, is
    // a Trace (verified verdicts).
    double TraceSharePercent = 2;
    bool Quantify = false;  // calibration-free quantification after every identification
    Closure QuantityClosure = Closure::Elements;
    double MinTemperatureK = 4000;  // a plasma temperature found outside is no result
    double MaxTemperatureK = 20000;
    int32_t MonteCarloDraws = 20;  // fits on line intensities drawn within their noise

    // The grid step (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1).
    double Step() const { return (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1); }
    // A grid is usable when it has at least 2 points and a non-empty range (see also the ranges of
    // setting_table.cpp, which settings from a file, the dialog or Python keep to).
    static bool ValidGrid(int32_t dim, double minWl, double maxWl) { return dim >= 2 && maxWl != minWl; }
    // Replaces the grid by `dim` points from minWl to maxWl.
    void SetGrid(double minWl, double maxWl, int32_t dim);
};

// The values a numeric setting outside the settings record may take (the record's are in
// setting_table.h): beyond them the program would take unbounded time or memory.
struct SettingRange {
    const char* Key;
    double Min;
    double Max;
    bool Holds(double value) const { return value >= Min && value <= Max; }  // false for NaN
};
// The main window's "Tolerance" of the table of lines near the cursor ("Main" section).
extern const SettingRange kToleranceRange;

// "LineSigma = 1e300 is outside 1e-06 ... 2": why a value is refused.
std::string RangeRefusal(const char* key, double min, double max, const std::string& value);
std::string RangeRefusal(const SettingRange& range, const std::string& value);

// "verified", "literal"; "air", "argon", "helium", "none": the words of the settings file (its
// table of settings holds them).
const char* VerdictModeName(VerdictMode mode);
const char* AmbientGasName(AmbientGas gas);

}  // namespace orvessa
