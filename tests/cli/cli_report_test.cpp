// orvessa-cli --report writes the traceable PDF report of one file without a display, beside its
// usual output.
#include "cli_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvessa {

using namespace cli_run;

namespace {

TEST(CliReport, OneFileGivesItsReportAsAPdf)
{
    // The PDF writer needs Qt and comes with the desktop's build, not with a build of the core alone.
    if (!std::filesystem::exists(BinDir() / "orvessa-report-pdf.so"))
        GTEST_SKIP() << "orvessa-report-pdf.so is built with the desktop application";
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    const std::string settings = "--settings " + Quoted(dir / "settings.ini") + " ";
    const CliResult run =
        Cli(settings + "--report " + Quoted(dir / "steel.pdf") + " " + Quoted(Example("steel_spectrometer_1.txt")));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Iron (Fe)"), std::string::npos);  // the usual report as well
    const std::string pdf = ReadFile(dir / "steel.pdf");
    EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 16);
    EXPECT_GT(pdf.size(), 20000u);

    // A file refused for its axis still gets its report, which says why.
    const CliResult image = Cli(settings + "--report " + Quoted(dir / "image.pdf") + " " +
                                Quoted(SharedDir() / "testdata" / "sif" / "sifparser_image.sif"));
    EXPECT_EQ(image.Status, 1);
    EXPECT_TRUE(ReadFile(dir / "image.pdf").starts_with("%PDF-"));

    const CliResult two = Cli(settings + "--report " + Quoted(dir / "two.pdf") + " " +
                              Quoted(Example("steel_spectrometer_1.txt")) + " " + Quoted(Example("brass.csv")));
    EXPECT_EQ(two.Status, 2);
    EXPECT_NE(two.Err.find("--report writes the report of one file, not of 2"), std::string::npos) << two.Err;
    const CliResult unwritable =
        Cli(settings + "--report " + Quoted(dir / "no_such_folder" / "r.pdf") + " " + Quoted(Example("brass.csv")));
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Err.find("was not written"), std::string::npos) << unwritable.Err;
}

}  // namespace

}  // namespace orvessa
