/*
 * Sends each user message to the calling thread's capture when one is set and holds a target, else
 * to the process sink under a mutex, else to standard error.
 */
#include "base/messages.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex sinkMutex;
MessageSink processSink;
thread_local MessageSink* threadSink = nullptr;
}  // namespace

void ShowMessage(const std::string& text)
{
    // threadSink is thread_local, so reading the capture needs no lock.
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

MessageSink SetMessageSink(MessageSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex);
    MessageSink previous = std::move(processSink);
    processSink = std::move(sink);
    return previous;
}

ScopedMessageCapture::ScopedMessageCapture(MessageSink sink) : sink_(std::move(sink)), previous_(threadSink)
{
    threadSink = &sink_;
}

ScopedMessageCapture::~ScopedMessageCapture()
{
    threadSink = previous_;
}
