#pragma once
// The measured lines of a quantification: the peaks of the spectrum that hold lines of the elements
// to quantify, each with its area (the integrated background-free signal) and the lines of known
// transition probability in its window.
#include "plasma/atomic_data.h"
#include "quantification/quantification.h"

#include <string>
#include <vector>

namespace orvessa {

class Spectrum;
struct PeakTable;

struct LineInPeak {
    size_t Element = 0;  // in the list of elements measured
    const Species* From = nullptr;
    const AtomicLine* Line = nullptr;
};

struct MeasuredPeak {
    double WL = 0;
    double Area = 0;     // counts x nm
    double AreaErr = 0;  // from the noise under it
    std::vector<LineInPeak> Lines;
};

struct LineMeasurement {
    std::vector<MeasuredPeak> Peaks;
    std::vector<LineLeftOut> LeftOut;  // saturated, or on a peak another element takes
};

// The peaks within the window of a line (its catalogue wavelength plus `offset`) of `elements`, in
// the data range. A peak the identification puts down to an element outside the list, and a peak
// whose top is clipped (several points at one highest value), is left out with its lines named.
LineMeasurement MeasureLines(const Spectrum& spectrum, const PeakTable& peaks, double offset, const AtomicData& atoms,
                             const std::vector<std::string>& elements);

// The area of the peak at point `index` of the spectrum: its background-free signal from the top
// down both flanks while they fall, times the point spacing; and its error from the noise.
void PeakArea(const Spectrum& spectrum, int index, double& area, double& error);

}  // namespace orvessa
