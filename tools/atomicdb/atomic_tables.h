#pragma once
// The NIST tables of the shared atomic data, read into the plasma model's atomic data.
#include "plasma/atomic_data.h"

#include <string>

namespace orvessa {

// Reads lines.tsv, levels.tsv and species.tsv of `folder`. Raises FileError naming the file and the
// line of anything it cannot take (a missing column, a value that does not convert, a line of a
// species without ionisation energy).
AtomicData ReadAtomicTables(const std::string& folder);

}  // namespace orvessa
