#pragma once
#include "instrument.h"
#include "pipeline/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvessa {

namespace pipeline_fixture {

// Everything the session hands to the windows, in order.
struct Recorder : SessionListener {
    const Session* Watching = nullptr;
    std::vector<std::string> Events;
    std::vector<std::string> Messages;
    std::string Title, Blue, Red;
    int Analyses = 0;
    // Shares in percent of the watched symbols after every run, in run order.
    std::vector<std::string> Watched;
    std::vector<std::vector<double>> Shares;
    std::optional<FrameStatistics> Frames;
    std::vector<int> Percents;

    void Message(const std::string& text) override { Messages.push_back(text); }
    void ChartTitle(const std::string& t) override
    {
        Title = t;
        Events.push_back("title");
    }
    void BlueNoise(const std::string& t) override
    {
        Blue = t;
        Events.push_back("blue");
    }
    void RedNoise(const std::string& t) override
    {
        Red = t;
        Events.push_back("red");
    }
    void GridAdopted() override { Events.push_back("grid"); }
    void AnalysisDone() override
    {
        ++Analyses;
        Events.push_back("analysis");
        std::vector<double> row;
        for (const std::string& s : Watched) {
            const ElementResult* r = Watching->Analysis().Find(s);
            row.push_back(r ? 100 * r->Share : 0);
        }
        Shares.push_back(row);
    }
    void Progress(int percent) override { Percents.push_back(percent); }
    void FramesAnalysed(const FrameStatistics& statistics) override
    {
        Frames = statistics;
        Events.push_back("frames");
    }
    void Redraw() override { Events.push_back("redraw"); }
};

struct SyntheticLines {
    std::vector<double> WL, Int;
};

// Evenly spaced points from first to last with the lines as Gaussians of 0.05 nm on a continuum that
// rises from about 500 counts, with read noise of 8 counts.
inline SyntheticLines Synthetic(double first, double last, int count, std::initializer_list<double> lines,
                                unsigned seed = 7, double height = 3000)
{
    // A flat response and no shot noise: what is drawn is what the file holds, plus noise.
    const synth::Instrument plain{.Pixels = count,
                                  .Cal0 = first,
                                  .Cal1 = (last - first) / (count - 1),
                                  .Cal2 = 0,
                                  .WavelengthError = 0,
                                  .Sigma = 0.05,
                                  .ResponseCentre = first,
                                  .ResponseWidth = 1,
                                  .ResponseFloor = 1,
                                  .Dark = 0,
                                  .ReadNoise = 8,
                                  .Gain = 0};
    const synth::Continuum continuum{60, last, last - first, 500};
    std::vector<synth::EmissionLine> emission;
    for (double c : lines)
        emission.push_back({c, height});
    synth::Noise noise(seed);
    SyntheticLines s;
    s.WL = synth::PixelWavelengths(plain);
    s.Int = synth::DrawSpectrum(plain, s.WL, emission, continuum, 1.0, noise);
    return s;
}

// "wl,int" lines after a header, as a spectrometer writes them (decimal point).
inline void WriteSpectrometerFile(const std::filesystem::path& file, const SyntheticLines& s)
{
    std::string text = "Wavelength,Intensity\n";
    char line[64];
    for (size_t k = 0; k < s.WL.size(); ++k) {
        std::snprintf(line, sizeof line, "%.4f,%.2f\n", s.WL[k], s.Int[k]);
        text += line;
    }
    WriteFile(file, text);
}

// Cu I key lines and a few Fe I ones inside 300 .. 420 nm.
inline constexpr std::initializer_list<double> kLines = {324.754, 327.396, 371.994, 373.487,
                                                         374.556, 382.043, 385.991, 404.581};

// A session on the built line files with Na, Fe and Cu enabled, the others not.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(BinDir() / "elements" / "Iron.db"))
            << "line files are built by the linefiles target";
        config.LineFileFolder = (BinDir() / "elements").string() + "/";
    }

    // Starts the session with the settings `config` holds.
    Session& Start()
    {
        session = std::make_unique<Session>(config, &recorder);
        recorder.Watching = session.get();
        for (auto& e : session->Elements().Items)
            e->SetEnabled(e->Symbol() == "Na" || e->Symbol() == "Fe" || e->Symbol() == "Cu");
        return *session;
    }

    SessionConfig config;
    Recorder recorder;
    TempDir dir;
    std::unique_ptr<Session> session;
};

}  // namespace pipeline_fixture

}  // namespace orvessa
