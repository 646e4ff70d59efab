// orvessa-quantbench: the benchmark of the calibration-free quantification. Draws plasmas of known
// temperature, electron density and composition from the atomic data, records them as the example
// spectrometer pair does, analyses every pair as the command line does with the quantification on
// and prints how close the temperature, the density and every element's mass fraction come.
//   orvessa-quantbench [--spectra N] [--seed S] [--line-db DIR] [--response] [--known-elements] [--csv FILE]
//                      [--verbose] [--keep]
#include "plasma_draws.h"

#include "elements/line_database.h"
#include "engine/identification.h"
#include "pipeline/file_analyser.h"
#include "plasma/atomic_file.h"
#include "plasma_spectrum.h"
#include "quantification/spectrometer_response.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace orvessa;
using namespace orvessa::quantbench;

namespace {

// The settings read from the command line. Seed and the spectrum index together are passed to
// DrawPlasma and WritePlasmaPair for each plasma.
struct Options {
    int Spectra = 100;
    uint64_t Seed = 1;
    std::string LineDb;
    bool Response = false;
    bool Corrected = false;  // the quantification divides by the spectrometers' response
    std::string Csv;
    bool Verbose = false;
    bool KnownElements = false;  // enable exactly the drawn elements: the quantification told the right ones
    bool Keep = false;           // keep the drawn spectrum files
};

void Usage()
{
    std::cerr << "Usage: orvessa-quantbench [--spectra N] [--seed S] [--line-db DIR] [--response] [--known-elements]\n"
                 "                          [--corrected] [--csv FILE] [--verbose] [--keep]\n"
                 "  Draws N plasmas (4 000-15 000 K, 1e15-1e18 cm^-3, 2-10 elements over three decades of mass\n"
                 "  fraction) from the atomic data, records each as the example spectrometer pair (with the\n"
                 "  spectrometers' sensitivity when --response, else a calibrated flat one), quantifies it and\n"
                 "  prints the errors of the temperature, the density and the mass fractions. --corrected gives\n"
                 "  the quantification the spectrometers' sensitivity to divide by (orvessa-cli --response).\n"
                 "  --known-elements\n"
                 "  enables exactly the drawn elements instead of the whole pool; --csv writes one row per drawn\n"
                 "  element; --verbose prints every plasma with its Saha-Boltzmann plot; --keep keeps the drawn\n"
                 "  spectrum files and says where they are.\n";
}

// std::stoi and std::stoull throw on a value that is not a number. Like the unknown-option error,
// main catches that, prints usage and exits with 2. A value option given as the last argument,
// such as a lone "--seed", fails its `next` check and is reported as unknown.
Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool next = i + 1 < argc;
        if (a == "--spectra" && next)
            o.Spectra = std::stoi(argv[++i]);
        else if (a == "--seed" && next)
            o.Seed = std::stoull(argv[++i]);
        else if (a == "--line-db" && next)
            o.LineDb = argv[++i];
        else if (a == "--csv" && next)
            o.Csv = argv[++i];
        else if (a == "--response")
            o.Response = true;
        else if (a == "--corrected")
            o.Corrected = true;
        else if (a == "--verbose")
            o.Verbose = true;
        else if (a == "--known-elements")
            o.KnownElements = true;
        else if (a == "--keep")
            o.Keep = true;
        else
            throw std::invalid_argument("unknown option " + a);
    }
    if (o.Spectra < 1)
        throw std::invalid_argument("--spectra needs at least 1");
    // --corrected divides by the response that --response draws with, so it needs --response.
    if (o.Corrected && !o.Response)
        throw std::invalid_argument("--corrected divides by the spectrometers' response, which only --response draws");
    if (o.LineDb.empty())
        o.LineDb = ProgramLineFileFolder();
    // The trailing '/' lets kAtomicDataFile be appended by plain string concatenation in main.
    if (o.LineDb.back() != '/')
        o.LineDb += '/';
    return o;
}

// The share of `values` at most `limit`.
double ShareWithin(const std::vector<double>& values, double limit)
{
    // With an empty list, 0 is returned, so a class without elements prints 0 %. For example,
    // {0.01, 0.03, 0.2} with limit 0.05 gives 2/3.
    if (values.empty())
        return 0;
    return static_cast<double>(std::count_if(values.begin(), values.end(), [&](double v) { return v <= limit; })) /
           static_cast<double>(values.size());
}

// Takes a copy, so the caller's order is kept. It returns the sorted value at index q(n-1) rounded
// half up: for n = 10 and q = 0.9 the index is 8.1 + 0.5, cut to 8, the ninth smallest; for n = 4
// and q = 0.5 it is 2, the third. An empty list gives 0.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// An element whose strongest line stands this many noise widths high can be measured at all.
constexpr double kMeasurable = 10;

// At the bounds, exactly 10 wt% is minor, 1 is minor and 0.1 is trace. The returned strings are
// also the keys of `targets` in main and must match them letter for letter.
const char* ClassOf(double massPercent)
{
    if (massPercent > 10)
        return "major (> 10 wt%)";
    if (massPercent >= 1)
        return "minor (1-10 wt%)";
    if (massPercent >= 0.1)
        return "trace (0.1-1 wt%)";
    return "below 0.1 wt%";
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    try {
        o = Parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "orvessa-quantbench: " << e.what() << '\n';
        Usage();
        return 2;
    }
    try {
        // The atomic data is loaded once and used both to draw the spectra and, through
        // LoadedAtoms, by every analyser.
        const AtomicData atoms = LoadAtomicData(o.LineDb + kAtomicDataFile);
        AnalysisOptions analysis;
        analysis.Session.LineFileFolder = o.LineDb;
        analysis.Session.StartSettings.Quantify = true;
        analysis.Session.StartSettings.MonteCarloDraws = 0;
        analysis.Session.LoadedAtoms = std::make_shared<const AtomicData>(atoms);
        analysis.Elements = ElementPool();
        // The process id in the name keeps two runs at once out of each other's folder.
        const fs::path folder = fs::temp_directory_path() / ("orvessa-quantbench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // With --corrected, the pair's response is written into the work folder and read back, so
        // the quantification sees it as it would read a response file.
        if (o.Corrected)
            analysis.Session.Response = std::make_shared<const SpectrometerResponse>(
                SpectrometerResponse::Read(synth::WritePairResponse(folder / "response.txt").string()));
        // A single analyser over the whole element pool serves every spectrum. With
        // --known-elements, each spectrum gets its own analyser instead, because its element list
        // differs.
        std::unique_ptr<FileAnalyser> pooled;
        if (!o.KnownElements)
            pooled = std::make_unique<FileAnalyser>(analysis);

        std::ofstream csv;
        if (!o.Csv.empty()) {
            csv.open(o.Csv);
            csv << "spectrum,temperature_k,temperature_fit_k,density_cm3,density_fit_cm3,symbol,mass_percent,"
                   "mass_percent_fit,status\n";
        }
        std::vector<double> temperatureErrors, densityErrors;
        std::map<std::string, std::vector<double>> errorsByClass;
        std::map<std::string, std::vector<double>> errorsByElement;
        std::map<std::string, std::vector<double>> measurableByClass;  // strongest line at least 10 noise widths
        // The plasmas whose every element of 0.1 wt% or more is measurable: the closure is then
        // not bent by an element no line of which shows.
        std::map<std::string, std::vector<double>> wholeByClass;
        // Per element standing that high: how often the identification gives it (Detected or Trace).
        std::map<std::string, std::array<int, 2>> identified;
        int wholePlasmas = 0;
        // Per quantified spectrum: half the sum of the absolute differences of the mass fractions
        // (0: exact, 1: nothing in common), and the mass given to elements not drawn.
        std::vector<double> distances, extraMass;
        int notQuantified = 0;
        std::map<std::string, int> reasons;
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < o.Spectra; ++k) {
            const DrawnPlasma drawn = DrawPlasma(o.Seed, k);
            const fs::path file = WritePlasmaPair(atoms, drawn, o.Response, o.Seed, k, folder);
            std::unique_ptr<FileAnalyser> own;
            if (o.KnownElements) {
                AnalysisOptions known = analysis;
                known.Elements = std::vector<std::string>();
                for (const ElementAmount& a : drawn.MassFractions)
                    known.Elements->push_back(a.Symbol);
                own = std::make_unique<FileAnalyser>(known);
            }
            FileAnalyser& analyser = o.KnownElements ? *own : *pooled;
            const std::string error = analyser.Analyse(file.string());
            const Quantification* q = analyser.CurrentSession().Quantified();
            // A spectrum counts as quantified only when the analysis returned no error and a
            // quantification exists and reports success.
            const bool ok = error.empty() && q && q->Quantified;
            if (!ok) {
                ++notQuantified;
                // The reason is the analysis error when there is one, else the quantification's
                // own reason, so that spectra failing the same way are counted together.
                ++reasons[!error.empty() ? error : q ? q->Reason : "no quantification"];
            } else {
                // The relative error is |fitted / drawn - 1|: 9 500 K fitted for 10 000 K drawn
                // gives 0.05.
                temperatureErrors.push_back(std::abs(q->TemperatureK / drawn.Plasma.TemperatureK - 1));
                // An assumed density ("assumed: ...") is no measurement to score.
                if (q->DensityFrom.rfind("assumed", 0) != 0)
                    densityErrors.push_back(std::abs(q->ElectronDensity / drawn.Plasma.ElectronDensity - 1));
            }
            if (o.Verbose) {
                std::printf("#%d T %.0f ne %.2e -> %s T %.0f ne %.2e (%s) %s\n", k, drawn.Plasma.TemperatureK,
                            drawn.Plasma.ElectronDensity, ok ? "quantified" : "NOT", q ? q->TemperatureK : 0,
                            q ? q->ElectronDensity : 0, q ? q->DensityFrom.c_str() : "",
                            q ? q->Reason.c_str() : error.c_str());
                const Identification& id = analyser.CurrentSession().Analysis();
                for (const ElementAmount& a : drawn.MassFractions) {
                    const ElementResult* r = id.Find(a.Symbol);
                    double found = 0;
                    int lines = 0;
                    if (q)
                        for (const ElementShare& sh : q->Composition)
                            if (sh.Symbol == a.Symbol) {
                                found = sh.MassPercent;
                                lines = sh.LinesUsed;
                            }
                    // The index of `a` is its address minus the vector's start; it picks the
                    // element's entry of the signal-to-noise list, which is recomputed for each
                    // element printed.
                    std::printf("   %-3s %8.3f %8.3f  %-12s %d lines  S/N %.0f\n", a.Symbol.c_str(),
                                100 * a.AtomFraction, found, r ? StatusText(r->Status).c_str() : "-", lines,
                                StrongestLineSignalToNoise(
                                    atoms, drawn, o.Response)[static_cast<size_t>(&a - drawn.MassFractions.data())]);
                }
                if (q)
                    for (const PlotPoint& pt : q->Plot)
                        std::printf("      %s %d %8.3f  x %6.3f  y %8.3f  fit %8.3f\n", pt.Symbol.c_str(), pt.Stage,
                                    pt.WL, pt.EnergyEv, pt.Value, -pt.EnergyEv / (kBoltzmannEv * q->TemperatureK));
                if (q)
                    for (const LineLeftOut& l : q->LeftOut)
                        if (l.Reason != "saturated" && l.Reason.rfind("shared", 0) != 0)
                            std::printf("      left out %s %d %.3f %s\n", l.Symbol.c_str(), l.Stage, l.WL,
                                        l.Reason.c_str());
                if (q)
                    for (const ElementShare& sh : q->Composition) {
                        bool drawnOne = false;
                        for (const ElementAmount& a : drawn.MassFractions)
                            drawnOne = drawnOne || a.Symbol == sh.Symbol;
                        if (!drawnOne)
                            std::printf("   %-3s    extra %8.3f\n", sh.Symbol.c_str(), sh.MassPercent);
                    }
            }
            if (ok) {
                // For example, drawn Fe 0.7 and Cu 0.3 with found Fe 60 %, Cu 30 % and Ni 10 %
                // give differences 0.1, 0 and -0.1. The distance is 0.2 / 2 = 0.1, and the extra
                // mass is 0.1.
                std::map<std::string, double> difference;
                for (const ElementAmount& a : drawn.MassFractions)
                    difference[a.Symbol] += a.AtomFraction;
                double extra = 0;
                for (const ElementShare& sh : q->Composition) {
                    // Membership is checked before the subtraction, because operator[] inserts a
                    // symbol the drawn plasma lacks.
                    const bool drawnOne = difference.contains(sh.Symbol);
                    difference[sh.Symbol] -= sh.MassPercent / 100;
                    if (!drawnOne)
                        extra += sh.MassPercent / 100;
                }
                double sum = 0;
                for (const auto& [symbol, d] : difference)
                    sum += std::abs(d);
                distances.push_back(sum / 2);
                extraMass.push_back(extra);
            }
            // One value per drawn element, in the order of MassFractions, which the index `e`
            // relies on.
            const std::vector<double> snr = StrongestLineSignalToNoise(atoms, drawn, o.Response);
            bool whole = true;
            for (size_t e = 0; e < drawn.MassFractions.size(); ++e) {
                const ElementAmount& a = drawn.MassFractions[e];
                // An element below kMeasurable leaves the plasma "whole" only if its fraction is
                // under 0.001, that is 0.1 wt%. Identification is tallied only for measurable
                // elements, and only when the analysis ran without error.
                if (snr[e] < kMeasurable) {
                    whole = whole && a.AtomFraction < 0.001;
                } else if (error.empty()) {
                    const ElementResult* r = analyser.CurrentSession().Analysis().Find(a.Symbol);
                    auto& [given, standing] = identified[a.Symbol];
                    // The element is counted as given when its status is Trace or any status
                    // ordered after it in ElementStatus.
                    given += r && r->Status >= ElementStatus::Trace;
                    ++standing;
                }
            }
            // Only quantified plasmas are counted as whole.
            wholePlasmas += whole && ok;
            for (size_t e = 0; e < drawn.MassFractions.size(); ++e) {
                const ElementAmount& a = drawn.MassFractions[e];
                const double truth = 100 * a.AtomFraction;
                double found = 0;
                if (ok)
                    for (const ElementShare& s : q->Composition)
                        if (s.Symbol == a.Symbol)
                            found = s.MassPercent;
                // A spectrum that was not quantified keeps `found` at 0. Its error is recorded in
                // no statistic, but it still goes to the CSV with found 0.
                const double relative = std::abs(found / truth - 1);
                if (ok) {
                    errorsByClass[ClassOf(truth)].push_back(relative);
                    if (snr[e] >= kMeasurable)
                        measurableByClass[ClassOf(truth)].push_back(relative);
                    if (whole)
                        wholeByClass[ClassOf(truth)].push_back(relative);
                    errorsByElement[a.Symbol].push_back(relative);
                }
                // `csv` tests true only when a file was opened, so without --csv no rows are
                // written.
                if (csv)
                    csv << k << ',' << drawn.Plasma.TemperatureK << ',' << (ok ? q->TemperatureK : 0) << ','
                        << drawn.Plasma.ElectronDensity << ',' << (ok ? q->ElectronDensity : 0) << ',' << a.Symbol
                        << ',' << truth << ',' << found << ',' << (ok ? "quantified" : "not quantified") << '\n';
            }
            // Files are removed after each spectrum so the work folder does not grow over the run;
            // the folder itself is kept for the next spectrum and removed at the end.
            if (!o.Keep)
                for (const auto& entry : fs::directory_iterator(folder))
                    fs::remove(entry.path());
        }
        if (!o.Keep)
            fs::remove_all(folder);
        else
            std::printf("the spectra are in %s\n", folder.string().c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::printf("%d plasmas (seed %llu, %s response%s): %d quantified, %d not; %.1f s\n", o.Spectra,
                    static_cast<unsigned long long>(o.Seed), o.Response ? "the spectrometers'" : "a flat",
                    o.Corrected ? ", divided by it" : "", o.Spectra - notQuantified, notQuantified, seconds);
        for (const auto& [reason, count] : reasons)
            std::printf("  not quantified (%d): %s\n", count, reason.c_str());
        std::printf("\n%-22s %8s %8s %8s %8s\n", "", "median", "90 %", "within", "target");
        // The within column is the share inside the target: 5 % for the temperature and 25 % for
        // the fitted densities.
        std::printf("%-22s %7.1f%% %7.1f%% %7.0f%% %8s\n", "temperature", 100 * Quantile(temperatureErrors, 0.5),
                    100 * Quantile(temperatureErrors, 0.9), 100 * ShareWithin(temperatureErrors, 0.05), "5 %");
        std::printf("%-22s %7.1f%% %7.1f%% %7.0f%% %8s   (%zu fitted)\n", "electron density",
                    100 * Quantile(densityErrors, 0.5), 100 * Quantile(densityErrors, 0.9),
                    100 * ShareWithin(densityErrors, 0.25), "25 %", densityErrors.size());
        // The keys equal ClassOf's strings. As a std::map, the classes print in alphabetical
        // order: below 0.1 wt%, major, minor, trace.
        const std::map<std::string, double> targets = {{"major (> 10 wt%)", 0.05},
                                                       {"minor (1-10 wt%)", 0.15},
                                                       {"trace (0.1-1 wt%)", 0.40},
                                                       {"below 0.1 wt%", 1.0}};
        // One row per class of mass fraction: the errors' median and 90th percentile, and the share
        // within the class's target.
        const auto printClasses = [&](std::map<std::string, std::vector<double>>& byClass) {
            for (const auto& [name, limit] : targets) {
                const auto& v = byClass[name];
                std::printf("%-22s %7.1f%% %7.1f%% %7.0f%% %7.0f%%   (%zu elements)\n", name.c_str(),
                            100 * Quantile(v, 0.5), 100 * Quantile(v, 0.9), 100 * ShareWithin(v, limit), 100 * limit,
                            v.size());
            }
        };
        printClasses(errorsByClass);
        // Each value is divided by the count before it is summed. When nothing was quantified, the
        // loop does not run and both means stay 0.
        double meanDistance = 0, meanExtra = 0;
        for (size_t i = 0; i < distances.size(); ++i) {
            meanDistance += distances[i] / static_cast<double>(distances.size());
            meanExtra += extraMass[i] / static_cast<double>(distances.size());
        }
        std::printf(
            "\ncomposition distance (half the summed differences of the mass fractions): mean %.3f, median "
            "%.3f, 90 %% %.3f; mass given to elements not drawn: mean %.1f %%\n",
            meanDistance, Quantile(distances, 0.5), Quantile(distances, 0.9), 100 * meanExtra);
        std::printf("\nelements whose strongest line stands at least %.0f noise widths high:\n", kMeasurable);
        printClasses(measurableByClass);
        std::printf("\nthe %d plasmas whose every element of 0.1 wt%% or more stands that high:\n", wholePlasmas);
        printClasses(wholeByClass);
        int given = 0, standing = 0;
        for (const auto& [symbol, counts] : identified) {
            given += counts[0];
            standing += counts[1];
        }
        std::printf("\nthe identification gives (Detected or Trace) %d of the %d elements standing that high:", given,
                    standing);
        // Only elements missed at least once are listed, each as given/standing.
        for (const auto& [symbol, counts] : identified)
            if (counts[0] < counts[1])
                std::printf(" %s %d/%d", symbol.c_str(), counts[0], counts[1]);
        std::printf("\n");
        std::printf("\nmedian relative error of the mass fraction, per element:\n");
        for (const auto& [symbol, v] : errorsByElement)
            std::printf("  %-3s %6.1f%%  (%zu)\n", symbol.c_str(), 100 * Quantile(v, 0.5), v.size());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orvessa-quantbench: " << e.what() << '\n';
        return 1;
    }
}
