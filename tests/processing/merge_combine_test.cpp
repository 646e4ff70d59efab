/*
 * Tests Combine, which joins two spectra into one new spectrum over both ranges, in either
 * argument order. Where the ranges overlap, the intensity, background-free and peak vectors
 * cross-fade linearly from the first range to the second; without overlap the points are simply
 * concatenated. The inputs' shifts end up in the result's loaded wavelengths. Per-file data such
 * as frames and the file name is not carried over. SetShift(0) is also checked to give back the
 * loaded wavelengths exactly.
 */
#include "processing/merge.h"
#include "spectrum/spectrum.h"
#include "spectrum_fixture.h"

#include <gtest/gtest.h>

namespace orvessa {

using namespace fixture;

namespace {
// A spectrum whose intensity, signal and peak vectors each hold a constant, so the blend weights
// can be read off the merged values.
void Constant(Spectrum& s, int count, double first, double step, double value)
{
    Uniform(s, count, first, step, value);
    s.BackgroundFree.assign(s.Int.size(), 10 * value);
    s.Peaks.assign(s.Int.size(), 100 * value);
}
}  // namespace

TEST(Combine, OverlapIsCrossFaded)
{
    Spectrum blue, red;
    Constant(blue, 201, 200, 1, 0);  // 200 .. 400 nm
    Constant(red, 221, 380, 1, 1);   // 380 .. 600 nm
    for (bool blueFirst : {true, false}) {
        const auto r = blueFirst ? Combine(blue, red) : Combine(red, blue);
        // There are 401 points because blue gives 200..400 and red only adds 401..600; its points
        // 380..400 blend into blue's rather than being added again.
        ASSERT_EQ(r->Count(), 401);
        for (int k = 0; k < 401; ++k)
            EXPECT_NEAR(r->WL[static_cast<size_t>(k)], 200 + k, 1e-9) << k;
        EXPECT_EQ(r->WL, r->LoadedWL);
        EXPECT_EQ(r->Int[180], 0);  // 380 nm: last blue point
        EXPECT_EQ(r->Int[201], 1);  // 401 nm: first red point
        // Red weight 1/21 at 381 nm rising to 20/21 at 400 nm, in all three vectors.
        EXPECT_DOUBLE_EQ(r->Int[181], 1.0 / 21);
        EXPECT_DOUBLE_EQ(r->Int[200], 20.0 / 21);
        EXPECT_DOUBLE_EQ(r->BackgroundFree[181], 10.0 / 21);
        EXPECT_DOUBLE_EQ(r->Peaks[200], 2000.0 / 21);
        EXPECT_EQ(r->FrameCount(), 0);
        EXPECT_TRUE(r->FileName.empty());
        EXPECT_TRUE(r->PeakList.empty());
        EXPECT_TRUE(r->Pseudo.empty());
        EXPECT_TRUE(r->Mask.empty());
        EXPECT_EQ(r->SigmaIter, 0);
        EXPECT_EQ(r->Shift(), 0);
    }
}

TEST(Combine, NoOverlapConcatenates)
{
    Spectrum blue, red;
    Constant(blue, 11, 200, 1, 0);  // 200 .. 210
    Constant(red, 5, 215, 1, 1);    // 215 .. 219
    const auto r = Combine(blue, red);
    ASSERT_EQ(r->Count(), 16);
    EXPECT_EQ(r->WL[10], 210);
    EXPECT_EQ(r->WL[11], 215);
    EXPECT_EQ(r->Int[10], 0);
    EXPECT_EQ(r->Int[11], 1);
}

TEST(Combine, RedStartingBelowBlueDropsItsLowPoints)
{
    Spectrum blue, red;
    Constant(blue, 101, 300, 1, 0);  // 300 .. 400
    Constant(red, 401, 200, 1, 1);   // 200 .. 600
    const auto r = Combine(blue, red);
    // Blue point 300, 100 blended points 301 .. 400, then red 401 .. 600.
    ASSERT_EQ(r->Count(), 301);
    EXPECT_EQ(r->WL.front(), 300);
    EXPECT_EQ(r->Int.front(), 0);
    EXPECT_NEAR(r->WL[100], 400, 1e-9);
    // The weight counts the 101 shared points 300..400: red gets 1/101 at 301 and 100/101 at 400.
    // The red points below 300 add nothing.
    EXPECT_DOUBLE_EQ(r->Int[1], 1.0 / 101);
    EXPECT_DOUBLE_EQ(r->Int[100], 100.0 / 101);
    EXPECT_EQ(r->WL[101], 401);
    EXPECT_EQ(r->WL.back(), 600);
}

TEST(Combine, ShiftsOfTheInputsBecomeItsWavelengths)
{
    Spectrum blue, red;
    Constant(blue, 11, 200, 1, 0);
    Constant(red, 11, 220, 1, 1);
    // Red's 0.18 shift moves its last point from 230 to 230.18. The result stores that as loaded
    // and has no shift of its own.
    red.SetShift(0.18);
    const auto r = Combine(blue, red);
    EXPECT_DOUBLE_EQ(r->LoadedWL.back(), 230.18);
    EXPECT_EQ(r->Shift(), 0);
}

TEST(Combine, WithAnEmptySpectrumIsACopy)
{
    Spectrum full, empty;
    Constant(full, 5, 200, 1, 2);
    full.Frames.Add(Vector(5, 2.0));
    full.FileName = "a_spectrometer_1.txt";
    full.PeakList.push_back(Peak{202, 20});
    full.Pseudo = {1, 0};
    full.Mask = {true, false};
    full.SigmaIter = 0.5;
    for (bool fullFirst : {true, false}) {
        const auto r = fullFirst ? Combine(full, empty) : Combine(empty, full);
        EXPECT_EQ(r->WL, full.WL);
        EXPECT_EQ(r->Int, full.Int);
        EXPECT_EQ(r->Peaks, full.Peaks);
        EXPECT_EQ(r->PeakCount(), 1);
        EXPECT_EQ(r->Mask, full.Mask);
        EXPECT_EQ(r->SigmaIter, 0.5);
        // Joined with an empty spectrum, the peaks, mask and sigma survive, unlike in an overlap,
        // but frames and the file name are still dropped.
        EXPECT_EQ(r->FrameCount(), 0);
        EXPECT_TRUE(r->FileName.empty());
    }
    EXPECT_EQ(Combine(empty, Spectrum{})->Count(), 0);
}

TEST(Combine, UnsmoothedInputCountsAsNoSignal)
{
    // A one-point spectrum is never smoothed: its signal vectors stay empty.
    Spectrum blue, red;
    Constant(blue, 11, 200, 1, 1);
    Uniform(red, 1, 250, 1, 7);
    const auto r = Combine(blue, red);
    ASSERT_EQ(r->Count(), 12);
    // The one-point red adds its intensity 7. Its missing background-free and peak entries are
    // filled with 0 to keep all vectors the same length.
    EXPECT_EQ(r->Int.back(), 7);
    EXPECT_EQ(r->BackgroundFree.size(), 12u);
    EXPECT_EQ(r->BackgroundFree.back(), 0);
    EXPECT_EQ(r->Peaks.back(), 0);
}

TEST(SetShift, ZeroRestoresTheLoadedWavelengths)
{
    Spectrum s;
    s.LoadedWL = {215.123456789, 400.987654321, 631.5};
    s.SetShift(0);
    const Vector loaded = s.WL;
    s.SetShift(0.18);
    s.SetShift(0);
    // Compared exactly: adding and then subtracting 0.18 need not give back values with this many
    // digits, so zero shift must reproduce LoadedWL itself.
    EXPECT_EQ(s.WL, loaded);
}

}  // namespace orvessa
