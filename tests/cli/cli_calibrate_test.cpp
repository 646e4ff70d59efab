// orvessa-cli calibrate and --calibration on low-alloy steel standards drawn from the plasma model
// (chromium 1 to 4 wt% in iron): the curves, a sample read off them with its interval, and every
// refusal with its message.
#include "cli_run.h"
#include "plasma/atomic_file.h"
#include "plasma_spectrum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvessa {

using namespace cli_run;
using nlohmann::json;

namespace {

// Fixture whose six spectra are written once for the whole suite and shared by both tests through
// the static folder.
class CliCalibrate : public ::testing::Test {
protected:
    // Each value of cr is chromium in tenths of a percent: 10, 20, 30 and 40 serve as standards,
    // 25 as a sample inside their range and 60 as one above it. For cr = 25 the mass fractions are
    // Cr 0.025, Mn 0.01 and Fe 0.965, which sum to 1.
    static void SetUpTestSuite()
    {
        const std::filesystem::path atoms = BinDir() / "elements" / kAtomicDataFile;
        // The check comes before the folder is made, so a missing atomic data file stops set-up
        // before anything is written.
        ASSERT_TRUE(std::filesystem::exists(atoms)) << "the atomic data is built by the atomicdata target";
        folder = new TempDir;
        const AtomicData data = LoadAtomicData(atoms.string());
        // The seed goes up by one per file, so each spectrum gets its own seed: 21 for cr10
        // through 26 for cr60.
        uint64_t seed = 21;
        for (int cr : {10, 20, 30, 40, 25, 60}) {
            const std::string stem = "cr" + std::to_string(cr);
            // File() later looks for names of the form crNN_spectrometer_1.txt in this folder,
            // built from the same stem.
            synth::WritePlasmaPair(data, {{"Cr", cr / 1000.0}, {"Mn", 0.01}, {"Fe", 0.99 - cr / 1000.0}}, {8000, 1e17},
                                   folder->path(), stem, stem, seed++);
        }
        // Every run gets this empty file through Args, so its settings come from the file's empty
        // content and from no other settings file.
        WriteFile(*folder / "settings.ini", "");
    }
    // Runs once after the last test of the suite, pairing the single new in SetUpTestSuite.
    static void TearDownTestSuite() { delete folder; }
    // A file by its chromium in tenths of a percent, and as a standard with its stated mass %.
    static std::string File(int cr) { return Quoted(*folder / ("cr" + std::to_string(cr) + "_spectrometer_1.txt")); }
    static std::string Standard(int cr)
    {
        // std::to_string prints six decimals, so cr = 25 gives "…=Cr:2.500000,Mn:1,Fe:96.500000",
        // the same percentages the spectrum was made with.
        return File(cr) + "=Cr:" + std::to_string(cr / 10.0) + ",Mn:1,Fe:" + std::to_string(99 - cr / 10.0);
    }
    static std::string Args(const std::string& rest)
    {
        // Only the options and files follow --settings, so callers keep the subcommand word ahead
        // of this string.
        return "--settings " + Quoted(*folder / "settings.ini") + " " + rest;
    }
    static std::string Model() { return Quoted(*folder / "model.json"); }

    static TempDir* folder;
};
TempDir* CliCalibrate::folder = nullptr;

TEST_F(CliCalibrate, CurvesOfTheStandardsReadASampleWithItsInterval)
{
    // Four standards at 1, 2, 3 and 4 % with --elements Cr, so the model should hold a single
    // curve.
    const CliResult made = Cli("calibrate " + Args("--elements Cr --out " + Model() + " " + Standard(10) + " " +
                                                   Standard(20) + " " + Standard(30) + " " + Standard(40)));
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_NE(made.Out.find("Cr\tCr "), std::string::npos) << made.Out;
    const json model = json::parse(ReadFile(*folder / "model.json"));
    ASSERT_EQ(model["curves"].size(), 1u);
    const json& cr = model["curves"][0];
    EXPECT_GT(cr["r_squared"].get<double>(), 0.95);
    // The calibrated range runs from the lowest standard (cr10, 1 %) to the highest (cr40, 4 %).
    EXPECT_EQ(cr["min_percent"], 1.0);
    EXPECT_EQ(cr["max_percent"], 4.0);
    EXPECT_GT(cr["lod_percent"].get<double>(), 0);
    EXPECT_GT(cr["loq_percent"].get<double>(), cr["lod_percent"].get<double>());

    // The 2.5 % sample comes back within its interval, a few tenths of a percent.
    const CliResult read = Cli(Args("--json --calibration " + Model() + " " + File(25)));
    ASSERT_EQ(read.Status, 0) << read.Err;
    const json amount = json::parse(read.Out)["calibration"][0];
    EXPECT_EQ(amount["symbol"], "Cr");
    EXPECT_EQ(amount["refused"], "");
    const double percent = amount["mass_percent"].get<double>(), interval = amount["ci95_percent"].get<double>();
    // The tolerance is the reported interval but never less than 0.1 %, so a very narrow interval
    // does not fail the test on a small bias.
    EXPECT_NEAR(percent, 2.5, std::max(interval, 0.1)) << interval;
    EXPECT_GT(interval, 0);
    EXPECT_LT(interval, 0.5);

    // A sample beyond the standards gets no number.
    const CliResult outside = Cli(Args("--calibration " + Model() + " " + File(60)));
    ASSERT_EQ(outside.Status, 0) << outside.Err;
    EXPECT_NE(outside.Out.find("Calibration: Cr not read: the sample ("), std::string::npos) << outside.Out;
    EXPECT_NE(outside.Out.find("lies outside the calibrated range 1.00 to 4.00 wt%"), std::string::npos);
}

TEST_F(CliCalibrate, BadStandardsAndModelsAreRefusedWithTheirReason)
{
    // Status is the expected exit code and Message a piece of stderr; in these cases bad wording
    // of the command line gives 2, while usable syntax with unusable standards or model gives 1.
    struct Case {
        std::string Args;
        int Status;
        const char* Message;
    };
    const std::string three = Standard(10) + " " + Standard(20) + " " + Standard(30);
    for (const Case& c : {
             // Without --elements the third standard states only Mn, so chromium, named by the
             // other two, has no value there.
             Case{"calibrate --out " + Model() + " " + Standard(10) + " " + Standard(20) + " " + File(30) + "=Mn:1", 1,
                  "has no concentration of Cr"},
             Case{"calibrate --elements Cr --out " + Model() + " " + Standard(10) + " " + Standard(20), 1,
                  "needs at least 3 standards"},
             Case{"calibrate --elements Cr --quadratic --out " + Model() + " " + three, 1,
                  "needs at least 4 standards"},
             Case{"calibrate --out " + Model() + " " + File(10) + "=Cr:one " + Standard(20) + " " + Standard(30), 2,
                  "'one' is not a number"},
             Case{"calibrate --out " + Model() + " " + File(10) + " " + Standard(20) + " " + Standard(30), 2,
                  "needs its concentrations"},
             Case{"calibrate " + three, 2, "calibrate needs --out MODEL"},
             Case{"--calibration " + Quoted(*folder / "nothing.json") + " " + File(25), 2,
                  "nothing.json\": No such file or directory"},
             Case{"--calibration " + Quoted(*folder / "settings.ini") + " " + File(25), 1,
                  "is not a calibration of this program"},
         }) {
        // "calibrate " is ten characters: substr(10) strips it and it is put back ahead of
        // --settings, so "calibrate --out X" becomes "calibrate --settings … --out X".
        const CliResult run =
            Cli(c.Args.starts_with("calibrate") ? "calibrate " + Args(c.Args.substr(10)) : Args(c.Args));
        EXPECT_EQ(run.Status, c.Status) << c.Args << "\n" << run.Err;
        // Both messages print the case's arguments, so a failure names the case inside the loop.
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Args << "\n" << run.Err;
    }
}

}  // namespace

}  // namespace orvessa
