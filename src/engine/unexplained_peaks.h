#pragma once
#include "engine/results.h"

namespace orvessa {

class ElementTable;
class LineValueCache;
class Spectrum;

// The ions that could explain a peak left unexplained at x (catalogue wavelength): ions of stages I
// and II of the elements that were not plausible, with a line in the peak's window of at least 20 %
// of the ion's strongest usable line; up to three, strongest first, joined by ", ".
std::string Candidates(const ElementTable& elements, const ResultList& results, const Spectrum& spectrum,
                       double tolerance, double x, LineValueCache& values);

// The first result whose element symbol equals `symbol` exactly; nullptr when none.
const ElementResult* FindResult(const ResultList& results, const std::string& symbol);

}  // namespace orvessa
