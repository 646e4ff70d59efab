#pragma once
#include "pipeline/session.h"

#include <optional>
#include <string>
#include <vector>

namespace orvessa {

// Keeps what the session hands to the windows while one file is analysed, for a face without
// windows (the command line, the Python module) to report.
class RecordingListener : public SessionListener {
public:
    std::vector<std::string> Messages;
    std::string Title;
    std::optional<std::string> Blue;  // noise labels, set for a spectrometer pair only
    std::optional<std::string> Red;
    std::optional<FrameStatistics> Frames;

    void Message(const std::string& text) override { Messages.push_back(text); }
    void ChartTitle(const std::string& title) override { Title = title; }
    void BlueNoise(const std::string& text) override { Blue = text; }
    void RedNoise(const std::string& text) override { Red = text; }
    void FramesAnalysed(const FrameStatistics& statistics) override { Frames = statistics; }
};

}  // namespace orvessa
