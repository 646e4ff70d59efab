#pragma once
// The findings on real spectra, whose composition the benchmark does not know: what each
// combination detects and deems possible, file by file.
#include "analyses.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace orvessa::idbench {

// The regular files of `folder`, sorted by name. Raises std::runtime_error when it is no folder.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

// `analyses` is indexed [combination][file], the combinations those of Combinations().
void PrintRealFindings(std::ostream& out, const std::vector<std::filesystem::path>& files,
                       const std::vector<std::vector<FileAnalysis>>& analyses);

}  // namespace orvessa::idbench
