#pragma once
#include <cstdint>

class IniFile;

// The settings record: the common wavelength grid and the analysis parameters every subsystem shares.
struct Settings {
    double MaxAccuracy = 3.0;       // largest line accuracy value a pseudo-spectrum still uses
    double LineSigma = 0.075;       // Gaussian standard deviation in nm of every drawn line
    int32_t SpectrumDim = 8000;     // number of grid points
    double MinWaveLength = 214.661; // nm of grid point 0
    double MaxWaveLength = 631.357; // nm of grid point SpectrumDim - 1
    double Step = 0.0;              // derived: (Max - Min) / (SpectrumDim - 1); never stored
    double MergeShift = 0.18;       // nm added to the red spectrometer before the merge
    double Shift = 0.0;             // nm added to the merged spectrum
    uint8_t SpectrumType = 0;       // 0 intensity, 1 transition probability, 2 line strength

    // Recomputes Step; whoever changes MinWaveLength, MaxWaveLength or SpectrumDim calls it.
    constexpr void UpdateStep() { Step = (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1); }
    // A grid is usable when it has at least 2 points and a non-empty range.
    static bool ValidGrid(int32_t dim, double minWl, double maxWl) { return dim >= 2 && maxWl != minWl; }

    double WaveLength(int i) const { return MinWaveLength + i * Step; }
    // Nearest grid index (halfway values to the even index), clamped to 0 .. SpectrumDim - 1.
    int WaveIndex(double x) const;
};

// The process's settings record and its defaults. Each thread has its own pair, so that parallel
// workers of the command line each run on their own grid; the application uses its main thread's.
// Defined here, constant-initialised, rather than declared extern: every use then reaches the
// variable directly, without the run-time check for a thread-local initialiser that an extern
// declaration costs on each access (and that GCC's undefined-behaviour sanitizer miscompiles
// once the linker relaxes the thread-local access). The record starts with a usable grid.
namespace options_detail {
constexpr Settings WithStep(Settings o)
{
    o.UpdateStep();
    return o;
}
}  // namespace options_detail
inline thread_local Settings Options = options_detail::WithStep(Settings{});
inline thread_local Settings DefaultOptions = Settings{};

// Section "Options" of the settings file, keys in the order SaveOptions writes them. A missing key or
// a value that does not convert gives DefaultOptions' value. A grid of fewer than 2 points or with
// MinWaveLength equal to MaxWaveLength has no step: it is refused and the three grid fields take
// DefaultOptions' values. Step is recomputed.
void LoadOptions(const IniFile& ini);
void SaveOptions(IniFile& ini);
// The same on the process-wide SettingsFile; without one, LoadOptions gives the defaults and
// SaveOptions writes nothing.
void LoadOptions();
void SaveOptions();

inline double WaveLength(int i) { return Options.WaveLength(i); }
inline int WaveIndex(double x) { return Options.WaveIndex(x); }
