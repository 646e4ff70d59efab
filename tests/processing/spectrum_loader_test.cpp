#include "processing/spectrum_loader.h"
#include "base/errors.h"
#include "spectrum_fixture.h"
#include "support/test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace orvessa {

namespace {

class LoadSpectrumTest : public testing::Test {
protected:
    // A spectrometer text file from first to last nm in 0.5 nm steps: a sloping continuum with
    // a line at 390 nm, in the overlap of the pair, as the mean of two intensity columns.
    std::string WritePairFile(const std::string& name, double first, double last)
    {
        std::ostringstream text;
        text << "wavelength,intensity\n";
        for (double w = first; w <= last + 1e-9; w += 0.5)
            text << w << ',' << 100 + w / 10 + 5000 * std::exp(-std::pow((w - 390) / 0.6, 2)) << ',' << 100 + w / 10
                 << '\n';
        const auto file = dir / name;
        WriteFile(file, text.str());
        return file.string();
    }

    const double mergeShift = 0.25;
    UserFormatGuard format{'.'};
    TempDir dir;
};

}  // namespace

TEST_F(LoadSpectrumTest, MissingFileGivesAnEmptySpectrumSilently)
{
    MessageCollector messages;
    for (const std::string& name :
         {(dir / "none_spectrometer_1.txt").string(), (dir / "x.sif").string(), std::string(), dir.path().string()}) {
        const auto s = LoadSpectrum(name, mergeShift, {});
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Count(), 0) << name;
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LoadSpectrumTest, PairIsSmoothedAndMergedWithTheShiftOnTheRedFile)
{
    const std::string blue = WritePairFile("a_spectrometer_1.txt", 200, 400);
    const std::string red = WritePairFile("a_spectrometer_2.txt", 380, 600);
    const auto fromBlue = LoadSpectrum(blue, mergeShift, {});
    const auto fromRed = LoadSpectrum(red, mergeShift, {});

    EXPECT_EQ(fromBlue->FileName, blue);
    EXPECT_EQ(fromRed->FileName, red);
    EXPECT_EQ(fromBlue->WL, fromRed->WL);
    const Spectrum& s = *fromBlue;
    EXPECT_EQ(s.WL.front(), 200);
    EXPECT_DOUBLE_EQ(s.WL.back(), 600.25);
    EXPECT_EQ(s.Shift(), 0);
    // Blue up to its first point at or above the red start (380.25 nm), then the blend.
    EXPECT_EQ(s.WL[361], 380.5);
    EXPECT_GT(s.WL[362], 380.5);
    // Both were smoothed before the merge: the derived vectors run over all points.
    EXPECT_EQ(s.BackgroundFree.size(), s.WL.size());
    EXPECT_EQ(s.Peaks.size(), s.WL.size());
    EXPECT_EQ(s.FrameCount(), 0);
}

TEST_F(LoadSpectrumTest, SpectrometerFileWithoutPartnerComesBackAsLoaded)
{
    const std::string blue = WritePairFile("b_Spectrometer_1.txt", 200, 210);
    const auto s = LoadSpectrum(blue, mergeShift, {});
    EXPECT_EQ(s->Count(), 21);
    EXPECT_EQ(s->WL, s->LoadedWL);
    EXPECT_TRUE(s->BackgroundFree.empty());
    EXPECT_TRUE(s->Peaks.empty());
    EXPECT_EQ(s->FileName, blue);
}

TEST_F(LoadSpectrumTest, LoaderErrorsReachTheCaller)
{
    WritePairFile("c_spectrometer_1.txt", 200, 210);
    const auto red = dir / "c_spectrometer_2.txt";
    WriteFile(red, "250,10\n251,11,\n");
    EXPECT_THROW(LoadSpectrum(red.string(), mergeShift, {}), ConvertError);
    EXPECT_THROW(LoadSpectrum((dir / "c_spectrometer_1.txt").string(), mergeShift, {}), ConvertError);
}

TEST_F(LoadSpectrumTest, CsvWithoutKeyIsReadAsTable)
{
    const auto file = dir / "table.csv";
    WriteFile(file, "wl;a;b\n200;1;3\n201;2;4\n");
    const auto s = LoadSpectrum(file.string(), mergeShift, {});
    EXPECT_EQ(s->Int, (Vector{2, 3}));
    EXPECT_EQ(s->FrameCount(), 3);
    EXPECT_EQ(s->FileName, file.string());
    EXPECT_TRUE(s->BackgroundFree.empty());
}

TEST_F(LoadSpectrumTest, AndorFilesByExtensionInAnyLetterCase)
{
    const auto asc = SharedDir() / "testdata/asc/sifparser_raman1.asc";
    const auto sif = SharedDir() / "testdata/sif/sifparser_raman1.sif";
    ASSERT_TRUE(std::filesystem::exists(asc) && std::filesystem::exists(sif));
    // Copies under upper-case extensions, so the choice of loader cannot hang on the letter case.
    std::filesystem::copy_file(asc, dir / "raman1.ASC");
    std::filesystem::copy_file(sif, dir / "raman1.Sif");

    const auto a = LoadSpectrum((dir / "raman1.ASC").string(), mergeShift, {});
    EXPECT_EQ(a->Count(), 1024);
    EXPECT_EQ(a->FileName, (dir / "raman1.ASC").string());
    EXPECT_NEAR(a->WL.front(), 405.233, 1e-3);

    const auto f = LoadSpectrum((dir / "raman1.Sif").string(), mergeShift, {});
    EXPECT_EQ(f->Count(), 1024);
    EXPECT_EQ(f->FileName, (dir / "raman1.Sif").string());
    EXPECT_NEAR(f->WL.back(), 454.553, 1e-3);
    // The export prints about 6 significant digits.
    ASSERT_EQ(f->Int.size(), a->Int.size());
    for (size_t k = 0; k < f->Int.size(); ++k)
        EXPECT_NEAR(f->Int[k], a->Int[k], 1e-5 * std::abs(a->Int[k]) + 1e-3) << k;
}

}  // namespace orvessa
