#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace orvessa {

namespace {

// The outputs of the files as the workers finish them, handed to the writing thread in order. A
// worker starts a file only while fewer than `ahead` outputs wait to be written, so a slow reader
// of the output holds the batch back instead of letting its outputs pile up in memory.
class OutputQueue {
public:
    OutputQueue(size_t count, size_t ahead) : slots_(count), ahead_(ahead) {}

    // Waits until file `index` may be started; false when the batch stops.
    bool WaitForRoom(size_t index)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || index < taken_ + ahead_; });
        return !stopped_;
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    void Put(size_t index, FileOutput output)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots_[index] = std::move(output);
        }
        changed_.notify_all();
    }
    void PutStartup(const std::vector<std::string>& messages)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!startup_)
            startup_ = messages;
    }
    void Fail(std::exception_ptr error)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!error_)
                error_ = error;
        }
        changed_.notify_all();
    }
    // Waits for the output of file `index`; rethrows a worker's start-up failure.
    FileOutput Take(size_t index, std::vector<std::string>* startup)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slots_[index].has_value() || error_; });
        if (!slots_[index] && error_)
            std::rethrow_exception(error_);
        if (startup && startup_)
            *startup = *startup_;
        FileOutput output = std::move(*slots_[index]);
        slots_[index].reset();
        taken_ = index + 1;
        lock.unlock();
        changed_.notify_all();
        return output;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<FileOutput>> slots_;
    std::optional<std::vector<std::string>> startup_;
    std::exception_ptr error_;
    size_t ahead_;
    size_t taken_ = 0;  // outputs handed to the writer
    bool stopped_ = false;
};

// How many workers the free memory holds, each with the largest file's spectra: about 40 bytes of
// memory per byte of a text file (its points as numbers, smoothed, merged and on the grid), and 64 MB
// besides, within half the memory the system says is available.
size_t WorkersForMemory(const std::vector<std::string>& files)
{
    uintmax_t largest = 0;
    for (const std::string& f : files) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(f, ec);
        if (!ec)
            largest = std::max(largest, size);
    }
    std::ifstream meminfo("/proc/meminfo");
    uintmax_t kilobytes = 0;
    for (std::string line; std::getline(meminfo, line);)
        if (line.starts_with("MemAvailable:")) {
            std::istringstream(line.substr(13)) >> kilobytes;
            break;
        }
    if (kilobytes == 0)
        return std::numeric_limits<size_t>::max();
    const uintmax_t perWorker = (64u << 20) + 40 * largest;
    return static_cast<size_t>(std::max<uintmax_t>(1, kilobytes * 1024 / 2 / perWorker));
}

}  // namespace

bool RunBatch(const std::vector<std::string>& files, const RunSettings& run, int jobs, std::ostream& out,
              std::ostream& err, bool progress)
{
    if (files.empty())
        return true;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    size_t workers = jobs > 0 ? static_cast<size_t>(jobs) : cores;
    // More workers than cores only wait; each holds a file's spectra, so the free memory bounds
    // them too (a 1 M-point file takes some 400 MB).
    const size_t byMemory = WorkersForMemory(files);
    const size_t capped = std::max<size_t>(1, std::min({workers, cores, byMemory}));
    if (capped < std::min(workers, files.size()))
        err << "orvessa-cli: " << capped << (capped == 1 ? " worker" : " workers") << " instead of " << workers << " ("
            << (capped == byMemory && byMemory < cores ? "the memory free for the largest file"
                                                       : "the cores of this machine")
            << ")\n";
    workers = std::min(capped, files.size());

    // Each worker may finish a few files while the writer is busy, no more.
    OutputQueue queue(files.size(), 4 * workers);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            try {
                // Each worker has its own element table, engine and settings record.
                CliWorker worker(run);  // raises when the line database is incomplete
                queue.PutStartup(worker.StartupMessages());
                for (size_t i = next++; i < files.size() && queue.WaitForRoom(i); i = next++)
                    queue.Put(i, worker.Analyse(files[i]));
            } catch (...) {
                queue.Fail(std::current_exception());
            }
        });

    bool ok = true;
    bool printed = false;  // reports are separated by an empty line
    if (progress)
        err << "[0/" << files.size() << "] " << std::flush;
    std::exception_ptr failure;
    for (size_t i = 0; i < files.size() && !failure; ++i) {
        try {
            std::vector<std::string> startup;
            FileOutput output = queue.Take(i, i == 0 ? &startup : nullptr);
            if (progress)
                err << "\r\033[K" << std::flush;
            for (const std::string& m : startup)
                err << m << '\n';
            err << output.Err << std::flush;
            if (!run.Json && printed && !output.Out.empty())
                out << '\n';
            out << output.Out << std::flush;
            printed = printed || !output.Out.empty();
            ok = ok && !output.Failed;
            if (progress && i + 1 < files.size())
                err << '[' << i + 1 << '/' << files.size() << "] " << std::flush;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        next = files.size();  // the other workers stop after their current file
        queue.Stop();
    }
    for (std::thread& t : threads)
        t.join();
    if (progress)
        err << "\r\033[K" << std::flush;
    if (failure)
        std::rethrow_exception(failure);
    return ok;
}

}  // namespace orvessa
