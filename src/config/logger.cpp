/*
 * Implements the logger. Log, Progress and Status act at once when called on the thread that built
 * the logger. From any other thread they park their data and post a member through the dispatcher:
 * lines go to queuedLines_ under logLock_, the newest percent to an atomic, and the newest status
 * text to status_ under statusLock_. Writing a line calls OnLog first, then appends the line and
 * CR LF to the day's file, creating the folder if needed. File errors go to Fail and are not
 * raised to the caller.
 */
#include "config/logger.h"

#include "base/errors.h"
#include "config/dispatcher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

std::tm LocalTime(std::chrono::system_clock::time_point when)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

std::string FormatTime(const char* format, std::chrono::system_clock::time_point when)
{
    const std::tm local = LocalTime(when);
    char buffer[128];
    // strftime returns 0 when the text does not fit in 128 bytes, so an oversized format gives an
    // empty string, not a cut-off one.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

}  // namespace

Logger::Logger(MainThreadDispatcher& dispatcher, std::string logFolder, Clock clock)
    : mainThread_(std::this_thread::get_id()),
      dispatcher_(dispatcher),
      logFolder_(std::move(logFolder)),
      clock_(std::move(clock))
{
}

Logger::~Logger()
{
    // Lines still waiting for the main thread go to the file; the listeners may belong to windows
    // that are already gone, so they are not called any more.
    OnStatus = nullptr;
    OnProgress = nullptr;
    OnLog = nullptr;
    WriteQueuedLines();
}

std::string Logger::LogFileName(std::chrono::system_clock::time_point when) const
{
    // logFolder_ is joined as it is, so it must end with a path separator for the file to land
    // inside the folder.
    return logFolder_ + FormatTime("%Y%m%d", when) + ".log";
}

void Logger::Fail(const std::string& text) const
{
    if (OnFailure)
        OnFailure(text);
    else
        std::cerr << text << '\n';
}

void Logger::Log(const std::string& msg, bool verbatim)
{
    try {
        // The time is taken on the calling thread, so a queued line carries the moment it was
        // logged, not the moment the main thread writes it.
        const std::string line = verbatim ? msg : FormatTime("%x %X", clock_()) + " " + msg;
        if (OnMainThread()) {
            WriteLine(line);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(logLock_);
            queuedLines_.push_back(line);
        }
        // Each queued line posts its own handler. The first handler to run writes the whole queue,
        // and the later ones find the queue empty.
        PostToMain(&Logger::WriteQueuedLines);
    } catch (...) {
        Fail("Syslog Error!");
    }
}

void Logger::Progress(int32_t percent)
{
    try {
        if (!OnProgress)
            return;
        if (OnMainThread()) {
            OnProgress(percent);
            return;
        }
        // Only the newest value is kept: if three values arrive before the main thread runs, all
        // three posted handlers show the third.
        percent_.store(percent);
        PostToMain(&Logger::HandOverProgress);
    } catch (...) {
        // A progress display that fails must not disturb the work it reports on.
    }
}

void Logger::Status(const std::string& msg)
{
    try {
        if (!OnStatus)
            return;
        if (OnMainThread()) {
            OnStatus(msg);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(statusLock_);
            status_ = msg;
        }
        PostToMain(&Logger::HandOverStatus);
    } catch (...) {
        // As for Progress.
    }
}

void Logger::PostToMain(void (Logger::*handler)())
{
    // The lambda holds only a weak copy of alive_. Once the logger is destroyed, lock() returns
    // null and the handler is skipped instead of calling through a dangling this.
    dispatcher_.Post([this, handler, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock())
            (this->*handler)();
    });
}

// A listener that fails does not cost the line its place in the file; its error is raised after
// the line is written.
void Logger::WriteLine(const std::string& line)
{
    std::exception_ptr listenerError;
    if (OnLog) {
        try {
            OnLog(line);
        } catch (...) {
            listenerError = std::current_exception();
        }
    }
    AppendToFile(line);
    if (listenerError)
        std::rethrow_exception(listenerError);
}

void Logger::AppendToFile(const std::string& line)
{
    try {
        std::error_code ec;
        if (!fs::is_directory(logFolder_, ec)) {
            fs::create_directory(logFolder_, ec);  // one level: the program's folder exists
            if (ec)
                throw FileError("Cannot create folder \"" + logFolder_ + "\". " + ec.message());
        }
        const std::string fileName = LogFileName(clock_());
        // Binary append mode writes "\r\n" as it is, with no newline translation, and never
        // truncates the day's earlier lines.
        std::FILE* file = std::fopen(fileName.c_str(), "ab");
        if (!file)
            throw FileError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
        const std::string text = line + "\r\n";
        int error = 0;
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
            error = errno ? errno : EIO;
        // The file is closed even after a failed write. A close error is reported only when the
        // write itself succeeded.
        if (std::fclose(file) != 0 && error == 0)
            error = errno;
        if (error)
            throw FileError("Cannot write file \"" + fileName + "\". " + std::strerror(error));
    } catch (const std::exception& e) {
        Fail(std::string("Cannot open LOG FILE! ") + e.what());
    }
}

// Every queued line is written exactly once, in order, even when the listener fails on one.
void Logger::WriteQueuedLines()
{
    // The lock is held for the whole batch, so a worker thread's Log waits until every queued line
    // is written and the queue is cleared.
    std::lock_guard<std::mutex> guard(logLock_);
    for (const std::string& line : queuedLines_) {
        try {
            WriteLine(line);
        } catch (...) {
        }
    }
    queuedLines_.clear();
}

void Logger::HandOverProgress()
{
    try {
        if (OnProgress)
            OnProgress(percent_.load());
    } catch (...) {
    }
}

void Logger::HandOverStatus()
{
    if (!OnStatus)
        return;
    // The text is read under the lock, so a worker's Status cannot replace status_ while the
    // listener is using it.
    std::lock_guard<std::mutex> guard(statusLock_);
    try {
        OnStatus(status_);
    } catch (...) {
    }
}

}  // namespace orvessa
