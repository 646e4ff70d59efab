/*
 * Keeps posted tasks in a mutex-guarded queue, which RunPending drains in posting order on the
 * calling thread.
 */
#include "config/dispatcher.h"

namespace orvessa {

void QueueDispatcher::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(lock_);
    tasks_.push_back(std::move(task));
}

size_t QueueDispatcher::RunPending()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (tasks_.empty())
                return ran;
            // The task is taken out under the lock and run after the lock is released, so tasks it
            // posts are picked up by this same loop.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();  // without the lock: the task may post more
        ++ran;
    }
}

size_t QueueDispatcher::Pending() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return tasks_.size();
}

}  // namespace orvessa
