#pragma once
#include <functional>
#include <string>

// The one channel for the fixed texts the program shows the user ("No spectrum found in ...").
// The desktop application shows a message box and waits until it is dismissed, the command line
// writes the text to standard error, tests capture it.
using MessageSink = std::function<void(const std::string&)>;

// Shows a message through this thread's capture (see ScopedMessageCapture) or the process sink.
void ShowMessage(const std::string& text);

// Replaces the process-wide sink and returns the previous one. Without a sink, messages go to stderr.
MessageSink SetMessageSink(MessageSink sink);

// While alive, messages shown on the constructing thread go to `sink` instead of the process sink;
// a worker that analyses one file can so collect that file's messages.
class ScopedMessageCapture {
public:
    explicit ScopedMessageCapture(MessageSink sink);
    ~ScopedMessageCapture();
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

private:
    MessageSink sink_;
    MessageSink* previous_;
};
