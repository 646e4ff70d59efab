/*
 * Runs the command-line program end to end on example spectra and checks its exit status, its JSON
 * lines and its text report. Each test gets a temporary folder holding an empty settings file,
 * which Args passes, so every element with lines is a candidate unless a test writes settings or
 * names elements. JsonLines parses one JSON object per output line, one per input file in the
 * order given. Reported keeps the symbols marked Detected or Trace. In these tests, status 0 goes
 * with a run that succeeds, 1 with a refused file or a damaged line database, and 2 with a usage
 * mistake.
 */
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace orvessa {

using namespace cli_run;
using nlohmann::json;

namespace {

// Every file is analysed with an empty settings file: all elements with lines enabled.
class CliRun : public ::testing::Test {
protected:
    // Writes an empty settings file before each test so that no settings from outside the test
    // reach the run.
    void SetUp() override { WriteFile(settings, ""); }
    // Each call through Args gets --settings with this test's file. The calls that use Cli
    // directly test the settings option itself.
    std::string Args(const std::string& rest) const { return "--settings " + Quoted(settings) + " " + rest; }

    TempDir dir;
    std::filesystem::path settings = dir / "settings.ini";
};

std::vector<json> JsonLines(const std::string& text)
{
    std::vector<json> objects;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        objects.push_back(json::parse(line));  // throws on invalid JSON
    return objects;
}

// The elements reported present: Detected, or a Trace (present, weak against the majors).
std::set<std::string> Reported(const json& file)
{
    std::set<std::string> symbols;
    for (const json& r : file["analysis"]["results"])
        if (r["status"] == "Detected" || r["status"] == "Trace")
            symbols.insert(r["symbol"].get<std::string>());
    return symbols;
}

TEST_F(CliRun, ExamplesShowTheElementsDrawnIntoThem)
{
    // Every element with lines is a candidate. The verified verdicts detect exactly the elements
    // drawn; the literal ones at least those.
    const std::string files = Quoted(Example("steel_spectrometer_1.txt")) + " " +
                              Quoted(Example("blackmass_spectrometer_2.txt")) + " " + Quoted(Example("brass.csv"));
    // drawn[i] follows the order of the files in files, so results[i] is compared with the
    // elements drawn into the i-th file.
    const std::vector<std::set<std::string>> drawn = {
        {"Fe", "Cr", "Ni", "Mn", "Si", "Cu", "Mo"}, {"C", "Li", "Ni", "Co", "Mn", "Al", "Cu"}, {"Cu", "Zn", "Pb"}};
    // The empty mode runs the verified verdicts, which must report exactly the drawn set. The
    // literal mode may report more but must include every drawn element.
    for (const char* mode : {"", "--literal "}) {
        const CliResult run = Cli(Args(std::string("--json ") + mode + files));
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::vector<json> results = JsonLines(run.Out);
        ASSERT_EQ(results.size(), 3u);
        for (size_t i = 0; i < results.size(); ++i) {
            const std::set<std::string> found = Reported(results[i]);
            if (std::string(mode).empty()) {
                EXPECT_EQ(found, drawn[i]) << results[i]["file"];
            } else {
                for (const std::string& s : drawn[i])
                    EXPECT_TRUE(found.count(s)) << s << " in " << results[i]["file"];
            }
        }
    }
}

TEST_F(CliRun, JsonHoldsThePipelineAndTheAnalysis)
{
    // Uses the blackmass example with --black-mass, for which the analysis reports black_mass as
    // true and the cathode as NMC.
    const CliResult run = Cli(Args("--json --black-mass " + Quoted(Example("blackmass_spectrometer_1.txt"))));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<json> files = JsonLines(run.Out);
    ASSERT_EQ(files.size(), 1u);
    const json& f = files[0];
    EXPECT_EQ(f["file"], Example("blackmass_spectrometer_1.txt").string());
    EXPECT_GT(f["grid"]["dim"].get<int>(), 7000);
    EXPECT_LT(f["grid"]["min"].get<double>(), f["grid"]["max"].get<double>());
    EXPECT_GT(f["noise"]["blue"].get<double>(), 0);
    EXPECT_GT(f["noise"]["red"].get<double>(), 0);
    ASSERT_FALSE(f["peaks"].empty());
    // At least one peak must carry an owner string, while peaks without an owner are allowed.
    bool owned = false;
    for (const json& p : f["peaks"]) {
        ASSERT_TRUE(p["wl"].is_number() && p["int"].is_number());
        owned = owned || p["owner"].is_string();
    }
    EXPECT_TRUE(owned);
    const json& a = f["analysis"];
    for (const char* key : {"data_min", "data_max", "offset", "tolerance", "chance", "accounted", "max_peak"})
        EXPECT_TRUE(a[key].is_number()) << key;
    EXPECT_EQ(a["black_mass"], true);
    EXPECT_EQ(a["cathode"], "NMC");
    ASSERT_FALSE(a["results"].empty());
    const json& first = a["results"][0];
    for (const char* key : {"element", "symbol", "role", "status", "confidence", "share", "found", "expected",
                            "best_ion", "fit_ion", "outside", "key_line", "height", "lines_text", "note", "lines"})
        EXPECT_TRUE(first.contains(key)) << key;
    // For this file the first result listed is Detected and has numeric height and per-line ion
    // names.
    EXPECT_EQ(first["status"], "Detected");
    EXPECT_TRUE(first["height"].is_number());
    ASSERT_FALSE(first["lines"].empty());
    EXPECT_TRUE(first["lines"][0]["ion"].is_string());
    EXPECT_TRUE(a["unassigned"].is_array());
    // frames is null for this single-frame text spectrum, unlike the SIF run further down, where
    // noise is null instead.
    EXPECT_TRUE(f["frames"].is_null());
}

TEST_F(CliRun, QuantifyAddsThePlasmaAndTheCompositionToJsonAndReport)
{
    // A steel drawn from the plasma model (9000 K, Fe 70, Cr 18, Ni 9 wt%).
    const std::string steel = Quoted(Example("plasma/steel_spectrometer_1.txt"));
    const CliResult plain = Cli(Args("--json " + steel));
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    // Without --quantify the JSON has no quantification key at all, not even an empty one.
    EXPECT_FALSE(JsonLines(plain.Out)[0].contains("quantification"));

    const CliResult run = Cli(Args("--json --quantify " + steel));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json q = JsonLines(run.Out)[0]["quantification"];
    EXPECT_EQ(q["status"], "quantified");
    for (const char* key : {"temperature_k", "temperature_err_k", "electron_density_cm3", "electron_density_err_cm3"})
        EXPECT_GT(q[key].get<double>(), 0) << key;
    EXPECT_TRUE(q["mcwhirter_met"].is_boolean());
    EXPECT_EQ(q["closure"], "elements");
    EXPECT_TRUE(q["lines_left_out"].is_array());
    ASSERT_FALSE(q["composition"].empty());
    const json& first = q["composition"][0];
    // Fe, drawn at 70 wt%, is listed first in the composition.
    EXPECT_EQ(first["symbol"], "Fe");
    for (const char* key : {"mass_percent", "mass_percent_err", "atom_percent", "lines_used"})
        EXPECT_TRUE(first[key].is_number()) << key;

    const CliResult report = Cli(Args("--quantify " + steel));
    ASSERT_EQ(report.Status, 0) << report.Err;
    EXPECT_NE(report.Out.find("Quantification (calibration-free, elements to 100 %): T = "), std::string::npos);
    EXPECT_NE(report.Out.find("\nFe\t"), std::string::npos);

    // Through the pair's sensitivity; without --quantify the response would do nothing, and says so.
    const std::string response = Quoted(Example("plasma/spectrometer_response.txt"));
    const CliResult corrected = Cli(Args("--json --quantify --response " + response + " " + steel));
    ASSERT_EQ(corrected.Status, 0) << corrected.Err;
    EXPECT_EQ(JsonLines(corrected.Out)[0]["quantification"]["response_corrected"], true);
    // A response file without --quantify still exits with 0 but warns on standard error that it
    // has no effect.
    const CliResult idle = Cli(Args("--response " + response + " " + steel));
    EXPECT_EQ(idle.Status, 0) << idle.Err;
    EXPECT_NE(idle.Err.find("--response divides the spectra for the quantification, which is off"), std::string::npos)
        << idle.Err;
}

TEST_F(CliRun, VerdictsAreVerifiedUnlessLiteralIsAsked)
{
    const std::string file = Quoted(Example("brass.csv"));
    // at(0) throws when no JSON line came back, so the test fails instead of reading a null
    // object.
    const json verified = JsonLines(Cli(Args("--json " + file)).Out).at(0)["analysis"];
    EXPECT_EQ(verified["verdicts"], "verified");
    EXPECT_EQ(verified["ambient_gas"], "air");
    const json literal = JsonLines(Cli(Args("--json --literal " + file)).Out).at(0)["analysis"];
    EXPECT_EQ(literal["verdicts"], "literal");
    const CliResult text = Cli(Args("--literal " + file));
    EXPECT_NE(text.Out.find("\nVerdicts: literal, every element tested on its own against chance\n"),
              std::string::npos);
}

TEST_F(CliRun, RefusedFilesGiveAnErrorAndTheRunGoesOn)
{
    // one.csv has a single data row and is refused as holding no spectrum. bad_spectrometer_1.txt
    // has a value that is not a number in its second row.
    WriteFile(dir / "one.csv", "wl,int\n300,5\n");
    WriteFile(dir / "bad_spectrometer_1.txt", "300,1\n301,x2\n");
    const CliResult run =
        Cli(Args("--json --elements Cu " + Quoted(dir / "one.csv") + " " + Quoted(dir / "missing.asc") + " " +
                 Quoted(dir / "bad_spectrometer_1.txt") + " " + Quoted(Example("brass.csv"))));
    // Status is 1 because three of the four files failed, yet every file still gets its own JSON
    // line in input order.
    EXPECT_EQ(run.Status, 1);
    const std::vector<json> files = JsonLines(run.Out);
    ASSERT_EQ(files.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        // The object of a refused file holds exactly two keys, one of them error.
        EXPECT_EQ(files[i].size(), 2u) << files[i];
        EXPECT_TRUE(files[i]["error"].is_string());
    }
    EXPECT_EQ(files[0]["error"], "No spectrum found in one.csv");
    EXPECT_NE(run.Err.find("No spectrum found in one.csv"), std::string::npos);
    // brass.csv, analysed with Cu as its only enabled element, still reports Cu after the three
    // failures.
    EXPECT_EQ(Reported(files[3]), std::set<std::string>{"Cu"});
}

TEST_F(CliRun, ReportIsTheCopyTextOfTheResultsWindow)
{
    const CliResult run = Cli(Args("--elements Fe,Ni,Cu " + Quoted(Example("steel_spectrometer_2.txt"))));
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The report must start at offset 0 with the file line. The chart title names
    // steel_spectrometer_1.txt although the file given is steel_spectrometer_2.txt.
    EXPECT_EQ(run.Out.find("File: " + Example("steel_spectrometer_2.txt").string() + "\nChart title: " +
                           Example("steel_spectrometer_1.txt").string() + "\nStandard Deviation Blue "),
              0u);
    EXPECT_NE(run.Out.find("\nElements: the 3 enabled in the periodic table\n"), std::string::npos);
    EXPECT_NE(run.Out.find("\n\nElement\tStatus\tSignal %\tLines\tConfidence\tKey line\tHeight\tNote\n"),
              std::string::npos);
    EXPECT_NE(run.Out.find("\nIron (Fe)\tDetected\t"), std::string::npos);
    // Without --black-mass the table has no Role column.
    EXPECT_EQ(run.Out.find("Role"), std::string::npos);

    // An empty --elements list enables nothing, and the report says so.
    const CliResult none = Cli(Args("--elements \"\" " + Quoted(Example("steel_spectrometer_1.txt"))));
    EXPECT_NE(none.Out.find("\nNo element is enabled in the periodic table"), std::string::npos);
}

TEST_F(CliRun, OutputKeepsTheFileOrderAndDoesNotDependOnWorkersOrOrder)
{
    const std::string a = Quoted(Example("brass.csv")), b = Quoted(Example("steel_spectrometer_1.txt"));
    // The same files with 1 and 3 workers must give byte-identical output. The same file twice
    // must give equal objects, and swapping the files must swap their objects.
    const CliResult one = Cli(Args("--json -j 1 " + a + " " + b + " " + a));
    const CliResult many = Cli(Args("--json -j 3 " + a + " " + b + " " + a));
    const CliResult swapped = Cli(Args("--json -j 2 " + b + " " + a));
    ASSERT_EQ(one.Status, 0) << one.Err;
    EXPECT_EQ(one.Out, many.Out);
    const std::vector<json> x = JsonLines(one.Out), y = JsonLines(swapped.Out);
    ASSERT_EQ(x.size(), 3u);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(x[0], x[2]);
    EXPECT_EQ(x[0], y[1]);
    EXPECT_EQ(x[1], y[0]);
    // More workers than cores are not started, and the run says so.
    const CliResult capped = Cli(Args("--json -j 1000 " + a + " " + b + " " + a));
    EXPECT_EQ(capped.Out, one.Out);
    EXPECT_NE(capped.Err.find(" instead of 1000 (the cores of this machine)"), std::string::npos) << capped.Err;
}

TEST_F(CliRun, MultiFrameSifGivesFrameStatistics)
{
    const std::string sif = Quoted(SharedDir() / "testdata" / "sif" / "sifparser_issue33_measurement.sif");
    // The 20-frame SIF file from the shared test data gives per-frame statistics. The labels
    // follow the order of --elements, with one mean and one spread per label.
    const CliResult run = Cli(Args("--json --elements Na,Fe,Cu " + sif));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json f = JsonLines(run.Out).at(0);
    EXPECT_EQ(f["frames"]["labels"], (json{"Na", "Fe", "Cu"}));
    EXPECT_EQ(f["frames"]["mean"].size(), 3u);
    EXPECT_EQ(f["frames"]["spread"].size(), 3u);
    EXPECT_TRUE(f["noise"].is_null());
    const CliResult text = Cli(Args("--elements Na,Fe,Cu " + sif));
    EXPECT_NE(text.Out.find(
                  "\nFrame statistics over 20 frames, Signal % of each enabled element:\nElement\tMean\tSpread\nNa\t"),
              std::string::npos);
}

TEST_F(CliRun, SettingsAreReadButNeverWritten)
{
    // Disables Copper in the settings, so no result may be Cu. The file's bytes and modification
    // time must be the same after the run.
    const std::string content = "[Copper]\nEnabled=0\n[Options]\nMergeShift=0.18\n";
    WriteFile(settings, content);
    const auto before = std::filesystem::last_write_time(settings);
    const CliResult run = Cli(Args("--json " + Quoted(Example("brass.csv"))));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json f = JsonLines(run.Out).at(0);
    for (const json& r : f["analysis"]["results"])
        EXPECT_NE(r["symbol"], "Cu");
    EXPECT_EQ(ReadFile(settings), content);
    EXPECT_EQ(std::filesystem::last_write_time(settings), before);
}

TEST_F(CliRun, UsageMistakesEndWithStatus2)
{
    // An unknown symbol and a lowercase one are both usage mistakes, and so is a settings path
    // that does not exist.
    EXPECT_EQ(Cli(Args("--elements Fe,Xx " + Quoted(Example("brass.csv")))).Status, 2);
    EXPECT_EQ(Cli(Args("--elements fe " + Quoted(Example("brass.csv")))).Status, 2);
    EXPECT_EQ(Cli("--settings " + Quoted(dir / "none.ini") + " " + Quoted(Example("brass.csv"))).Status, 2);
    // A settings file that is a pipe or a folder is named as what it is, not as missing.
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    for (const auto& [path, what] :
         {std::pair{dir / "pipe.ini", "is a pipe, not a file"}, std::pair{dir.path(), "is a folder, not a file"}}) {
        const CliResult run = Cli("--settings " + Quoted(path) + " " + Quoted(Example("brass.csv")));
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(what), std::string::npos) << run.Err;
    }
    // A run without input files is a usage mistake, while --help alone succeeds.
    EXPECT_EQ(Cli(Args("")).Status, 2);
    EXPECT_EQ(Cli("--help").Status, 0);
}

TEST_F(CliRun, MessagesGoToStandardError)
{
    // The example is copied on its own, so the spectrometer file it refers to is missing. The run
    // goes on with the copy and writes the notice only to standard error.
    std::filesystem::copy_file(Example("steel_spectrometer_1.txt"), dir / "steel.txt");
    const CliResult run = Cli(Args("--elements Fe " + Quoted(dir / "steel.txt")));
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Err.find("\"spectrometer\" not found. Using :" + (dir / "steel.txt").string()), std::string::npos);
    EXPECT_EQ(run.Out.find("not found. Using"), std::string::npos);
}

// A run on a part of the line database would look sound and be wrong: it does not start.
TEST_F(CliRun, IncompleteLineDatabaseEndsTheRunWithTheFileNamed)
{
    const std::filesystem::path lines = dir / "elements";
    std::filesystem::create_directory(lines);
    const std::string brass = Quoted(Example("brass.csv"));
    // An empty line-database folder ends the run with status 1 and nothing on standard output.
    CliResult run = Cli(Args("--line-db " + Quoted(lines) + " " + brass));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("NO DATABASE FOUND: no line files in " + lines.string() + "/"), std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Out, "");

    for (const auto& entry : std::filesystem::directory_iterator(BinDir() / "elements"))
        std::filesystem::copy_file(entry.path(), lines / entry.path().filename());
    // Iron.db is cut to its first 1000 bytes. With two workers and two input files, the run must
    // still stop once, naming that file as damaged, and print no analysis.
    WriteFile(lines / "Iron.db", ReadFile(lines / "Iron.db").substr(0, 1000));
    run = Cli(Args("-j 2 --line-db " + Quoted(lines) + " " + brass + " " + brass));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("NO DATABASE FOUND: " + (lines / "Iron.db").string() + " is damaged: cut short"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Out, "");
}

// A pipe, a folder and /dev/null in a batch are refused for what they are and hold up nothing.
TEST_F(CliRun, PipesAndFoldersInABatchAreRefusedWithoutWaiting)
{
    const std::filesystem::path pipe = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe, a folder and /dev/null are each refused by kind, without the run blocking on the
    // pipe. brass.csv after them is still analysed.
    const CliResult run = Cli(Args("--json -j 2 --elements Cu " + Quoted(pipe) + " " + Quoted(dir.path()) +
                                   " /dev/null " + Quoted(Example("brass.csv"))));
    EXPECT_EQ(run.Status, 1);
    const std::vector<json> files = JsonLines(run.Out);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0]["error"], "\"" + pipe.string() + "\" is a pipe, not a file");
    EXPECT_EQ(files[1]["error"], "\"" + dir.path().string() + "\" is a folder, not a file");
    EXPECT_EQ(files[2]["error"], "\"/dev/null\" is a device, not a file");
    EXPECT_EQ(Reported(files[3]), std::set<std::string>{"Cu"});
}

TEST_F(CliRun, SettingsOutOfRangeAreNamedAndTheDefaultsUsed)
{
    // Values outside their ranges are named on standard error with their allowed range and
    // replaced by the defaults, and --show-settings still exits with 0.
    WriteFile(settings, "[Options]\nSpectrumDim=1000000000\nLineSigma=1e300\n");
    const CliResult run = Cli(Args("--show-settings"));
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Err.find("SpectrumDim = 1000000000 is outside 2 ... 2000000; the default is used"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("LineSigma = 1e300 is outside"), std::string::npos) << run.Err;
}

// The formats' table of the readers is what the command line lists and what the user manual's
// table of formats shows.
TEST_F(CliRun, FormatsAreListedAndFillTheManualsTable)
{
    const CliResult text = Cli("formats");
    const CliResult html = Cli("formats --html");
    ASSERT_EQ(text.Status, 0);
    ASSERT_EQ(html.Status, 0);
    // The manual page is found relative to the build's bin folder. The HTML listing must appear
    // verbatim right after the formats marker in the page.
    std::ifstream in(std::filesystem::path(ORVESSA_BIN_DIR) / "../share/orvessa/manual/files.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("<!-- formats -->\n" + html.Out), std::string::npos);
    for (const char* title : {"Spectrometer pair (*.txt)", "Andor ASCII export (*.asc)", "CSV table (*.csv)",
                              "Andor SIF file (*.sif)", "Two-column text (*.dat *.spa *.txt)"})
        EXPECT_NE(text.Out.find(title), std::string::npos) << title;
    EXPECT_NE(html.Out.find("<tr><td>CSV table</td><td>extension .csv</td>"), std::string::npos) << html.Out;
}

}  // namespace

}  // namespace orvessa
