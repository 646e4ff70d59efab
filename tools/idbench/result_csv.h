#pragma once
// Every tested result of the benchmark as a CSV table, one row each, for calibrating the
// confidences: what was drawn beside what the program said.
#include "analyses.h"
#include "corpus.h"

#include <filesystem>
#include <vector>

namespace orvessa::idbench {

// `analyses` is indexed [combination][spectrum], the combinations those of Combinations().
void WriteResultCsv(const std::filesystem::path& file, const std::vector<DrawnSpectrum>& spectra,
                    const std::vector<std::vector<FileAnalysis>>& analyses);

}  // namespace orvessa::idbench
