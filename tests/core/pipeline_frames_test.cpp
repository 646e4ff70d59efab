/*
 * Opens Andor SIF files from the shared test data and checks how the pipeline handles their
 * frames. Each frame is analysed in turn, and the recorder collects the share of each watched
 * element per run. It then receives the mean and spread of those shares. Without enabled elements
 * the file is only loaded and drawn, and an unreadable file is reported while the earlier pair
 * stays.
 */
#include "pipeline_fixture.h"

#include "base/messages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pipeline_fixture;

namespace {

// Full path of a sample in the shared testdata/sif folder.
std::string SifFile(const char* name)
{
    return (SharedDir() / "testdata" / "sif" / name).string();
}

// Only Na, Fe and Cu have line files here; they are the enabled elements, in table order.
TEST_F(PipelineTest, MultiFrameSifIsAnalysedFrameByFrameAndShowsMeanAndSpread)
{
    // Shares are recorded per run in the order of this list.
    recorder.Watched = {"Na", "Fe", "Cu"};
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum(SifFile("sifparser_issue33_measurement.sif"));

    // 20 frames from the last down to the first, then the mean.
    ASSERT_EQ(p.Spectrum12->FrameCount(), 21);
    // Twenty frames plus the mean frame make 21 analyses.
    EXPECT_EQ(recorder.Analyses, 21);
    EXPECT_EQ(p.Spectrum12->CurrentFrame(), 0);
    EXPECT_EQ(recorder.Title, "sifparser_issue33_measurement.1024");
    ASSERT_TRUE(recorder.Labels);
    EXPECT_EQ(*recorder.Labels, (std::vector<std::string>{"Na", "Fe", "Cu"}));
    // For each element the mean is the average of the 20 frame shares, and the spread is their
    // sample standard deviation, dividing by n - 1 = 19.
    for (size_t i = 0; i < 3; ++i) {
        double sum = 0, squares = 0;
        for (int run = 0; run < 20; ++run)
            sum += recorder.Shares[static_cast<size_t>(run)][i];
        const double mean = sum / 20;
        for (int run = 0; run < 20; ++run)
            squares += std::pow(recorder.Shares[static_cast<size_t>(run)][i] - mean, 2);
        EXPECT_NEAR(recorder.Mean[i], mean, 1e-9);
        EXPECT_NEAR(recorder.Spread[i], std::sqrt(squares / 19), 1e-9);
    }
    EXPECT_EQ(recorder.Events.back(), "redraw");
    // The mean frame stays the current spectrum, processed and analysed.
    EXPECT_FALSE(p.Spectrum12->Pseudo.empty());
    EXPECT_EQ(analysis.Source, p.Spectrum12.get());
}

TEST_F(PipelineTest, SingleFrameSifShowsItsValueAsSpread)
{
    recorder.Watched = {"Na", "Fe", "Cu"};
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum(SifFile("sifparser_raman1.sif"));
    // One frame plus the mean make two analyses; with a single share there is no deviation, and
    // the spread shown is that share itself.
    EXPECT_EQ(recorder.Analyses, 2);
    ASSERT_TRUE(recorder.Labels);
    EXPECT_EQ(recorder.Mean, recorder.Shares[0]);
    EXPECT_EQ(recorder.Spread, recorder.Shares[0]);
}

TEST_F(PipelineTest, SifWithoutEnabledElementsIsLoadedAndDrawnUnprocessed)
{
    // Disabling Na, Fe and Cu leaves no enabled element.
    for (int z : {11, 26, 29})
        elements.ByNumber(z).SetEnabled(false);
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum(SifFile("sifparser_issue33_measurement.sif"));
    EXPECT_EQ(p.Spectrum12->Count(), 1024);
    EXPECT_TRUE(p.Spectrum12->Filtered.empty());
    // No analysis event, because the spectrum is only drawn.
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "grid", "redraw"}));
    EXPECT_EQ(Options.SpectrumDim, 1024);
}

TEST_F(PipelineTest, UnreadableSifWithEnabledElementsSkipsTheStatistics)
{
    WriteFile(dir / "broken.sif", "not a SIF file\n");
    MessageCollector messages;
    SpectrumPipeline p(elements, analysis, &recorder);
    p.Spectrum1->LoadedWL = {1, 2, 3};
    p.Spectrum1->SetShift(0);
    p.OpenSpectrum((dir / "broken.sif").string());
    EXPECT_FALSE(messages.messages.empty());
    EXPECT_EQ(p.Spectrum12->Count(), 0);
    EXPECT_EQ(p.Spectrum1->Count(), 3);  // the previous pair stays
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "redraw"}));
    // The title is the short name followed by the point count 0.
    EXPECT_EQ(recorder.Title, "broken.0");
}

}  // namespace
