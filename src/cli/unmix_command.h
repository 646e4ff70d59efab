#pragma once
#include "cli/cli_options.h"

#include <iosfwd>

namespace orvessa {

// orvessa-cli unmix: loads the files, runs the unmixer and prints the weights (lines of label,
// weight and spread, or one JSON object) on `out`, messages on `err`. Returns the exit status:
// 0, or 1 when the unmixing cannot be done.
int RunUnmix(const UnmixOptions& o, double mergeShift, std::ostream& out, std::ostream& err);

}  // namespace orvessa
