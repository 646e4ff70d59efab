#pragma once
// The findings on real spectra, whose composition the benchmark does not know: what each
// combination detects and deems possible, file by file.
#include "analyses.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace orvessa::idbench {

// What the sources of real test files state of their samples: the elements (the ambient gas aside)
// and where the statement comes from. Matched by file name, in any folder.
struct StatedComposition {
    std::string File;
    std::vector<std::string> Elements;
    std::string Source;
};
const std::vector<StatedComposition>& StatedCompositions();

// The regular files of `folder` and its subfolders, sorted by path. Raises std::runtime_error when
// it is no folder.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

// `analyses` is indexed [combination][file], the combinations those of Combinations().
void PrintRealFindings(std::ostream& out, const std::vector<std::filesystem::path>& files,
                       const std::vector<std::vector<FileAnalysis>>& analyses);

// For the files whose composition a source states: how many of the stated elements with a line in
// the spectrum's range each combination detects, deems possible or misses, file by file and in all.
void PrintRealScores(std::ostream& out, const std::vector<std::filesystem::path>& files,
                     const std::vector<std::vector<FileAnalysis>>& analyses);

}  // namespace orvessa::idbench
