// orvessa-cli unmix on the example unmixing set.
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvessa {

using namespace cli_run;

namespace {

class CliUnmix : public ::testing::Test {
protected:
    // The settings file must exist before each run, and it is empty, so every run starts from
    // default settings.
    void SetUp() override { WriteFile(settings, ""); }
    // The unmix command with the settings of the test, the dark, and the rest.
    CliResult Unmix(const std::string& rest) const
    {
        // Every unmix run in these tests gets the same dark spectrum; the callers add the medium,
        // sample and standards.
        return Cli("unmix --settings " + Quoted(settings) + " --dark " + File("dark.csv") + " " + rest);
    }
    // Quoted because Cli passes its arguments to the shell unchanged.
    static std::string File(const std::string& name) { return Quoted(Example("unmix/" + name)); }

    // dir is declared before settings, whose initializer uses it, since members are built in
    // declaration order.
    TempDir dir;
    std::filesystem::path settings = dir / "settings.ini";
};

TEST_F(CliUnmix, PrintsTheWeightsOfTheMediumAndTheStandards)
{
    const std::string files = "--medium " + File("medium.csv") + " --sample " + File("sample.csv") + " " +
                              File("Cu-standard.csv") + " " + File("Zn-standard.csv");
    const CliResult text = Unmix(files);
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Err, "");
    std::istringstream lines(text.Out);
    std::string label;
    double weight = 0, spread = 0;
    // Expected weights of the medium (label me) and the two standards, each checked within 0.05;
    // the text output has one line per component: label, weight, spread.
    const std::pair<const char*, double> drawn[] = {{"me", 1.0}, {"Cu", 0.30}, {"Zn", 0.50}};
    for (const auto& [name, value] : drawn) {
        // Extraction fails on a missing line or a field that is not a number, which stops the test
        // instead of comparing stale values.
        ASSERT_TRUE(lines >> label >> weight >> spread);
        EXPECT_EQ(label, name);
        EXPECT_NEAR(weight, value, 0.05) << name;
        EXPECT_GT(spread, 0) << name;
    }

    const CliResult json = Unmix("--json " + files);
    ASSERT_EQ(json.Status, 0) << json.Err;
    // parse throws on output that is not JSON, failing the test.
    const nlohmann::json j = nlohmann::json::parse(json.Out);
    EXPECT_EQ(j["labels"], nlohmann::json({"me", "Cu", "Zn"}));
    EXPECT_EQ(j["mean"].size(), 3u);
    EXPECT_EQ(j["spread"].size(), 3u);
    EXPECT_EQ(j["acquisitions"], 3);
}

TEST_F(CliUnmix, UnmixingThatCannotBeDoneEndsWithStatus1)
{
    // The cases are: no medium; spectra off the medium's wavelength grid; the same standard given
    // twice, so the system cannot be solved; a missing file; and a folder in place of a file.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--sample " + File("sample.csv"), "Load a medium/solvent spectrum first.\n"},
        {"--medium " + File("medium.csv") + " " + Quoted(Example("brass.csv")) + " " +
             Quoted(Example("steel_spectrometer_1.txt")),
         "These are not on the wavelengths of the medium (medium.csv, 6000 points 230.0 .. 600.1 nm), unmixing them "
         "point by point would be meaningless:\n\n  sample: not loaded\n  control: steel_spectrometer_1.txt, "},
        {"--medium " + File("medium.csv") + " --sample " + File("sample.csv") + " " + File("Cu-standard.csv") + " " +
             File("Cu-standard.csv"),
         "Can not solve this system\n"},
        {"--medium " + File("no-such.csv"), "no-such.csv\": No such file or directory"},
        {"--medium " + Quoted(Example("unmix")), "unmix\" is a folder, not a file"},
    };
    // Every failure must leave standard output empty and end with status 1; the message is matched
    // as a substring, so only the quoted fragment of a longer text is checked.
    for (const auto& c : cases) {
        const CliResult run = Unmix(c.args);
        EXPECT_EQ(run.Status, 1) << c.args;
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    }
}

}  // namespace

}  // namespace orvessa
