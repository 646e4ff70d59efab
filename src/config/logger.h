#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvessa {

class MainThreadDispatcher;

using LogHandler = std::function<void(const std::string& msg)>;
using ProgressHandler = std::function<void(int32_t percent)>;
// The wall clock; tests pass their own.
using Clock = std::function<std::chrono::system_clock::time_point()>;

// The process-wide logger with two further channels, a progress value and a status text. Any thread
// may call it; the log file and the listeners are only ever touched on the main thread (the thread
// that created the logger), so listeners may update windows directly. Calls from other threads are
// handed over through the dispatcher: every log line is written, in the order logged, while
// progress values and status texts collapse to the last one handed over.
//
// Lines go to the day's file, logFolder + "yyyymmdd.log" for the date of the moment of writing,
// appended, each ended by CR LF.
class Logger {
public:
    Logger(
        MainThreadDispatcher& dispatcher, std::string logFolder,
        Clock clock = [] { return std::chrono::system_clock::now(); });
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // verbatim: the line is msg as it is; otherwise the local date and time in the user's format,
    // a blank, then msg. Never raises: a failure shows "Syslog Error!".
    void Log(const std::string& msg, bool verbatim = false);
    // Nothing happens, and nothing is handed over, while the matching listener is unset.
    void Progress(int32_t percent);
    void Status(const std::string& msg);

    // The listeners, set on the main thread before other threads use the logger. OnLog sees every
    // line before it is written.
    LogHandler OnStatus;
    ProgressHandler OnProgress;
    LogHandler OnLog;
    // Where the logger's own failures are shown ("Syslog Error!"); standard error when unset.
    LogHandler OnFailure;

    std::string LogFileName(std::chrono::system_clock::time_point when) const;

private:
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    void Fail(const std::string& text) const;
    void WriteLine(const std::string& line);
    void AppendToFile(const std::string& line);
    void WriteQueuedLines();
    void HandOverProgress();
    void HandOverStatus();
    // Runs a member on the main thread later, unless the logger is gone by then.
    void PostToMain(void (Logger::*handler)());

    std::thread::id mainThread_;
    std::mutex logLock_;     // guards queuedLines_
    std::mutex statusLock_;  // guards status_
    std::vector<std::string> queuedLines_;
    std::atomic<int32_t> percent_{0};
    std::string status_;

    MainThreadDispatcher& dispatcher_;
    std::string logFolder_;
    Clock clock_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvessa
