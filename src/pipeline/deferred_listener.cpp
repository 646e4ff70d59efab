/*
 * Records each SessionListener call as a closure under a mutex, so a worker thread can report
 * while another thread replays the calls later in the same order. Progress also stores its percent
 * in an atomic for reading without the lock.
 */
#include "pipeline/deferred_listener.h"

#include <utility>

namespace orvessa {

void DeferredListener::Keep(std::function<void(SessionListener&)> call)
{
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void DeferredListener::Replay(SessionListener& to)
{
    std::vector<std::function<void(SessionListener&)>> calls;
    {
        const std::lock_guard lock(mutex_);
        // Takes the calls under the lock and runs them outside it, so the target can take its time
        // without blocking the worker; calls kept meanwhile wait for the next Replay.
        calls.swap(calls_);
    }
    for (const auto& call : calls)
        call(to);
}

void DeferredListener::Message(const std::string& text)
{
    // Captures by value, since the caller's text may be gone by replay.
    Keep([text](SessionListener& to) { to.Message(text); });
}

void DeferredListener::ChartTitle(const std::string& title)
{
    Keep([title](SessionListener& to) { to.ChartTitle(title); });
}

void DeferredListener::BlueNoise(const std::string& text)
{
    Keep([text](SessionListener& to) { to.BlueNoise(text); });
}

void DeferredListener::RedNoise(const std::string& text)
{
    Keep([text](SessionListener& to) { to.RedNoise(text); });
}

void DeferredListener::GridAdopted()
{
    Keep([](SessionListener& to) { to.GridAdopted(); });
}

void DeferredListener::AnalysisDone()
{
    Keep([](SessionListener& to) { to.AnalysisDone(); });
}

void DeferredListener::Progress(int percent)
{
    percent_.store(percent);
    Keep([percent](SessionListener& to) { to.Progress(percent); });
}

void DeferredListener::FramesAnalysed(const FrameStatistics& statistics)
{
    Keep([statistics](SessionListener& to) { to.FramesAnalysed(statistics); });
}

void DeferredListener::Redraw()
{
    Keep([](SessionListener& to) { to.Redraw(); });
}

}  // namespace orvessa
