#include "base/errors.h"
#include "pipeline/deferred_listener.h"
#include "pipeline/file_analyser.h"
#include "pipeline_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stop_token>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

// Na, Fe and Cu are the enabled elements, in table order.
TEST_F(PipelineTest, MultiFrameSifIsAnalysedFrameByFrameAndShowsMeanAndSpread)
{
    recorder.Watched = {"Na", "Fe", "Cu"};
    Session& p = Start();
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));

    // 20 frames from the last down to the first, then the mean.
    ASSERT_EQ(p.Current().FrameCount(), 21);
    EXPECT_EQ(recorder.Analyses, 21);
    EXPECT_EQ(p.Current().CurrentFrame(), 0);
    EXPECT_EQ(recorder.Title, "sifparser_issue33_measurement.1024");
    ASSERT_TRUE(recorder.Frames);
    EXPECT_EQ(recorder.Frames->Labels, (std::vector<std::string>{"Na", "Fe", "Cu"}));
    EXPECT_EQ(recorder.Frames->Frames, 20);
    // The progress climbs with every frame and ends at 100.
    ASSERT_EQ(recorder.Percents.size(), 22u);
    EXPECT_TRUE(std::is_sorted(recorder.Percents.begin(), recorder.Percents.end()));
    EXPECT_EQ(recorder.Percents.back(), 100);
    for (size_t i = 0; i < 3; ++i) {
        double sum = 0, squares = 0;
        for (int run = 0; run < 20; ++run)
            sum += recorder.Shares[static_cast<size_t>(run)][i];
        const double mean = sum / 20;
        for (int run = 0; run < 20; ++run)
            squares += std::pow(recorder.Shares[static_cast<size_t>(run)][i] - mean, 2);
        EXPECT_NEAR(recorder.Frames->Mean[i], mean, 1e-9);
        EXPECT_NEAR(recorder.Frames->Spread[i], std::sqrt(squares / 19), 1e-9);
    }
    EXPECT_EQ(recorder.Events.back(), "redraw");
    // The mean frame stays the current spectrum, processed and analysed.
    EXPECT_FALSE(p.Current().Pseudo.empty());
    EXPECT_EQ(p.PeakLabels().size(), p.Current().PeakList.size());
}

// The user stops an opening in its fifth frame, then the analysis of a file that is on show.
TEST_F(PipelineTest, AStopEndsTheWorkAtItsNextStepAndLeavesNoHalfResults)
{
    struct StopAtFifthFrame : SessionListener {
        std::stop_source Stop;
        int Frames = 0;
        void Progress(int) override
        {
            if (++Frames == 5)
                Stop.request_stop();
        }
    } listener;
    Session& p = Start();
    p.SetListener(&listener);
    p.SetStop(listener.Stop.get_token());
    EXPECT_THROW(p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif")), Cancelled);
    EXPECT_EQ(listener.Frames, 5);
    EXPECT_FALSE(p.HasSpectrum());
    EXPECT_FALSE(p.Analysed());
    EXPECT_TRUE(p.Analysis().Results.empty());

    // Without a stop the same session opens the file whole; a stop then drops the results only.
    p.SetStop({});
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
    ASSERT_FALSE(p.Analysis().Results.empty());
    std::stop_source stop;
    stop.request_stop();
    p.SetStop(stop.get_token());
    EXPECT_THROW(p.Reanalyse(), Cancelled);
    EXPECT_TRUE(p.HasSpectrum());
    EXPECT_TRUE(p.Analysis().Results.empty());
    EXPECT_TRUE(p.PeakLabels().empty());
    EXPECT_FALSE(p.Analysed());
}

// Kept while the session works and told afterwards, the windows hear what they would have heard.
TEST_F(PipelineTest, DeferredEventsAreToldLaterInTheirOrder)
{
    Session& p = Start();
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
    const std::vector<std::string> direct = recorder.Events;
    const std::vector<int> percents = recorder.Percents;

    recorder.Events.clear();
    recorder.Percents.clear();
    DeferredListener deferred;
    p.SetListener(&deferred);
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_EQ(deferred.Percent(), 100);
    deferred.Replay(recorder);
    EXPECT_EQ(recorder.Events, direct);
    EXPECT_EQ(recorder.Percents, percents);
    recorder.Events.clear();
    deferred.Replay(recorder);
    EXPECT_TRUE(recorder.Events.empty());
}

TEST_F(PipelineTest, SingleFrameSifShowsItsValueAsSpread)
{
    recorder.Watched = {"Na", "Fe", "Cu"};
    Session& p = Start();
    p.OpenSpectrum(SharedSifFile("sifparser_raman1.sif"));
    EXPECT_EQ(recorder.Analyses, 2);
    ASSERT_TRUE(recorder.Frames);
    EXPECT_EQ(recorder.Frames->Mean, recorder.Shares[0]);
    EXPECT_EQ(recorder.Frames->Spread, recorder.Shares[0]);
}

TEST_F(PipelineTest, SifWithoutEnabledElementsIsLoadedAndDrawnUnprocessed)
{
    Session& p = Start();
    for (int z : {11, 26, 29})
        p.Elements().ByNumber(z).SetEnabled(false);
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
    EXPECT_EQ(p.Current().Count(), 1024);
    EXPECT_TRUE(p.Current().BackgroundFree.empty());
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "grid", "redraw"}));
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, 1024);
}

TEST_F(PipelineTest, UnreadableSifWithEnabledElementsSkipsTheStatistics)
{
    WriteFile(dir / "broken.sif", "not a SIF file\n");
    WriteSpectrometerFile(dir / "h_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "h_spectrometer_1.txt").string());
    ASSERT_GT(p.Analysis().Count(), 0);
    recorder.Events.clear();
    recorder.Messages.clear();  // the missing red half's
    p.OpenSpectrum((dir / "broken.sif").string());
    EXPECT_EQ(recorder.Messages,
              std::vector<std::string>{"Could not open File : " + (dir / "broken.sif").string() +
                                       "Error: 22003: not a SIF file: no \"Andor Technology Multi-Channel File\" "
                                       "line at its start"});
    EXPECT_EQ(p.Current().Count(), 0);
    EXPECT_EQ(p.Blue().Count(), 1200);  // the previous pair stays
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "redraw"}));
    EXPECT_EQ(recorder.Title, "broken.0");
    EXPECT_FALSE(p.HasSpectrum());
    EXPECT_EQ(p.Analysis().Count(), 0);  // the pair's results went with it
    EXPECT_TRUE(p.PeakLabels().empty());
}

// Pixel numbers or Raman shifts read as wavelengths gave hundreds of peaks and "found" lines. Such
// a file is drawn, and refused for identification with one message, in every face.
TEST_F(PipelineTest, AnXAxisThatIsNoWavelengthIsDrawnButNotIdentified)
{
    recorder.Watched = {"Na", "Fe", "Cu"};
    const struct {
        const char* File;
        const char* Axis;
    } cases[] = {{"sifparser_image.sif", "Pixel number"},
                 {"sifparser_raman_DD58_785_1_Fe2O3_5x10s.sif", "Raman shift"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Session& p = Start();
        p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
        ASSERT_GT(p.Analysis().Count(), 0);
        recorder.Messages.clear();
        recorder.Analyses = 0;
        p.OpenSpectrum(SharedSifFile(c.File));
        const std::string refusal = std::string(c.File) + ": its x axis is " + c.Axis +
                                    ", not a wavelength, so no element is identified, quantified or overlaid";
        EXPECT_GT(p.Current().Count(), 1);
        EXPECT_EQ(p.Current().OtherXAxis(), c.Axis);
        EXPECT_EQ(recorder.Messages, std::vector<std::string>{refusal});
        EXPECT_EQ(recorder.Analyses, 1);  // the results of the file before it are gone
        EXPECT_EQ(p.Analysis().Count(), 0);
        EXPECT_FALSE(p.Analysed());
        EXPECT_EQ(p.AxisRefusal(), refusal);

        AnalysisOptions options;
        options.Session.LineFileFolder = config.LineFileFolder;
        FileAnalyser analyser(options);
        EXPECT_EQ(analyser.Analyse(SharedSifFile(c.File)), refusal);
    }
    // A calibrated camera file is analysed.
    Session& p = Start();
    p.OpenSpectrum(SharedSifFile("sifparser_issue33_measurement.sif"));
    EXPECT_EQ(p.AxisRefusal(), "");
    EXPECT_TRUE(p.Analysed());
}

TEST(FrameStatisticsTest, ManyEntriesKeepOnlyThoseWithSignal)
{
    const FrameStatistics all{{"Na", "Fe", "Cu", "Zn"}, {0, 12.5, 0, 0}, {0, 1, 0.5, 0}, 10};
    const FrameStatistics few = SignalCarrying(all, 4);
    EXPECT_EQ(few.Labels, all.Labels);
    const FrameStatistics kept = SignalCarrying(all, 3);
    EXPECT_EQ(kept.Labels, (std::vector<std::string>{"Fe", "Cu"}));
    EXPECT_EQ(kept.Mean, (std::vector<double>{12.5, 0}));
    EXPECT_EQ(kept.Spread, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(kept.Frames, 10);
}

}  // namespace

}  // namespace orvessa
