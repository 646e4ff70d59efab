#include "real_files.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvessa::idbench {

namespace {

std::string WithStatus(const FileAnalysis& a, const std::string& status)
{
    std::string list;
    for (const ElementOutcome& r : a.Results)
        if (r.Status == status)
            list += ' ' + r.Symbol;
    return list.empty() ? " (none)" : list;
}

}  // namespace

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw std::runtime_error("folder " + folder.string() + " not found");
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

void PrintRealFindings(std::ostream& out, const std::vector<fs::path>& files,
                       const std::vector<std::vector<FileAnalysis>>& analyses)
{
    const auto& combinations = Combinations();
    out << "== Real spectra: " << files.size() << " files\n";
    for (size_t f = 0; f < files.size(); ++f) {
        out << files[f].filename().string() << '\n';
        for (size_t c = 0; c < combinations.size(); ++c) {
            const FileAnalysis& a = analyses[c][f];
            out << "  " << Describe(combinations[c]) << '\n';
            if (a.Failed) {
                out << "    failed: " << a.Error << '\n';
                continue;
            }
            out << "    detected:" << WithStatus(a, "Detected") << '\n'
                << "    possible:" << WithStatus(a, "Possible") << '\n';
        }
    }
    out << '\n';
}

}  // namespace orvessa::idbench
