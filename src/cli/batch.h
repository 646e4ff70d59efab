#pragma once
#include "cli/worker.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace orvessa {

// Analyses the files on `jobs` workers (0: one per core, never more than files) and writes their
// outputs in the order of the files. Progress goes to `err` when `progress` is set. Returns whether
// every file was analysed. Raises Error ("NO DATABASE FOUND: ...") before any file is analysed when
// the line database is incomplete.
bool RunBatch(const std::vector<std::string>& files, const RunSettings& run, int jobs, std::ostream& out,
              std::ostream& err, bool progress);

}  // namespace orvessa
