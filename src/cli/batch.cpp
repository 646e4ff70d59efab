#include "cli/batch.h"

#include "base/errors.h"
#include "elements/line_database.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

namespace orvessa {

namespace {

// The outputs of the files as the workers finish them, handed to the writing thread in order.
class OutputQueue {
public:
    explicit OutputQueue(size_t count) : slots_(count) {}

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
        return output;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<FileOutput>> slots_;
    std::optional<std::vector<std::string>> startup_;
    std::exception_ptr error_;
};

// The start-up message that says why the line database is incomplete.
std::string DatabaseFailure(const std::vector<std::string>& messages)
{
    for (const std::string& m : messages)
        if (m.starts_with(kNoDatabase))
            return m;
    return kNoDatabase;
}

}  // namespace

bool RunBatch(const std::vector<std::string>& files, const RunSettings& run, int jobs, std::ostream& out,
              std::ostream& err, bool progress)
{
    if (files.empty())
        return true;
    size_t workers = jobs > 0 ? static_cast<size_t>(jobs) : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, files.size());

    OutputQueue queue(files.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            try {
                // Each worker has its own element table, engine and settings record.
                CliWorker worker(run);
                if (!worker.DatabaseComplete())
                    throw Error(DatabaseFailure(worker.StartupMessages()));
                queue.PutStartup(worker.StartupMessages());
                for (size_t i = next++; i < files.size(); i = next++)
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
    if (failure)
        next = files.size();  // the other workers stop after their current file
    for (std::thread& t : threads)
        t.join();
    if (progress)
        err << "\r\033[K" << std::flush;
    if (failure)
        std::rethrow_exception(failure);
    return ok;
}

}  // namespace orvessa
