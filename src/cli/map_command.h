#pragma once
#include "cli/cli_options.h"
#include "pipeline/file_analyser.h"

#include <iosfwd>
#include <string>

namespace orvessa {

// orvessa-cli map: analyses the map into its result file, then writes the pictures and the table
// asked for. Returns the exit status: 0, 1 when the map could not be analysed, 2 on a bad list of
// lines or standard.
int RunMapCommand(const MapOptions& o, const AnalysisOptions& analysis, int jobs, const std::string& exePath,
                  std::ostream& out, std::ostream& err);

// The result file's default name: the map's name without folder and extension, with "-map.h5".
std::string DefaultMapResultName(const std::string& map);

}  // namespace orvessa
