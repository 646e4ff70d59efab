#pragma once
#include "line_table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvessa {

struct BuildReport {
    size_t files = 0;           // line files written
    size_t elementsWithLines = 0;
    size_t ions = 0;
    size_t lines = 0;
    size_t unknownGrades = 0;   // lines whose grade is outside the scale (written as "no grade")
    std::vector<std::string> unknownSymbols;  // symbols of the tables that name no element
};

// Writes one line file per element of the compiled-in table into `folder` (created when missing):
// per element its ions in ascending stage, per ion its lines in ascending wavelength, normalised.
// An element without lines gets a file without ions. Raises FileError when a file cannot be written.
BuildReport WriteLineFiles(const std::vector<LineRow>& rows, const std::string& folder);

}  // namespace orvessa
