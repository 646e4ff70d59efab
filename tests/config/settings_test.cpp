/*
 * Tests ReadSettings and WriteSettings, which read a Settings record from an IniFile and write one
 * back. Missing keys take the defaults handed in. Values that do not convert or lie outside their
 * range are refused with a message to the sink, and a grid with no usable step falls back as a
 * whole. Choice keys are read by name, ignoring letter case. The fixture sets the invariant number
 * format for each test and restores the user's afterwards; Read writes the text to a temporary
 * file and, when given a vector, gathers refusals through a lambda sink.
 */
#include "config/settings.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "config/settings_io.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvessa {

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { UserNumberFormat() = kInvariantFormat; }
    void TearDown() override { UserNumberFormat() = savedFormat_; }

    // The record read from a settings file holding `text`.
    Settings Read(const std::string& text, const Settings& defaults = {}, std::vector<std::string>* refused = nullptr)
    {
        WriteFile(path, text);
        MessageSink sink;
        // Without a vector, the default-constructed sink is passed as it is.
        if (refused)
            sink = [refused](const std::string& why) { refused->push_back(why); };
        return ReadSettings(IniFile(path.string()), defaults, sink);
    }

    TempDir dir;
    std::filesystem::path path = dir / "Orvessa.ini";

private:
    // Initialized at construction, before SetUp changes the format.
    NumberFormat savedFormat_ = UserNumberFormat();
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
    EXPECT_EQ(o.SpectrumType, LineMeasure::Intensity);
}

}  // namespace

TEST_F(SettingsTest, EmptyFileGivesTheDefaultsAndTheirStep)
{
    const Settings o = Read("");
    ExpectDefaults(o);
    // Step() is computed from the grid: (631.357 - 214.661) / 7999.
    EXPECT_EQ(o.Step(), (631.357 - 214.661) / 7999);
    // Missing keys take the defaults handed in, whatever they are.
    Settings defaults;
    // Whatever defaults are handed in are what an empty file yields.
    defaults.MaxAccuracy = 9;
    defaults.MinWaveLength = 300;
    EXPECT_EQ(Read("", defaults).MaxAccuracy, 9.0);
    EXPECT_EQ(Read("", defaults).MinWaveLength, 300.0);
}

TEST_F(SettingsTest, ValuesThatDoNotConvertAreRefusedNamingTheKey)
{
    // Decimal comma with a point as the thousands separator.
    UserNumberFormat() = NumberFormat{',', '.'};
    std::vector<std::string> refused;
    const Settings o = Read(
        "[options]\nmaxaccuracy=2,5\nLineSigma=0.1\nSpectrumDim=4k\nMinWaveLength=\n"
        "MaxWaveLength=700\nMergeShift=x\nShift=-0,25\nSpectrumType=0x102\n"
        "[Quantification]\nMinTemperature=1e400\nMaxTemperature=16000abc\n",
        {}, &refused);
    EXPECT_EQ(o.MaxAccuracy, 2.5);   // written under a decimal comma
    EXPECT_EQ(o.LineSigma, 0.1);     // the decimal point whatever the locale
    EXPECT_EQ(o.SpectrumDim, 8000);  // refused with its grid
    EXPECT_EQ(o.MinWaveLength, 214.661);
    EXPECT_EQ(o.MaxWaveLength, 631.357);
    EXPECT_EQ(o.MergeShift, 0.18);
    EXPECT_EQ(o.Shift, -0.25);
    // 0x102 is 258, and its low byte 2 is Strength.
    EXPECT_EQ(o.SpectrumType, LineMeasure::Strength);  // low 8 bits
    // 1e400 lies beyond the range of a double and 16000abc has trailing characters, so both are
    // refused and the defaults stay.
    EXPECT_EQ(o.MinTemperatureK, Settings{}.MinTemperatureK);
    EXPECT_EQ(o.MaxTemperatureK, Settings{}.MaxTemperatureK);
    // Each message is looked for as a substring of the printed vector, so the file-name prefix and
    // the message order do not matter.
    const std::string all = ::testing::PrintToString(refused);
    for (const char* why : {"SpectrumDim = 4k is not a whole number", "MergeShift = x is not a number",
                            "MinTemperature = 1e400 is not a number", "MaxTemperature = 16000abc is not a number"})
        EXPECT_NE(all.find(why), std::string::npos) << why << " in " << all;
    EXPECT_EQ(all.find("MinWaveLength"), std::string::npos);  // an empty value is a missing one
}

TEST_F(SettingsTest, GridWithoutAStepIsRefused)
{
    // One point divides by zero, a negative count has no grid, and equal ends give a zero step;
    // each time the three grid keys go back to their defaults together.
    const char* files[] = {
        "[Options]\nSpectrumDim=1\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n",
        "[Options]\nSpectrumDim=-5\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n",
        "[Options]\nSpectrumDim=100\nMinWaveLength=300\nMaxWaveLength=300\nShift=0.5\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const Settings o = Read(text);
        EXPECT_EQ(o.SpectrumDim, 8000);
        EXPECT_EQ(o.MinWaveLength, 214.661);
        EXPECT_EQ(o.MaxWaveLength, 631.357);
        EXPECT_EQ(o.Shift, 0.5);  // the other keys are still taken
    }
    // Descending is allowed: (300 - 400) / (2 - 1) = -100.
    const Settings descending = Read("[Options]\nSpectrumDim=2\nMinWaveLength=400\nMaxWaveLength=300\n");
    EXPECT_EQ(descending.SpectrumDim, 2);
    EXPECT_EQ(descending.Step(), -100.0);
}

TEST_F(SettingsTest, WriteTheKeysInOrderAndReadThemBack)
{
    UserNumberFormat() = NumberFormat{',', '.'};
    WriteFile(path, "[Main]\nDataDir=/d\n");
    // The ten values fill the fields in declaration order. The fields after them keep their
    // defaults, which appear in the text below as TraceShare 2, Quantify off, Closure elements,
    // the temperatures and 20 draws.
    const Settings written{2.5,
                           0.1,
                           4001,
                           200.5,
                           600.25,
                           -0.125,
                           1.0 / 3.0,
                           LineMeasure::Strength,
                           VerdictMode::Literal,
                           AmbientGas::Argon};
    IniFile ini(path.string());
    WriteSettings(ini, written);
    // Numbers are written with a decimal point even though the user's format has a decimal comma.
    // Each section follows the previous one after a blank line; Verdicts and AmbientGas are
    // written as lowercase names and SpectrumType as a number.
    EXPECT_EQ(
        ReadFile(path),
        "[Main]\nDataDir=/d\n\n[Options]\nMaxAccuracy=2.5\nLineSigma=0.1\nSpectrumDim=4001\n"
        "MinWaveLength=200.5\nMaxWaveLength=600.25\nMergeShift=-0.125\n"
        "Shift=0.333333333333333\nSpectrumType=2\n\n[Analysis]\nVerdicts=literal\nAmbientGas=argon\nTraceShare=2\n\n"
        "[Quantification]\nQuantify=off\nClosure=elements\nMinTemperature=4000\nMaxTemperature=20000\n"
        "MonteCarloDraws=20\n");
    // It is read back through the same IniFile object that wrote it.
    const Settings read = ReadSettings(ini);
    EXPECT_EQ(read.SpectrumDim, 4001);
    EXPECT_EQ(read.MinWaveLength, 200.5);
    EXPECT_EQ(read.MaxWaveLength, 600.25);
    EXPECT_EQ(read.Step(), written.Step());
    EXPECT_EQ(read.MergeShift, -0.125);
    // Shift was written with 15 significant digits, so only near equality holds.
    EXPECT_NEAR(read.Shift, 1.0 / 3.0, 1e-15);
    EXPECT_EQ(read.SpectrumType, LineMeasure::Strength);
    EXPECT_EQ(read.Verdicts, VerdictMode::Literal);
    EXPECT_EQ(read.Gas, AmbientGas::Argon);
}

TEST_F(SettingsTest, VerdictsAndAmbientGasByNameOrTheirDefaults)
{
    struct Case {
        const char* text;
        VerdictMode verdicts;
        AmbientGas gas;
    };
    // Section, key and value all match regardless of letter case. "none" is a gas of its own,
    // while an unknown name (strict, nitrogen) gives the default.
    const Case cases[] = {
        {"", VerdictMode::Verified, AmbientGas::Air},
        {"[analysis]\nverdicts=LITERAL\nambientgas=Helium\n", VerdictMode::Literal, AmbientGas::Helium},
        {"[Analysis]\nVerdicts=verified\nAmbientGas=none\n", VerdictMode::Verified, AmbientGas::None},
        {"[Analysis]\nVerdicts=strict\nAmbientGas=nitrogen\n", VerdictMode::Verified, AmbientGas::Air},
    };
    for (const Case& c : cases) {
        const Settings o = Read(c.text);
        EXPECT_EQ(o.Verdicts, c.verdicts) << c.text;
        EXPECT_EQ(o.Gas, c.gas) << c.text;
    }
}

// Values that would make the grid, the element spectra or the sums unbounded are refused when
// read, each with a message naming the file and the key; the default stays.
TEST_F(SettingsTest, ValuesOutsideTheirRangeAreRefusedByKey)
{
    struct Case {
        std::string line;
        std::string refusal;  // after the file's name
        std::function<void(const Settings&)> check;
    };
    // The bounds are SpectrumDim 2 to 2000000, LineSigma 1E-6 to 2, wavelengths ±1000000, shifts
    // ±100 and MaxAccuracy 0 to 100. The message cuts a long value to 40 characters and ends it
    // with an ellipsis.
    const std::vector<Case> cases = {
        {"SpectrumDim=1000000000", "SpectrumDim = 1000000000 is outside 2 ... 2000000",
         [](const Settings& o) { EXPECT_EQ(o.SpectrumDim, 8000); }},
        {"SpectrumDim=1", "SpectrumDim = 1 is outside 2 ... 2000000",
         [](const Settings& o) { EXPECT_EQ(o.SpectrumDim, 8000); }},
        {"LineSigma=1e300", "LineSigma = 1e300 is outside 1E-6 ... 2",
         [](const Settings& o) { EXPECT_EQ(o.LineSigma, 0.075); }},
        {"LineSigma=0", "LineSigma = 0 is outside 1E-6 ... 2",
         [](const Settings& o) { EXPECT_EQ(o.LineSigma, 0.075); }},
        {"MaxWaveLength=1e300", "MaxWaveLength = 1e300 is outside -1000000 ... 1000000",
         [](const Settings& o) { EXPECT_EQ(o.MaxWaveLength, 631.357); }},
        {"MergeShift=-1000", "MergeShift = -1000 is outside -100 ... 100",
         [](const Settings& o) { EXPECT_EQ(o.MergeShift, 0.18); }},
        {"Shift=150", "Shift = 150 is outside -100 ... 100", [](const Settings& o) { EXPECT_EQ(o.Shift, 0.0); }},
        {"MaxAccuracy=-1", "MaxAccuracy = -1 is outside 0 ... 100",
         [](const Settings& o) { EXPECT_EQ(o.MaxAccuracy, 3.0); }},
        {"LineSigma=" + std::string(100, '9'),
         "LineSigma = " + std::string(40, '9') + "\xE2\x80\xA6 is outside 1E-6 ... 2",
         [](const Settings& o) { EXPECT_EQ(o.LineSigma, 0.075); }},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters are traced, so the 100-digit value does not flood the
        // output.
        SCOPED_TRACE(c.line.substr(0, 40));
        // The first of two equal keys counts.
        WriteFile(path, "[Options]\n" + c.line + "\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n");
        MessageCollector refused;
        const Settings o = ReadSettings(IniFile(path.string()), {}, refused.Sink());
        // Exactly one message per case: the added grid and Shift lines are in range and draw
        // nothing.
        EXPECT_EQ(refused.messages, std::vector<std::string>{"Settings file \"" + path.string() + "\": " + c.refusal +
                                                             "; the default is used"});
        c.check(o);
    }
    // A refused grid key takes the whole grid back to the defaults; the other keys stay.
    WriteFile(path, "[Options]\nSpectrumDim=5000000\nMinWaveLength=300\nMaxWaveLength=400\nShift=0.5\n");
    // No sink is given here, so the refusal is checked only through the values.
    const Settings o = ReadSettings(IniFile(path.string()));
    EXPECT_EQ(o.MinWaveLength, 214.661);
    EXPECT_EQ(o.MaxWaveLength, 631.357);
    EXPECT_EQ(o.Shift, 0.5);
    // Values within their ranges are taken without a word.
    WriteFile(path, "[Options]\nSpectrumDim=2000000\nLineSigma=2\nMergeShift=-100\n");
    MessageCollector none;
    EXPECT_EQ(ReadSettings(IniFile(path.string()), {}, none.Sink()).SpectrumDim, 2000000);
    EXPECT_TRUE(none.messages.empty());
}

}  // namespace orvessa
