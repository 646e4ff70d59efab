/*
 * Checks the state kept by a Spectrum: Clear, choosing a frame, Assign and the wavelength shift,
 * on a spectrum filled by hand with three frames.
 */
#include "core/spectra.h"

#include <gtest/gtest.h>

namespace {
// Sets the wavelengths with a zero shift, adds three frames and shows the first one as Int.
Spectrum& WithFrames(Spectrum& s)
{
    s.fwl = {1, 2, 3};
    s.SetShift(0);
    s.Spectra.Add({2, 3, 4});
    s.Spectra.Add({1, 2, 3});
    s.Spectra.Add({3, 4, 5});
    s.Int = s.Spectra[0];
    return s;
}
}  // namespace

// Clear empties the points but keeps the frames, the shift and the file name.
TEST(Spectra, ClearKeepsFramesAndShift)
{
    Spectrum s;
    WithFrames(s);
    s.SetShift(0.5);
    s.FileName = "x.csv";
    s.Clear();
    EXPECT_EQ(s.SpectrumCount(), 3);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_DOUBLE_EQ(s.Shift(), 0.5);
    EXPECT_EQ(s.FileName, "x.csv");
}

TEST(Spectra, SetSpectrumOutsideTheFramesLeavesIntEmpty)
{
    Spectrum s;
    WithFrames(s);
    // Both -1 and 3 lie outside frames 0 to 2: Int is emptied, the current frame becomes -1, and
    // the wavelength count stays 3.
    for (int n : {-1, 3}) {
        s.SetSpectrum(n);
        EXPECT_TRUE(s.Int.empty());
        EXPECT_EQ(s.CurrentSpectrum(), -1);
        EXPECT_EQ(s.GetCount(), 3);
    }
    s.SetSpectrum(2);
    EXPECT_EQ(s.Int, (Vector{3, 4, 5}));
    EXPECT_EQ(s.CurrentSpectrum(), 2);
}

// Assign copies the peaks without their owner index and without the frames, but keeps SigmaIter;
// destroying the copy leaves the source's owners in place.
TEST(Spectra, AssignDropsPeakOwnersAndFrames)
{
    Spectrum a;
    WithFrames(a);
    LineIndex owner;
    owner.Add(IndexedLine{2.0f, 1.0f, nullptr, 0});
    a.PeakList.push_back(Peak{2.0, 5.0, owner});
    a.SigmaIter = 1.25;
    auto b = std::make_unique<Spectrum>();
    b->Assign(a);
    ASSERT_EQ(b->GetPeakCount(), 1);
    EXPECT_FALSE(b->PeakList[0].elements.has_value());
    EXPECT_EQ(b->SpectrumCount(), 0);
    EXPECT_DOUBLE_EQ(b->SigmaIter, 1.25);
    b.reset();
    EXPECT_TRUE(a.PeakList[0].elements.has_value());
}

TEST(Spectra, ShiftReplacesAndShortNameCarriesTheCount)
{
    Spectrum s;
    s.fwl = {250.125, 251.5};
    // WL is fwl plus the shift; setting 0 afterwards gives back fwl, so a new shift replaces the
    // earlier one.
    s.SetShift(0.18);
    EXPECT_DOUBLE_EQ(s.WL[0], 250.125 + 0.18);
    s.SetShift(0);
    EXPECT_EQ(s.WL, s.fwl);
    // The short name is the file name's stem, a dot and the point count; with no file name only
    // ".2" remains.
    EXPECT_EQ(s.GetShortFileName(), ".2");
    s.FileName = "/data/run_spectrometer_1.txt";
    EXPECT_EQ(s.GetShortFileName(), "run_spectrometer_1.2");
}
