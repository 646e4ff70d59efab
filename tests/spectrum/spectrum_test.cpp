/*
 * Checks Spectrum's frames, shift, copying and short name. WithFrames gives three loaded
 * wavelengths, three intensity frames and frame 0 copied into Int. The tests show that Clear drops
 * the points but keeps the frames, shift and file name. SelectFrame outside 0..2 empties Int, and
 * Assign copies points, peaks and SigmaIter but no frames. SetShift recomputes WL from LoadedWL,
 * replacing any earlier shift rather than adding to it.
 */
#include "spectrum/spectrum.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {
Spectrum& WithFrames(Spectrum& s)
{
    s.LoadedWL = {1, 2, 3};
    // SetShift comes after LoadedWL is filled, because it builds WL from LoadedWL.
    s.SetShift(0);
    s.Frames.Add({2, 3, 4});
    s.Frames.Add({1, 2, 3});
    s.Frames.Add({3, 4, 5});
    s.Int = s.Frames[0];
    return s;
}
}  // namespace

TEST(Spectra, ClearKeepsFramesAndShift)
{
    Spectrum s;
    WithFrames(s);
    s.SetShift(0.5);
    s.FileName = "x.csv";
    s.Clear();
    EXPECT_EQ(s.FrameCount(), 3);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_DOUBLE_EQ(s.Shift(), 0.5);
    EXPECT_EQ(s.FileName, "x.csv");
}

TEST(Spectra, SetSpectrumOutsideTheFramesLeavesIntEmpty)
{
    Spectrum s;
    WithFrames(s);
    // Both -1 and 3 lie outside the three frames: Int becomes empty and CurrentFrame reports -1,
    // while Count stays 3.
    for (int n : {-1, 3}) {
        s.SelectFrame(n);
        EXPECT_TRUE(s.Int.empty());
        EXPECT_EQ(s.CurrentFrame(), -1);
        EXPECT_EQ(s.Count(), 3);
    }
    s.SelectFrame(2);
    EXPECT_EQ(s.Int, (Vector{3, 4, 5}));
    EXPECT_EQ(s.CurrentFrame(), 2);
}

TEST(Spectra, AssignCopiesThePointsAndPeaksButNotTheFrames)
{
    Spectrum a;
    WithFrames(a);
    a.PeakList.push_back(Peak{2.0, 5.0});
    a.SigmaIter = 1.25;
    auto b = std::make_unique<Spectrum>();
    b->Assign(a);
    ASSERT_EQ(b->PeakCount(), 1);
    EXPECT_EQ(b->PeakList[0].WL, 2.0);
    EXPECT_EQ(b->FrameCount(), 0);
    EXPECT_DOUBLE_EQ(b->SigmaIter, 1.25);
}

TEST(Spectra, ShiftReplacesAndShortNameCarriesTheCount)
{
    Spectrum s;
    s.LoadedWL = {250.125, 251.5};
    s.SetShift(0.18);
    EXPECT_DOUBLE_EQ(s.WL[0], 250.125 + 0.18);
    s.SetShift(0);
    EXPECT_EQ(s.WL, s.LoadedWL);
    // With no FileName the short name is "." plus the point count. With a path it is the file stem
    // plus ".2".
    EXPECT_EQ(s.ShortFileName(), ".2");
    s.FileName = "/data/run_spectrometer_1.txt";
    EXPECT_EQ(s.ShortFileName(), "run_spectrometer_1.2");
}

}  // namespace orvessa
