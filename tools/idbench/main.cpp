// orvessa-idbench: the benchmark of identification quality. Draws spectra of known composition,
// analyses them as the command line does and prints how often the detected elements are the drawn
// ones, and how well the confidences say so. `orvessa-idbench --help` tells the options.
#include "analyses.h"
#include "composition.h"
#include "confidence_fit.h"
#include "corpus.h"
#include "figures.h"
#include "grading.h"
#include "options.h"
#include "real_files.h"
#include "result_csv.h"

#include "elements/element_table.h"
#include "elements/line_database.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace orvessa;
using namespace orvessa::idbench;

namespace {

// The row count handed to PrintFigures for every combination.
constexpr size_t kElementRows = 20;

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the wall clock during a run do not skew the times.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string LineFolder(const Options& o)
{
    // The slash is added to both the default and the given folder, so the rest of the run sees one
    // form. A folder that is missing raises here, before any drawing, and main turns that into
    // exit code 1.
    std::string folder = o.LineDb.empty() ? ProgramLineFileFolder() : o.LineDb;
    if (folder.back() != '/')
        folder += '/';
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw std::runtime_error("line-file folder " + folder + " not found");
    return folder;
}

void DescribeCorpus(std::ostream& out, const std::vector<DrawnSpectrum>& spectra, uint64_t seed, const fs::path& folder)
{
    // Counts per file kind, indexed by Kind's value in the order printed below. `traced` and
    // `aired` count spectra, not elements: a spectrum counts once if any of its elements is a
    // trace or an air element.
    int kinds[3] = {0, 0, 0};
    int elements = 0;
    int traced = 0;
    int aired = 0;
    for (const DrawnSpectrum& s : spectra) {
        ++kinds[static_cast<int>(s.Kind)];
        bool trace = false;
        bool air = false;
        for (const DrawnElement& e : s.Elements) {
            elements += !IsAirElement(e.Symbol);
            trace = trace || e.Trace;
            air = air || IsAirElement(e.Symbol);
        }
        traced += trace;
        aired += air;
    }
    out << "Drew " << spectra.size() << " spectra (seed " << seed << ") into " << folder.string() << ": " << kinds[0]
        << " spectrometer pairs, " << kinds[1] << " CSV tables, " << kinds[2] << " Andor ASCII exports; "
        << Fixed(static_cast<double>(elements) / static_cast<double>(spectra.size()), 2)
        << " elements each on average (the air aside), " << traced << " with trace elements, " << aired
        << " with the lines of the air\n\n";
}

// `analyses` is one combination's, the same length as `spectra` and in the same order, since the
// offset errors pair them by index.
CombinationFigures Figures(const Combination& c, const std::vector<DrawnSpectrum>& spectra,
                           const std::vector<FileAnalysis>& analyses)
{
    CombinationFigures f;
    f.Title = Describe(c);
    for (const FileAnalysis& a : analyses)
        f.Failed += a.Failed;
    const std::vector<Outcome> outcomes = Outcomes(spectra, analyses);
    f.Totals = Summarise(outcomes);
    f.Elements = ScoreElements(outcomes);
    // Graded results feed both the confidence rows and the status rows, so both tables cover the
    // same results.
    const std::vector<Graded> graded = GradedResults(spectra, analyses);
    f.Confidence = ByConfidence(graded);
    f.Statuses = ByStatus(graded);
    f.BySnr = BySignalToNoise(DrawnResults(spectra, analyses));
    for (size_t i = 0; i < spectra.size(); ++i)
        if (!analyses[i].Failed)
            f.OffsetErrors.push_back(analyses[i].Offset - spectra[i].WavelengthError);
    return f;
}

int Run(const Options& o)
{
    const Clock::time_point start = Clock::now();
    const std::string lineFolder = LineFolder(o);
    const fs::path work = o.Work.empty() ? fs::temp_directory_path() / "orvessa-idbench" : fs::path(o.Work);
    const fs::path folder = work / "spectra";
    // A missing folder of real files is told before the long part.
    const std::vector<fs::path> real = o.Real ? FilesIn(*o.Real) : std::vector<fs::path>{};

    std::vector<DrawnSpectrum> spectra;
    {
        ElementTable elements;
        spectra = DrawCorpus(elements, lineFolder, folder, o.Count, o.Seed);
    }
    // If every spectrum is empty, the line files gave nothing to draw, and any figures would be
    // meaningless.
    if (std::all_of(spectra.begin(), spectra.end(), [](const DrawnSpectrum& s) { return s.Elements.empty(); }))
        throw std::runtime_error("no element could be drawn: no line files in " + lineFolder);
    DescribeCorpus(std::cout, spectra, o.Seed, folder);
    // Taken before the analyses, so the final line can split drawing time from the total.
    const double drawing = SecondsSince(start);

    std::vector<std::string> files;
    for (const DrawnSpectrum& s : spectra)
        files.push_back(s.File.string());
    // The same plan is reused for the real files, so they get the same candidates and thread count
    // as the drawn ones.
    const AnalysisPlan plan{lineFolder, ElementPool(), o.Threads};
    const auto analyses = AnalyseFiles(files, plan);

    std::vector<CombinationFigures> all;
    // `analyses` is indexed [combination][spectrum], so each combination's figures are printed as
    // soon as they are computed.
    for (size_t c = 0; c < Combinations().size(); ++c) {
        all.push_back(Figures(Combinations()[c], spectra, analyses[c]));
        PrintFigures(std::cout, all.back(), kElementRows);
    }
    PrintOverview(std::cout, all);
    std::cout << '\n';
    if (o.Fit)
        PrintConfidenceModel(std::cout, FitConfidence(spectra, analyses), o.Seed);
    if (o.Csv) {
        WriteResultCsv(*o.Csv, spectra, analyses);
        std::cout << "Every tested result written to " << *o.Csv << "\n\n";
    }
    if (o.Real) {
        std::vector<std::string> names;
        for (const fs::path& p : real)
            names.push_back(p.string());
        const auto realAnalyses = AnalyseFiles(names, plan);
        PrintRealFindings(std::cout, real, realAnalyses);
        PrintRealScores(std::cout, real, realAnalyses);
    }
    std::cout << "Elapsed: " << Fixed(SecondsSince(start), 1) << " s (drawing " << Fixed(drawing, 1) << " s) on "
              << o.Threads << " threads\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        // Skips argv[0], the program's own name.
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "orvessa-idbench: " << e.what() << "\nRun orvessa-idbench --help for the options.\n";
        // Exit code 2 means a bad command line, 1 a failed run, and 0 success or help.
        return 2;
    }
    // Help is checked only after a full parse, so `--help --count x` still reports the bad count.
    if (options.Help) {
        std::cout << UsageText();
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::cerr << "orvessa-idbench: " << e.what() << '\n';
        return 1;
    }
}
