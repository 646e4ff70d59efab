// The unmixer on files: its messages, the compatibility test, the list of standards, the labels,
// the weights of mixtures of the example spectra and the files kept in the settings file.
#include "unmix/unmixer.h"
#include "config/ini_file.h"
#include "processing/spectrum_loader.h"
#include "support/test_support.h"
#include "unmix/decomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace orvessa {

namespace {

namespace fs = std::filesystem;

// A CSV table on the wavelengths wl, one column per acquisition, every digit kept.
void WriteColumns(const fs::path& file, const Vector& wl, const std::vector<Vector>& columns)
{
    // A header row, then one row per wavelength with a value from each column.
    std::ofstream out(file);
    out << "Wavelength (nm)";
    for (size_t c = 0; c < columns.size(); ++c)
        out << ",Counts " << c + 1;
    out << '\n';
    char number[40];
    for (size_t i = 0; i < wl.size(); ++i) {
        // %.17g keeps every digit, so a double read back is the same value; the 1e-9 checks of the
        // noise-free mixture depend on this.
        std::snprintf(number, sizeof number, "%.17g", wl[i]);
        out << number;
        for (const Vector& column : columns) {
            std::snprintf(number, sizeof number, ",%.17g", column[i]);
            out << number;
        }
        out << '\n';
    }
}

// The same with n points from `first` nm, 0.05 nm apart.
void WriteTable(const fs::path& file, int n, double first, const std::vector<Vector>& columns)
{
    // With n = 8000 from 300 the last point is 300 + 0.05 * 7999 = 699.95, which the messages
    // below show to one decimal as 700.0.
    Vector wl(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        wl[static_cast<size_t>(i)] = first + 0.05 * i;
    WriteColumns(file, wl, columns);
}

Vector Ramp(int n, double a, double b)
{
    Vector v(static_cast<size_t>(n));
    // The a inside the sine shifts the phase, so different a give differently shaped curves and
    // not only offsets.
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = a + b * std::sin(0.37 * i + a);
    return v;
}

class UnmixerTest : public ::testing::Test {
protected:
    fs::path Table(const std::string& name, int n, double first, const std::vector<Vector>& columns) const
    {
        const fs::path file = dir / name;
        WriteTable(file, n, first, columns);
        return file;
    }
    // Gives the text of UnmixRefused, or "" when Run returns normally. Any other exception leaves
    // the function and fails the test.
    std::string Refusal()
    {
        try {
            unmixer.Run();
        } catch (const UnmixRefused& e) {
            return e.what();
        }
        return "";
    }

    TempDir dir;
    std::vector<std::string> messages;
    // The lambda captures this. messages is declared before unmixer, so it exists before anything
    // can be reported.
    Unmixer unmixer{0.18, ReadContext{[this](const std::string& text) { messages.push_back(text); }}};
};

TEST_F(UnmixerTest, RefusesWithoutAMediumOrWithSpectraOnOtherWavelengths)
{
    // Without a medium, Run refuses before it checks anything else.
    EXPECT_EQ(Refusal(), "Load a medium/solvent spectrum first.");
    unmixer.LoadMedium(Table("medium.csv", 8000, 300, {Ramp(8000, 5, 1)}).string());
    // With only a medium, the background and the sample are listed as not loaded.
    EXPECT_EQ(Refusal(),
              "These are not on the wavelengths of the medium (medium.csv, 8000 points 300.0 .. 700.0 nm), "
              "unmixing them point by point would be meaningless:\n\n  background: not loaded\n  sample: not loaded");

    // The first and last wavelengths may differ from the medium's by 0.5 nm, not more.
    unmixer.LoadDark(Table("dark.csv", 8000, 300.5, {Ramp(8000, 1, 0.1)}).string());
    // Dark and sample start 0.5 nm from the medium's first point and pass, so the message below
    // leaves them out.
    unmixer.LoadSample(Table("sample.csv", 8000, 299.5, {Ramp(8000, 7, 1), Ramp(8000, 8, 1)}).string());
    // Cu-ref misses by 0.01 nm more than the allowed 0.5, and short.csv has a different count;
    // both are listed under the label control.
    unmixer.AddStandards({Table("Cu-ref.csv", 8000, 300.51, {Ramp(8000, 3, 2)}).string(),
                          Table("short.csv", 10, 300, {Ramp(10, 3, 2)}).string()});
    EXPECT_EQ(Refusal(),
              "These are not on the wavelengths of the medium (medium.csv, 8000 points 300.0 .. 700.0 nm), "
              "unmixing them point by point would be meaningless:\n\n"
              "  control: Cu-ref.csv, 8000 points 300.5 .. 700.5 nm\n"
              "  control: short.csv, 10 points 300.0 .. 300.4 nm");
    // Files that do not match give no read messages; the mismatch shows only in the refusal.
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnmixerTest, RemovesCheckedStandardsOrTheSelectedOne)
{
    std::vector<std::string> paths;
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"})
        paths.push_back(Table(name, 5, 300, {Ramp(5, 1, 1)}).string());
    unmixer.AddStandards(paths);
    unmixer.RemoveStandards({true, false, true, false}, 3);  // checked lines win over the selection
    ASSERT_EQ(unmixer.StandardCount(), 2);
    EXPECT_EQ(unmixer.StandardPath(0), paths[1]);
    EXPECT_EQ(unmixer.StandardPath(1), paths[3]);
    EXPECT_EQ(unmixer.Standard(1).FileName, paths[3]);
    // With nothing checked and the selection -1, nothing is removed. The selection 0 then removes
    // b.
    unmixer.RemoveStandards({false, false}, -1);
    EXPECT_EQ(unmixer.StandardCount(), 2);
    unmixer.RemoveStandards({false, false}, 0);
    ASSERT_EQ(unmixer.StandardCount(), 1);
    EXPECT_EQ(unmixer.StandardPath(0), paths[3]);
}

TEST(UnmixLabels, TwoCharactersMadeUnique)
{
    // Characters are counted, not bytes: the two-byte UTF-8 sequence below counts as one. A
    // one-character name comes back whole.
    EXPECT_EQ(FirstTwoCharacters("Cu-ref.csv.8000"), "Cu");
    EXPECT_EQ(FirstTwoCharacters("\xCE\xA9"
                                 "x-ref.csv"),
              "\xCE\xA9"
              "x");  // a Greek capital omega
    EXPECT_EQ(FirstTwoCharacters("C"), "C");
    // The first Cu keeps its label, the second becomes Cu2 and the third Cu3; other labels are
    // untouched.
    EXPECT_EQ(UniqueLabels({"me", "Cu", "Cu", "Zn", "Cu"}), (std::vector<std::string>{"me", "Cu", "Cu2", "Zn", "Cu3"}));
}

// Mixtures of the example unmixing set (a dark, a medium, a copper and a zinc standard).
class ExampleMixtures : public UnmixerTest {
protected:
    void SetUp() override
    {
        // The example spectra are built outside the tests, so these tests skip when they are
        // absent.
        if (!fs::exists(Example("medium.csv")))
            GTEST_SKIP() << "the example spectra are not built";
    }
    static fs::path Example(const std::string& name) { return fs::path(ORVESSA_EXAMPLES_DIR) / "unmix" / name; }
    // The Int of the first column, as LoadSpectrum reads it.
    static Vector Raw(const std::string& name) { return LoadSpectrum(Example(name).string(), 0, ReadContext{})->Int; }
    static Vector Wavelengths() { return LoadSpectrum(Example("medium.csv").string(), 0, ReadContext{})->WL; }
    void LoadExampleSet()
    {
        unmixer.LoadDark(Example("dark.csv").string());
        unmixer.LoadMedium(Example("medium.csv").string());
        unmixer.AddStandards({Example("Cu-standard.csv").string(), Example("Zn-standard.csv").string()});
    }
};

TEST_F(ExampleMixtures, NoiseFreeMixtureGivesItsWeightsBack)
{
    const Vector dark = Raw("dark.csv"), medium = Raw("medium.csv");
    const Vector cu = Raw("Cu-standard.csv"), zn = Raw("Zn-standard.csv");
    // Three acquisitions: the dark plus the medium plus each standard's difference from it.
    const double weights[3][3] = {{1.0, 0.2, 0.7}, {0.9, 0.25, 0.6}, {1.1, 0.3, 0.5}};
    std::vector<Vector> shots;
    for (const auto& w : weights) {
        Vector shot(medium.size());
        for (size_t k = 0; k < shot.size(); ++k)
            shot[k] = dark[k] + w[0] * (medium[k] - dark[k]) + w[1] * (cu[k] - medium[k]) + w[2] * (zn[k] - medium[k]);
        shots.push_back(shot);
    }
    const fs::path sample = dir / "mixture.csv";
    WriteColumns(sample, Wavelengths(), shots);
    LoadExampleSet();
    unmixer.LoadSample(sample.string());
    const UnmixResult r = unmixer.Run();
    EXPECT_EQ(r.Labels, (std::vector<std::string>{"me", "Cu", "Zn"}));
    EXPECT_EQ(r.Acquisitions, 3);
    for (size_t i = 0; i < 3; ++i) {
        // For copper: (0.2 + 0.25 + 0.3) / 3 = 0.25, the squares sum to 0.0025 + 0 + 0.0025 =
        // 0.005, and the spread is sqrt(0.005) / 2 = 0.0354. The 2 is n - 1, divided after the
        // root.
        const double mean = (weights[0][i] + weights[1][i] + weights[2][i]) / 3;
        double squares = 0;
        for (const auto& w : weights)
            squares += (w[i] - mean) * (w[i] - mean);
        EXPECT_NEAR(r.Mean[i], mean, 1e-9) << r.Labels[i];
        EXPECT_NEAR(r.Spread[i], std::sqrt(squares) / 2, 1e-9) << r.Labels[i];
    }
    // The composition is the basis summed with the mean weights: the mean acquisition minus the dark.
    ASSERT_EQ(r.Composition.size(), medium.size());
    // Every 97th point samples the whole range. The tolerance grows with the size of the expected
    // value.
    for (size_t k = 0; k < medium.size(); k += 97) {
        const double expected = (shots[0][k] + shots[1][k] + shots[2][k]) / 3 - dark[k];
        EXPECT_NEAR(r.Composition[k], expected, 1e-6 * (1 + std::abs(expected)));
    }
}

TEST_F(ExampleMixtures, MeasuredSampleWithinItsSpreadAndRepeatable)
{
    LoadExampleSet();
    unmixer.LoadSample(Example("sample.csv").string());
    const Vector raw = unmixer.Sample().Int;
    const UnmixResult first = unmixer.Run();
    // Drawn with the medium once and copper 0.30, zinc 0.50 on average over three noisy shots.
    const double drawn[] = {1.0, 0.30, 0.50};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(first.Spread[i], 0);
        // The shots are noisy, so each mean need only lie within one spread of the drawn weight,
        // with a floor of 1e-3.
        EXPECT_LE(std::abs(first.Mean[i] - drawn[i]), std::max(first.Spread[i], 1e-3)) << first.Labels[i];
    }
    // A second run must give the same numbers bit for bit and leave the loaded sample's counts
    // unchanged.
    const UnmixResult second = unmixer.Run();
    EXPECT_EQ(second.Mean, first.Mean);
    EXPECT_EQ(second.Spread, first.Spread);
    EXPECT_EQ(unmixer.Sample().Int, raw);
}

TEST_F(ExampleMixtures, EqualStandardsCannotBeSolvedAndSameLabelsStayApart)
{
    LoadExampleSet();
    // A second copy of the same copper file, so the basis holds two identical vectors.
    unmixer.AddStandards({Example("Cu-standard.csv").string()});
    unmixer.LoadSample(Example("sample.csv").string());
    // Two equal standards: no weights can tell them apart.
    EXPECT_THROW(unmixer.Run(), SolveError);

    // Standards that differ, under the same label.
    const Vector cu = Raw("Cu-standard.csv"), zn = Raw("Zn-standard.csv");
    Vector mix(cu.size());
    for (size_t k = 0; k < cu.size(); ++k)
        mix[k] = 0.5 * (cu[k] + zn[k]) + 1;
    const fs::path other = dir / "Cu-other.csv";
    WriteColumns(other, Wavelengths(), {mix});
    // Removes the third standard, the duplicate copper.
    unmixer.RemoveStandards({false, false, true}, -1);
    unmixer.AddStandards({other.string()});
    // Cu-other.csv also begins with Cu, so its label becomes Cu2.
    EXPECT_EQ(unmixer.Run().Labels, (std::vector<std::string>{"me", "Cu", "Zn", "Cu2"}));
}

TEST_F(UnmixerTest, FilesAreKeptInTheSettingsFile)
{
    const std::string dark = Table("dark.csv", 5, 300, {Ramp(5, 1, 1)}).string();
    const std::string medium = Table("medium.csv", 5, 300, {Ramp(5, 2, 1)}).string();
    const std::string a = Table("a.csv", 5, 300, {Ramp(5, 3, 1)}).string();
    const std::string b = Table("b.csv", 5, 300, {Ramp(5, 4, 1)}).string();
    const std::string gone = Table("gone.csv", 5, 300, {Ramp(5, 5, 1)}).string();
    unmixer.LoadDark(dark);
    unmixer.LoadMedium(medium);
    unmixer.AddStandards({b, gone, a});
    IniFile settings((dir / "orvessa.ini").string());
    // A left-over key 7 must be gone after StoreState: only 0, 1 and 2 remain in the section.
    settings.WriteString("Standard", "7", "left over");
    unmixer.StoreState(settings);
    // No sample was loaded, so the key is written empty. "?" would show that it was missing.
    EXPECT_EQ(settings.ReadString("Decomposition", "Sample", "?"), "");
    EXPECT_EQ(settings.ReadSectionValues("Standard"),
              (std::vector<std::pair<std::string, std::string>>{{"0", b}, {"1", gone}, {"2", a}}));
    // Deleted after storing, so the restore meets a listed file that no longer exists.
    fs::remove(gone);

    Unmixer restored(0.18, ReadContext{});
    restored.RestoreState(settings);
    EXPECT_EQ(restored.DarkPath(), dark);
    EXPECT_EQ(restored.MediumPath(), medium);
    // A count of 5 shows that the medium file is read again, not just its path.
    EXPECT_EQ(restored.Medium().Count(), 5);
    EXPECT_EQ(restored.SamplePath(), "");
    ASSERT_EQ(restored.StandardCount(), 2);  // the file that is gone is skipped
    EXPECT_EQ(restored.StandardPath(0), b);
    EXPECT_EQ(restored.StandardPath(1), a);
}

}  // namespace

}  // namespace orvessa
