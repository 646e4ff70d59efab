/*
 * Builds the line files from flat line rows. Rows are grouped by symbol and ionisation stage. For
 * every element in the element table, each stage becomes an Ion with its lines sorted by
 * wavelength, and the element is saved to one file; this happens even when the element has no
 * lines. Symbols missing from the table are reported and written nowhere. Last comes an index file
 * that records each file's ion count, line count and byte size.
 */
#include "line_files.h"

#include "accuracy_grade.h"
#include "base/errors.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "elements/line_file_contents.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace orvessa {

namespace {
// Ions I and II are the ones a LIBS plasma shows; higher stages start unchecked.
constexpr int kHighestCheckedStage = 2;

std::unique_ptr<Ion> MakeIon(int stage, std::vector<const LineRow*> lines, BuildReport& report)
{
    // The sort is stable, so lines with equal wavelengths keep the order of the input rows.
    std::stable_sort(lines.begin(), lines.end(), [](const LineRow* a, const LineRow* b) { return a->WL < b->WL; });
    auto ion = std::make_unique<Ion>();
    ion->Number = stage;
    ion->Checked = stage <= kHighestCheckedStage;
    ion->SetCount(static_cast<int>(lines.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
        const LineRow& row = *lines[k];
        ion->WL[k] = static_cast<float>(row.WL);
        ion->IntensityObserved[k] = static_cast<float>(row.RelInt);
        ion->Aki[k] = static_cast<float>(row.Aki);
        ion->Strength[k] = static_cast<float>(row.S);
        // An unknown grade is counted in the report and gets the middle value, so the line is kept
        // rather than dropped.
        const auto accuracy = AccuracyValue(row.Accuracy);
        if (!accuracy)
            ++report.UnknownGrades;
        ion->Accuracy[k] = accuracy.value_or(kUngradedAccuracy);
    }
    ion->NormAll();
    return ion;
}
void WriteContents(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check makes a failed final flush show up in the stream's state.
    out.close();
    if (!out)
        throw FileError("Cannot write " + path);
}
}  // namespace

BuildReport WriteLineFiles(const std::vector<LineRow>& rows, const std::string& folder)
{
    BuildReport report;
    ElementTable elements;
    LineFileContents contents;
    // symbol -> stage -> lines
    std::map<std::string, std::map<int, std::vector<const LineRow*>>> bySymbol;
    for (const LineRow& row : rows)
        bySymbol[row.Symbol][row.Stage].push_back(&row);
    for (const auto& entry : bySymbol) {
        const std::string& symbol = entry.first;
        const bool known = std::any_of(elements.Items.begin(), elements.Items.end(),
                                       [&](const auto& e) { return e->Symbol() == symbol; });
        if (!known)
            report.UnknownSymbols.push_back(symbol);
    }

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw FileError("Cannot create the folder " + folder + ": " + ec.message());
    // An empty folder stays empty, so files go to the current directory.
    const std::string target = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (auto& element : elements.Items) {
        const auto found = bySymbol.find(element->Symbol());
        if (found != bySymbol.end()) {
            for (const auto& [stage, lines] : found->second) {
                element->Ions.push_back(MakeIon(stage, lines, report));
                element->Ions.back()->Owner = element.get();
                ++report.Ions;
                report.Lines += lines.size();
            }
            ++report.ElementsWithLines;
        }
        element->SaveToFile(target);
        ++report.Files;
        LineFileCounts& counts = contents[element->Name + ".db"];
        counts.Ions = element->IonCount();
        for (const auto& ion : element->Ions)
            counts.Lines += static_cast<std::uint64_t>(ion->Count());
        // The size is read from the file just saved, so it matches what is on disk.
        counts.Bytes = std::filesystem::file_size(target + element->Name + ".db");
    }
    WriteContents(target + kLineFileContentsName, LineFileContentsText(contents));
    return report;
}

}  // namespace orvessa
