#pragma once

namespace orvessa {

// The command line program: parses the arguments, opens the settings (read only), then analyses
// the files or prints the settings report. Returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace orvessa
