#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace orvessa {

// Hands work from any thread to the main thread. Post returns at once; the task runs later on the
// main thread, tasks in the order in which they were posted. The desktop application runs them
// from its event loop.
class MainThreadDispatcher {
public:
    virtual ~MainThreadDispatcher() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// A dispatcher whose queue the main thread drains itself: the command line and the tests.
class QueueDispatcher : public MainThreadDispatcher {
public:
    void Post(std::function<void()> task) override;
    // Runs the queued tasks in order, including those they post, until the queue is empty;
    // returns how many ran. Main thread only.
    size_t RunPending();
    size_t Pending() const;

private:
    mutable std::mutex lock_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace orvessa
