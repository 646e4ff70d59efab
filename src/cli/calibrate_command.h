#pragma once
#include "cli/cli_options.h"
#include "pipeline/session.h"

#include <iosfwd>

namespace orvessa {

// orvessa-cli calibrate: analyses every standard with the session's configuration, fits the curves
// and writes the model; prints the curves (or the model's JSON) on `out`, messages on `err`.
// Returns the exit status: 0, 1 when the curves cannot be made, 2 on a malformed standard.
int RunCalibrate(const CalibrateOptions& o, const SessionConfig& config, std::ostream& out, std::ostream& err);

}  // namespace orvessa
