#pragma once
#include "line_table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvessa {

struct BuildReport {
    size_t Files = 0;  // line files written
    size_t ElementsWithLines = 0;
    size_t Ions = 0;
    size_t Lines = 0;
    size_t UnknownGrades = 0;                 // lines whose grade is outside the scale (written as "no grade")
    std::vector<std::string> UnknownSymbols;  // symbols of the tables that name no element
};

// Writes one line file per element of the compiled-in table into `folder` (created when missing):
// per element its ions in ascending stage, per ion its lines in ascending wavelength, normalised.
// An element without lines gets a file without ions. The list of what each file holds goes beside
// them (kLineFileContentsName). Raises FileError when a file cannot be written.
BuildReport WriteLineFiles(const std::vector<LineRow>& rows, const std::string& folder);

}  // namespace orvessa
