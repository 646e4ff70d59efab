#pragma once
#include "engine/peak_table.h"

#include <vector>

namespace orvessa {

struct Settings;

// The key lines of a result: the rows of the key-line table for its element and tested stages, or,
// for an element the table does not know, the up to 5 strongest usable lines of each tested ion
// inside the data range, kept apart by more than the tolerance.
void CollectKeyLines(ElementResult& r, const PeakTable& peaks, const Settings& settings);

// The up to `count` strongest usable lines of the ion whose wavelength plus `offset` lies inside
// the data range, strongest first (the lower index among equals), kept apart by more than the
// tolerance, none weaker than `least` of the strongest: their indices.
std::vector<size_t> StrongestLines(const Ion& ion, const PeakTable& peaks, double offset, const Settings& settings,
                                   int count, double least = 0);

}  // namespace orvessa
