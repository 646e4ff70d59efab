// The one processing chain: an acquisition becomes a spectrum, and a pair is merged, as the session,
// the unmixer and the tests all have it done.
#include "processing/processing_chain.h"
#include "processing/filter.h"
#include "processing/merge.h"
#include "spectrum_fixture.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

TEST(ProcessingChain, AnAcquisitionBecomesAnUnprocessedSpectrumWithItsShift)
{
    Acquisition a;
    a.Wavelengths = {250, 251, 252};
    a.Intensity = {2, 3, 4};
    a.Frames.Add({2, 3, 4});
    a.Frames.Add({1, 2, 3});
    a.Frames.Add({3, 4, 5});
    a.Properties = {"Type=0"};
    a.FileName = "shots.csv";
    const auto s = SpectrumOf(std::move(a), 0.5);
    EXPECT_EQ(s->LoadedWL, (Vector{250, 251, 252}));
    EXPECT_EQ(s->WL, (Vector{250.5, 251.5, 252.5}));
    EXPECT_EQ(s->Shift(), 0.5);
    EXPECT_EQ(s->Int, (Vector{2, 3, 4}));
    EXPECT_EQ(s->FrameCount(), 3);
    EXPECT_EQ(s->CurrentFrame(), 0);
    EXPECT_EQ(s->SifProperties, std::vector<std::string>{"Type=0"});
    EXPECT_EQ(s->FileName, "shots.csv");
    EXPECT_TRUE(s->BackgroundFree.empty());
    EXPECT_TRUE(s->PeakList.empty());
}

TEST(ProcessingChain, OnlyAsciiExportsTakeTheNarrowSmoothing)
{
    for (const SpectrumFormat& f : SpectrumFormats())
        EXPECT_EQ(SmoothingWidth(f.Format), f.Format == FileFormat::AndorAscii ? 5 : 41) << f.Name;
}

// The merge of the chain against its steps written out: each side smoothed, the red one shifted,
// the two combined, the whole shifted.
TEST(ProcessingChain, PairIsSmoothedShiftedMergedAndShifted)
{
    const auto side = [](double first, double line) {
        auto s = std::make_unique<Spectrum>();
        fixture::Uniform(*s, 2000, first, 0.05, 100);
        fixture::AddNoise(*s, 2, static_cast<unsigned>(first));
        fixture::AddLine(*s, line, 800, 0.3);
        return s;
    };
    const auto blue = side(300, 330), red = side(380, 460);
    const auto blueRef = side(300, 330), redRef = side(380, 460);
    const auto merged = MergeSpectrometers(*blue, *red, 0.18, -0.05);

    Filter(*blueRef, 41);
    Filter(*redRef, 41);
    redRef->SetShift(0.18);
    const auto ref = Combine(*blueRef, *redRef);
    ref->SetShift(-0.05);
    EXPECT_EQ(merged->WL, ref->WL);
    EXPECT_EQ(merged->BackgroundFree, ref->BackgroundFree);
    EXPECT_EQ(merged->Peaks, ref->Peaks);
    EXPECT_EQ(red->Shift(), 0.18);
    EXPECT_GT(blue->SigmaIter, 0);
    EXPECT_EQ(blue->SigmaIter, blueRef->SigmaIter);
    EXPECT_EQ(red->SigmaIter, redRef->SigmaIter);

    PlacePeaks(*merged, fixture::Grid(2000, 300, 480));
    EXPECT_EQ(merged->Pseudo.size(), 2000u);
    EXPECT_EQ(merged->Mask.size(), 2000u);
    EXPECT_EQ(merged->PeakCount(), 2);
}

}  // namespace

}  // namespace orvessa
