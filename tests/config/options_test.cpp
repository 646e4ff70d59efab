/*
 * Tests the global option record Options as it is loaded from and saved to a settings file. It
 * covers defaults on an empty or unconvertible file, refusal of a grid with no usable step, the
 * saved key order under a decimal comma, and the mapping between wavelength and index. The fixture
 * copies the number format, Options and DefaultOptions when it is constructed. SetUp switches to
 * the invariant format, and TearDown puts all three back, so changes made by one test do not reach
 * the next. Load writes the given text to a temporary file and hands that file to LoadOptions.
 */
#include "config/ini_file.h"
#include "config/settings_file.h"
#include "base/number_format.h"
#include "config/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class OptionsTest : public ::testing::Test {
protected:
    // The invariant format makes the decimal points in the test texts parse on any machine; tests
    // that need a decimal comma set it after SetUp.
    void SetUp() override { UserNumberFormat() = kInvariantFormat; }
    void TearDown() override
    {
        UserNumberFormat() = savedFormat_;
        // Both records are restored because LoadOptions rewrites Options and tests read and change
        // DefaultOptions as well.
        Options = savedOptions_;
        DefaultOptions = savedDefaults_;
    }

    // Loads the record from a settings file holding `text`.
    void Load(const std::string& text)
    {
        WriteFile(path, text);
        LoadOptions(IniFile(path.string()));
    }

    TempDir dir;
    std::filesystem::path path = dir / "Orvessa.ini";

private:
    // These initializers run when the fixture is constructed, before SetUp, so they capture the
    // values from before the test changed anything.
    NumberFormat savedFormat_ = UserNumberFormat();
    Settings savedOptions_ = Options;
    Settings savedDefaults_ = DefaultOptions;
};

void ExpectDefaults(const Settings& o)
{
    EXPECT_EQ(o.MaxAccuracy, 3.0);
    EXPECT_EQ(o.LineSigma, 0.075);
    EXPECT_EQ(o.SpectrumDim, 8000);
    EXPECT_EQ(o.MinWaveLength, 214.661);
    EXPECT_EQ(o.MaxWaveLength, 631.357);
    EXPECT_EQ(o.MergeShift, 0.18);
    EXPECT_EQ(o.Shift, 0.0);
    EXPECT_EQ(o.SpectrumType, 0);
}

}  // namespace

TEST_F(OptionsTest, EmptyFileGivesTheDefaultsAndTheirStep)
{
    // Values other than the defaults are set first, so the checks show that loading an empty file
    // overwrites them rather than leaving them in place.
    Options.MaxAccuracy = 9;
    Options.SpectrumType = 2;
    Load("");
    ExpectDefaults(Options);
    // The step is (MaxWaveLength - MinWaveLength) / (SpectrumDim - 1): (631.357 - 214.661) / 7999
    // for the 8000 default points.
    EXPECT_EQ(Options.Step, (631.357 - 214.661) / 7999);
    ExpectDefaults(DefaultOptions);
    // DefaultOptions holds the default values, but its Step stays 0, so loading derives Step only
    // on Options.
    EXPECT_EQ(DefaultOptions.Step, 0.0);
}

TEST_F(OptionsTest, ValuesThatDoNotConvertGiveTheirDefaults)
{
    // Decimal comma with a point as the thousands separator: "2,5" reads as 2.5 and "-0,25" as
    // -0.25, while "0.1", "4k", "x" and the empty value fall back to their defaults.
    UserNumberFormat() = NumberFormat{',', '.'};
    Load("[options]\nmaxaccuracy=2,5\nLineSigma=0.1\nSpectrumDim=4k\nMinWaveLength=\nMaxWaveLength=700\n"
         "MergeShift=x\nShift=-0,25\nSpectrumType=0x102\n");
    EXPECT_EQ(Options.MaxAccuracy, 2.5);
    EXPECT_EQ(Options.LineSigma, 0.075);  // a decimal point under a decimal comma
    EXPECT_EQ(Options.SpectrumDim, 8000);
    EXPECT_EQ(Options.MinWaveLength, 214.661);
    EXPECT_EQ(Options.MaxWaveLength, 700.0);
    EXPECT_EQ(Options.MergeShift, 0.18);
    EXPECT_EQ(Options.Shift, -0.25);
    // 0x102 is 258, and its low 8 bits give 2.
    EXPECT_EQ(Options.SpectrumType, 2);  // low 8 bits
    // MinWaveLength falls back to 214.661 while MaxWaveLength keeps 700, so the step mixes a
    // default with a read value; DOUBLE_EQ tolerates rounding.
    EXPECT_DOUBLE_EQ(Options.Step, (700 - 214.661) / 7999);
}

TEST_F(OptionsTest, GridWithoutAStepIsRefused)
{
    // One point would divide by zero, a negative count has no grid, and equal ends give a zero
    // step. In each case all three grid keys go back to their defaults together.
    const char* files[] = {
        "[Options]\nSpectrumDim=1\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n",
        "[Options]\nSpectrumDim=-5\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n",
        "[Options]\nSpectrumDim=100\nMinWaveLength=300\nMaxWaveLength=300\nShift=0.5\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        Load(text);
        EXPECT_EQ(Options.SpectrumDim, 8000);
        EXPECT_EQ(Options.MinWaveLength, 214.661);
        EXPECT_EQ(Options.MaxWaveLength, 631.357);
        EXPECT_EQ(Options.Step, (631.357 - 214.661) / 7999);
        EXPECT_EQ(Options.Shift, 0.5);  // the other keys are still taken
    }
    // A descending range is accepted: two points from 400 to 300 give (300 - 400) / (2 - 1) =
    // -100.
    Load("[Options]\nSpectrumDim=2\nMinWaveLength=400\nMaxWaveLength=300\n");
    EXPECT_EQ(Options.SpectrumDim, 2);
    EXPECT_EQ(Options.Step, -100.0);
}

TEST_F(OptionsTest, SaveWritesTheKeysInOrderAndLoadReadsThemBack)
{
    UserNumberFormat() = NumberFormat{',', '.'};
    WriteFile(path, "[Main]\nDataDir=/d\n");
    // The sixth value, 0, matches no saved key, and UpdateStep then derives Step from the grid so
    // that the reloaded Step can be compared with it.
    Options = Settings{2.5, 0.1, 4001, 200.5, 600.25, 0, -0.125, 1.0 / 3.0, 2};
    Options.UpdateStep();
    IniFile ini(path.string());
    SaveOptions(ini);
    // The Options section is appended after the existing Main section, behind a blank line.
    // Numbers use the user's decimal comma, and 1/3 is written with 15 significant digits.
    EXPECT_EQ(ReadFile(path), "[Main]\nDataDir=/d\n\n[Options]\nMaxAccuracy=2,5\nLineSigma=0,1\nSpectrumDim=4001\n"
                              "MinWaveLength=200,5\nMaxWaveLength=600,25\nMergeShift=-0,125\n"
                              "Shift=0,333333333333333\nSpectrumType=2\n");
    const Settings saved = Options;
    // The record is reset to a default-constructed one before loading, so each checked value must
    // come from the file.
    Options = Settings{};
    LoadOptions(ini);
    EXPECT_EQ(Options.SpectrumDim, 4001);
    EXPECT_EQ(Options.MinWaveLength, 200.5);
    EXPECT_EQ(Options.MaxWaveLength, 600.25);
    EXPECT_EQ(Options.Step, saved.Step);
    EXPECT_EQ(Options.MergeShift, -0.125);
    // Shift was written with only 15 digits, so only near equality can hold.
    EXPECT_NEAR(Options.Shift, 1.0 / 3.0, 1e-15);
    EXPECT_EQ(Options.SpectrumType, 2);
}

TEST_F(OptionsTest, WaveIndexRoundsHalfToEvenAndClamps)
{
    Settings o;
    o.MinWaveLength = 100;
    o.MaxWaveLength = 109;
    o.SpectrumDim = 10;
    // The step is (109 - 100) / (10 - 1) = 1 nm, so an index is (x - 100) rounded.
    o.UpdateStep();  // step 1 nm
    // Ties go to the even index (100.5 to 0, 101.5 and 102.5 to 2, 103.5 to 4). Results below 0 or
    // above 9 clamp to the ends: 99.4 gives -1, then 0. NaN gives 0.
    const struct {
        double x;
        int index;
    } cases[] = {
        {-1e300, 0}, {99.4, 0}, {100, 0}, {100.49, 0}, {100.5, 0}, {101.5, 2}, {102.5, 2}, {103.5, 4},
        {104.51, 5}, {108.5, 8}, {109, 9}, {109.6, 9}, {1e300, 9}, {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(o.WaveIndex(c.x), c.index) << c.x;
    // 100 + 3 × 1 = 103.
    EXPECT_EQ(o.WaveLength(3), 103.0);
}

TEST_F(OptionsTest, IndexAndWavelengthRoundTripWithinHalfAStep)
{
    Load("");
    // The free functions use the global Options: 100 nm lies below the grid and clamps to 0, and
    // 700 nm lies above it and clamps to 7999.
    EXPECT_EQ(WaveIndex(100.0), 0);
    EXPECT_EQ(WaveIndex(700.0), 7999);
    EXPECT_EQ(WaveLength(7999), 214.661 + 7999 * Options.Step);
    for (double x = 214.661; x <= 631.357; x += 0.0137) {
        const int i = WaveIndex(x);
        // Each wavelength in the range must map to an index whose wavelength lies within half a
        // step; the factor 1 + 1e-9 allows for floating rounding.
        ASSERT_LE(std::fabs(WaveLength(i) - x), Options.Step / 2 * (1 + 1e-9)) << x;
    }
}

TEST_F(OptionsTest, WithoutASettingsFileTheDefaultsLoadAndNothingIsSaved)
{
    // Without a settings file, LoadOptions() still resets the record to its defaults, discarding
    // LineSigma = 1, and SaveOptions() has no file to write to.
    CloseSettings();
    Options.LineSigma = 1;
    LoadOptions();
    ExpectDefaults(Options);
    SaveOptions();

    // Once a file is set, SaveOptions writes the current Options into it, as the SpectrumDim read
    // back shows; closing it keeps it from reaching later tests.
    SetSettingsFile(std::make_unique<IniFile>(path.string()));
    SaveOptions();
    EXPECT_EQ(SettingsFile()->ReadInteger("Options", "SpectrumDim", 0), 8000);
    CloseSettings();
}
