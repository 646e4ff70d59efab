/*
 * Handles the spectra under --real, whose makeup the benchmark did not draw. FilesIn lists the
 * files, and the caller analyses them in that order, so `analyses[c][f]` belongs to `files[f]`.
 * PrintRealFindings lists each file's elements by status for every combination. PrintRealScores
 * matches file names against the built-in table of stated compositions and tallies only the stated
 * elements. Files without an entry in that table are left out of the scores but still appear in
 * the findings.
 */
#include "real_files.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvessa::idbench {

namespace {

// Builds a string with a leading space before each symbol, such as " Fe Ni", so it can follow a
// label directly. The string is " (none)" when no result has the status.
std::string WithStatus(const FileAnalysis& a, const std::string& status)
{
    std::string list;
    for (const ElementOutcome& r : a.Results)
        if (r.Status == status)
            list += ' ' + r.Symbol;
    return list.empty() ? " (none)" : list;
}

// Only the file name is compared, so a matching file in any subfolder is scored. The first table
// entry that matches wins.
const StatedComposition* StatedFor(const fs::path& file)
{
    for (const StatedComposition& s : StatedCompositions())
        if (file.filename() == s.File)
            return &s;
    return nullptr;
}

const ElementOutcome* OutcomeOf(const FileAnalysis& a, const std::string& symbol)
{
    for (const ElementOutcome& r : a.Results)
        if (r.Symbol == symbol)
            return &r;
    return nullptr;
}

}  // namespace

// The table is built once on first use and lives for the whole run, so the pointers StatedFor
// returns stay valid.
const std::vector<StatedComposition>& StatedCompositions()
{
    // Only what the files' sources say of the samples (see the test data's notes); a meteorite's
    // class gives the elements every member of it holds as majors.
    static const std::vector<StatedComposition> kStated = {
        {"sifparser_echelle_boron_0.05_1us_750ns_5.sif", {"B"}, "a boron sample (file name and source test)"},
        {"sifparser_echelle_boron_0.asc", {"B"}, "the same boron measurement, exported as ASC"},
        {"spektras_jah-267-bod01.spa", {"Fe", "Ni", "Mg", "Si"}, "Jiddat al Harasis 267, a mesosiderite"},
        {"spektras_jah-267-bod08-vacuum.spa", {"Fe", "Ni", "Mg", "Si"}, "the same mesosiderite, in vacuum"},
        {"pyhat_LIBS_TEST_test_data.csv", {"Si"}, "each sample's SiO2 content (40 to 77 wt%)"},
    };
    return kStated;
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw std::runtime_error("folder " + folder.string() + " not found");
    std::vector<fs::path> files;
    // The iterator is built without an error_code, so an unreadable subfolder raises
    // std::filesystem_error out of Run. Sorting makes the order, and so the printout, the same on
    // every run.
    for (const auto& item : fs::recursive_directory_iterator(folder))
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
                << "    traces:" << WithStatus(a, "Trace") << '\n'
                << "    possible:" << WithStatus(a, "Possible") << '\n';
        }
    }
    out << '\n';
}

void PrintRealScores(std::ostream& out, const std::vector<fs::path>& files,
                     const std::vector<std::vector<FileAnalysis>>& analyses)
{
    const auto& combinations = Combinations();
    out << "== Real spectra, the elements their sources state\n";
    for (size_t c = 0; c < combinations.size(); ++c) {
        out << "  " << Describe(combinations[c]) << '\n';
        // The counts span all scored files of one combination and start again for the next.
        int detected = 0, possible = 0, missed = 0;
        for (size_t f = 0; f < files.size(); ++f) {
            const StatedComposition* stated = StatedFor(files[f]);
            if (!stated)
                continue;
            const FileAnalysis& a = analyses[c][f];
            out << "    " << files[f].filename().string() << " (" << stated->Source << "):";
            if (a.Failed) {
                out << " failed\n";
                continue;
            }
            for (const std::string& symbol : stated->Elements) {
                const ElementOutcome* r = OutcomeOf(a, symbol);
                // A stated element missing from the results is printed as "not tested".
                const std::string status = r ? r->Status : std::string("not tested");
                out << ' ' << symbol << ' ' << status << ';';
                // Only these statuses are counted, so "not tested" and any other status are
                // printed but left out of `scored`; that is why the total speaks of elements with
                // lines in range.
                if (status == "Detected" || status == "Trace")
                    ++detected;
                else if (status == "Possible")
                    ++possible;
                else if (status == "Not found")
                    ++missed;
            }
            out << '\n';
        }
        const int scored = detected + possible + missed;
        out << "    stated elements with lines in range: " << scored << ", Detected " << detected << ", Possible "
            << possible << ", Not found " << missed << '\n';
    }
    out << '\n';
}

}  // namespace orvessa::idbench
