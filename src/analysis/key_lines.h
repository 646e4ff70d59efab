#pragma once
#include "analysis/peak_table.h"

namespace orvessa {

struct Settings;

// The key lines of a result: the rows of the key-line table for its element and tested stages, or,
// for an element the table does not know, the up to 5 strongest usable lines of each tested ion
// inside the data range, kept apart by more than the tolerance.
void CollectKeyLines(ElementResult& r, const PeakTable& peaks, const Settings& settings);

}  // namespace orvessa
