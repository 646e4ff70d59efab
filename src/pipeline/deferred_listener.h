#pragma once
#include "pipeline/session.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace orvessa {

// Keeps what a session tells while it works on a thread of its own, to be told again on the
// windows' thread once the work has ended: the windows read the session only while it rests.
class DeferredListener : public SessionListener {
public:
    // The last percent of the frames' progress, for a progress display to read meanwhile; -1
    // before any.
    int Percent() const { return percent_.load(); }
    // Tells `to` what was kept, in the order it came, and forgets it.
    void Replay(SessionListener& to);

    void Message(const std::string& text) override;
    void ChartTitle(const std::string& title) override;
    void BlueNoise(const std::string& text) override;
    void RedNoise(const std::string& text) override;
    void GridAdopted() override;
    void AnalysisDone() override;
    void Progress(int percent) override;
    void FramesAnalysed(const FrameStatistics& statistics) override;
    void Redraw() override;

private:
    void Keep(std::function<void(SessionListener&)> call);

    std::mutex mutex_;
    std::vector<std::function<void(SessionListener&)>> calls_;
    std::atomic<int> percent_{-1};
};

}  // namespace orvessa
