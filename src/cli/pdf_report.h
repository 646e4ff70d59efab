#pragma once
// orvessa-cli --report FILE.pdf: the traceable report of one file, as the desktop's File > Export
// Report writes it, without a display.
#include "cli/worker.h"

#include <iosfwd>
#include <string>

namespace orvessa {

// Analyses `file`, writes its usual output (report or JSON line) and the PDF report to `pdf`
// through the report module beside the program. The exit status: 1 when the file could not be
// analysed or the report not written (with the reason on `err`).
int RunPdfReport(const std::string& file, const RunSettings& run, const std::string& pdf, const std::string& exePath,
                 std::ostream& out, std::ostream& err);

}  // namespace orvessa
