// The analysis of a multi-frame file frame by frame, and the statistics of the element shares.
#include "pipeline/session.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

void Session::AnalyseFrames()
{
    const std::vector<Element*> enabled = elements_.GetEnabledElements();
    if (enabled.empty())
        return;
    const int rows = current_->FrameCount();
    const size_t cols = enabled.size();
    std::vector<std::vector<double>> share(static_cast<size_t>(rows), std::vector<double>(cols, 0.0));
    // From the last frame down to row 0, the mean, which is so the current spectrum afterwards.
    for (int r = rows - 1; r >= 0; --r) {
        StopPoint();
        SelectSpectrum(r);
        Analyse(r == 0);  // the quantification of the mean alone
        for (size_t i = 0; i < cols; ++i)
            share[static_cast<size_t>(r)][i] = ElementShare(*enabled[i]);
        if (rows > 1 && current_->CurrentFrame() >= 0)
            Listener().Progress((rows - current_->CurrentFrame()) * 100 / rows);
    }
    Listener().Progress(100);
    // Row 0 is the mean of all frames; the single frames follow it. A file without frames (one
    // that could not be read) has no statistics to show.
    const int frames = rows - 1;
    if (frames < 1)
        return;
    FrameStatistics statistics;
    statistics.Frames = frames;
    statistics.Mean.assign(cols, 0.0);
    statistics.Spread.assign(cols, 0.0);
    for (size_t i = 0; i < cols; ++i) {
        statistics.Labels.push_back(enabled[i]->Symbol());
        double sum = 0;
        for (int r = 1; r <= frames; ++r)
            sum += share[static_cast<size_t>(r)][i];
        const double mean = sum / frames;
        statistics.Mean[i] = mean;
        if (frames == 1) {
            statistics.Spread[i] = mean;  // a single frame shows its value as its spread
            continue;
        }
        double squares = 0;
        for (int r = 1; r <= frames; ++r) {
            const double d = share[static_cast<size_t>(r)][i] - mean;
            squares += d * d;
        }
        statistics.Spread[i] = std::sqrt(squares / (frames - 1));
    }
    Listener().FramesAnalysed(statistics);
}

FrameStatistics SignalCarrying(const FrameStatistics& statistics, size_t few)
{
    const size_t n = std::min({statistics.Labels.size(), statistics.Mean.size(), statistics.Spread.size()});
    if (n <= few)
        return statistics;
    FrameStatistics kept;
    kept.Frames = statistics.Frames;
    for (size_t i = 0; i < n; ++i)
        if (statistics.Mean[i] > 0 || statistics.Spread[i] > 0) {
            kept.Labels.push_back(statistics.Labels[i]);
            kept.Mean.push_back(statistics.Mean[i]);
            kept.Spread.push_back(statistics.Spread[i]);
        }
    return kept;
}

}  // namespace orvessa
