#pragma once
#include "engine/peak_table.h"

namespace orvessa {

class ElementTable;
class LineValueCache;
struct WavelengthGrid;

// What attribution leaves beside the results' shares and signals and the peaks' owners.
struct Attribution {
    double Accounted = 0;                    // part of the peak intensity put down to an element
    std::vector<UnassignedPeak> Unassigned;  // the 8 strongest peaks nobody claims, without candidates
};

// Puts every peak down to the plausible results (Possible and better): to those with a found key
// line at it, else to those with a catalogue line there of at least 5 % of the ion's strongest, in
// proportion to their fitted models; a peak no line claims goes to the models when they explain
// half of it, else it stays unexplained. Fills the results' Share and Signal and the peaks' owners.
Attribution Attribute(ResultList& results, std::vector<AnalysisPeak>& peaks, const Vector& signal,
                      const ElementTable& elements, double offset, const WavelengthGrid& grid, LineValueCache& values);

// Adds `weight` times the signal's peak around grid point `index` to the result's signal: from the
// local maximum down both flanks while they fall and stay above 0.
void AddSignal(ElementResult& r, const Vector& signal, int index, double weight);

}  // namespace orvessa
