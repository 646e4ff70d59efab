#pragma once
#include "pipeline/pipeline.h"

#include <optional>
#include <string>
#include <vector>

// Frame statistics of a multi-frame file: one entry per enabled element, shares in percent.
struct FrameShares {
    std::vector<std::string> Labels;
    std::vector<double> Mean;
    std::vector<double> Spread;
};

// Keeps what the pipeline hands to the windows while one file is analysed.
class CliListener : public PipelineListener {
public:
    std::string Title;
    std::optional<std::string> Blue;  // noise labels, set for a spectrometer pair only
    std::optional<std::string> Red;
    std::optional<FrameShares> Frames;

    void ChartTitle(const std::string& title) override { Title = title; }
    void BlueNoise(const std::string& text) override { Blue = text; }
    void RedNoise(const std::string& text) override { Red = text; }
    void FrameStatistics(const std::vector<std::string>& labels, const std::vector<double>& mean,
                         const std::vector<double>& spread) override
    {
        Frames = FrameShares{labels, mean, spread};
    }
};
