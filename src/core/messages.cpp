/*
 * Routes messages to the current thread's capture sink when one is set. Otherwise they go to the
 * process-wide sink under a mutex, and to standard error when neither is set.
 */
#include "core/messages.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex sinkMutex;
TMessageSink processSink;
thread_local TMessageSink* threadSink = nullptr;
}  // namespace

void ShowMessage(const std::string& text)
{
    // The thread sink needs no lock, because only its own thread sets or reads it.
    if (threadSink && *threadSink) {
        (*threadSink)(text);
        return;
    }
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (processSink)
        processSink(text);
    else
        std::cerr << text << '\n';
}

TMessageSink SetMessageSink(TMessageSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    TMessageSink previous = std::move(processSink);
    processSink = std::move(sink);
    return previous;
}

// Captures nest: each one restores the previous thread sink when destroyed, so they must end in
// reverse order.
ScopedMessageCapture::ScopedMessageCapture(TMessageSink sink) : sink_(std::move(sink)), previous_(threadSink)
{
    threadSink = &sink_;
}

ScopedMessageCapture::~ScopedMessageCapture()
{
    threadSink = previous_;
}
