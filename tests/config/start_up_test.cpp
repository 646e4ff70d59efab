/*
 * Tests DescribeSettings and RunningExecutablePath. DescribeSettings lists the settings file and
 * its state, then one line per field in the user's number format, then a grid line derived from
 * the record. RunningExecutablePath must give the absolute path of this test program.
 */
#include "config/start_up.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/settings_report.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace fs = std::filesystem;

TEST(DescribeSettings, ListsTheFileAndEveryFieldInTheUsersFormat)
{
    const NumberFormat saved = UserNumberFormat();
    // A decimal comma, so 2.5 prints as 2,5 and 0.075 as 0,075.
    UserNumberFormat() = NumberFormat{',', '.'};
    TempDir dir;
    const IniFile ini((dir / "Orvessa.ini").string());
    // Eight values are given; the remaining fields keep their defaults, listed as verified, air, 2
    // % and so on.
    const Settings o{2.5, 0.075, 4001, 200, 600, 0.18, -0.25, LineMeasure::Probability};
    // The grid step is (600 - 200) / (4001 - 1) = 0.1, printed as 0,1.
    const std::string expected = "Settings file: " + ini.FileName() +
                                 " (not created yet: defaults in use)\n"
                                 "MaxAccuracy: 2,5 grade\n"
                                 "LineSigma: 0,075 nm\n"
                                 "SpectrumDim: 4001 points\n"
                                 "MinWaveLength: 200 nm\n"
                                 "MaxWaveLength: 600 nm\n"
                                 "MergeShift: 0,18 nm\n"
                                 "Shift: -0,25 nm\n"
                                 "SpectrumType: 1 (Probability)\n"
                                 "Verdicts: verified\n"
                                 "AmbientGas: air\n"
                                 "TraceShare: 2 %\n"
                                 "Quantify: off\n"
                                 "Closure: elements\n"
                                 "MinTemperature: 4000 K\n"
                                 "MaxTemperature: 20000 K\n"
                                 "MonteCarloDraws: 20 fits\n"
                                 "Grid: 4001 points from 200 nm to 600 nm, step 0,1 nm\n";
    EXPECT_EQ(DescribeSettings(o, &ini), expected);
    // Once the file exists, the "not created yet" note is dropped from the first line; without any
    // file, the line reads none.
    WriteFile(ini.FileName(), "");
    EXPECT_EQ(DescribeSettings(o, &ini).substr(0, DescribeSettings(o, &ini).find('\n')),
              "Settings file: " + ini.FileName());
    EXPECT_EQ(DescribeSettings(o, nullptr).substr(0, DescribeSettings(o, nullptr).find('\n')),
              "Settings file: none (defaults in use)");
    // EXPECT failures do not end the test, so the format is still restored when a check fails.
    UserNumberFormat() = saved;
}

TEST(RunningExecutablePath, IsTheFullPathOfThisProgram)
{
    const fs::path path = RunningExecutablePath("ignored");
    // Absolute, and named after this test binary.
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "orvessa_tests_config");
}

}  // namespace orvessa
