/*
 * Keeps idle file analysers for reuse. The constructor builds the first analyser and keeps its
 * startup messages. Borrow hands out an idle analyser or, when there is none, builds a fresh one
 * from options_. Return puts it back; both work under one mutex.
 */
#include "python/analyser_pool.h"

namespace orvessa {

AnalyserPool::AnalyserPool(AnalysisOptions options, std::unique_ptr<IniFile> states)
    : states_(std::move(states)), options_(std::move(options)), layout_(lines_)
{
    // Set before any analyser is made from options_, so each one sees the pool's element states.
    options_.Session.ElementStates = states_.get();
    ShareLoadedLines(options_, lines_, layout_);
    auto first = std::make_unique<FileAnalyser>(options_);
    startupMessages_ = first->StartupMessages();
    idle_.push_back(std::move(first));
}

AnalyserPool::Lease AnalyserPool::Borrow()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<FileAnalyser> analyser = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(analyser));
        }
    }
    return Lease(*this, std::make_unique<FileAnalyser>(options_));
}

void AnalyserPool::Return(std::unique_ptr<FileAnalyser> analyser)
{
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(analyser));
}

}  // namespace orvessa
