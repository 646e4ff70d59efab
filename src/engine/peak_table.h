#pragma once
// The bottom of the identification: the data range of the spectrum, the measured peaks inside it
// and how close a line must come to a peak to be found.
#include "engine/results.h"

#include <vector>

namespace orvessa {

class Spectrum;
struct Settings;
struct WavelengthGrid;

// The range where the instrument delivered data, within the grid.
struct DataRange {
    double Min = 0;
    double Max = 0;
    bool Contains(double wl) const { return Min <= wl && wl <= Max; }
};

struct PeakTable {
    DataRange Range;
    std::vector<AnalysisPeak> List;  // ascending wavelength, as the spectrum's peak list
    double MaxPeak = 0;              // the highest peak
    double Tolerance = 0;            // 2 line widths: the least matching window

    // Whether the peaks rise in wavelength, as the walks over them need.
    bool Ascending() const;
    // The nearest peak to x: the first peak not below x, or its lower neighbour when that one is
    // strictly nearer; -1 without peaks.
    int Nearest(double x) const;
    // Makes Nearest look the peaks up in a table of wavelength buckets instead of a binary search:
    // the engine asks for the nearest peak of every line at every offset trial. A List changed
    // afterwards is searched the plain way until this is called again.
    void IndexWavelengths();

private:
    int FirstNotBelow(double x) const;  // in 0 .. List.size() - 1

    std::vector<int> bucketFirst_;  // per bucket, the first peak not below the bucket's start
    double bucketScale_ = 0;        // buckets per nm
    size_t indexedCount_ = 0;
};

// Leading and trailing exact zeros of the intensity are no data.
DataRange FindDataRange(const Spectrum& spectrum, const WavelengthGrid& grid);
// The matching window of a peak at wl: the tolerance, or 1.5 point spacings where the spectrum is
// coarser.
double PeakTolerance(const Spectrum& spectrum, double tolerance, double wl);
// The peaks of the spectrum inside its data range, with their windows.
PeakTable CollectPeaks(const Spectrum& spectrum, const DataRange& range, const Settings& settings);

}  // namespace orvessa
