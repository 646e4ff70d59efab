/*
 * Runs every file through a CLI worker once per combination of candidate list and verdict mode,
 * and turns each JSON report into a FileAnalysis. AnalyseFiles builds one RunSettings per
 * combination with MakeRun, then hands out combination-by-file tasks from a shared atomic counter
 * to a pool of threads. Each thread keeps one worker and rebuilds it only when its task moves to
 * another combination. ReadReport parses each worker's output, and the first exception any thread
 * throws is rethrown once all threads have joined.
 */
#include "analyses.h"

#include "cli/worker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace orvessa::idbench {

namespace {

// Both candidate modes share the line folder; only the pool mode fills Elements, and the
// every-element mode keeps the RunSettings default. Json is set because ReadReport reads the
// output as a JSON report.
RunSettings MakeRun(const Combination& c, const AnalysisPlan& plan)
{
    RunSettings run;
    run.Session.StartSettings = Settings{};
    run.Session.StartSettings.Verdicts = c.Verdicts;
    run.Session.LineFileFolder = plan.LineFolder;
    run.Session.ElementStates = nullptr;
    if (c.Candidates == CandidateMode::Pool)
        run.Elements = plan.Pool;
    run.Json = true;
    return run;
}

}  // namespace

const char* CandidateModeName(CandidateMode mode)
{
    return mode == CandidateMode::Pool ? "pool" : "every";
}

// The order here fixes the first index of AnalyseFiles' results, which FitConfidence walks; the
// function-local static is built once, on first call.
const std::vector<Combination>& Combinations()
{
    static const std::vector<Combination> kAll = {{CandidateMode::EveryElement, VerdictMode::Verified},
                                                  {CandidateMode::EveryElement, VerdictMode::Literal},
                                                  {CandidateMode::Pool, VerdictMode::Verified},
                                                  {CandidateMode::Pool, VerdictMode::Literal}};
    return kAll;
}

std::string Describe(const Combination& c)
{
    return std::string(c.Candidates == CandidateMode::Pool ? "the 22-element pool" : "every element") + ", " +
           VerdictModeName(c.Verdicts) + " verdicts";
}

FileAnalysis ReadReport(const FileOutput& output)
{
    FileAnalysis a;
    // Parsing without exceptions: invalid or empty output gives a discarded value instead of
    // throwing.
    const auto report = nlohmann::json::parse(output.Out, nullptr, false);
    if (output.Failed || report.is_discarded() || !report.is_object()) {
        // The report's error names no folder; the messages name the file with its path.
        a.Failed = true;
        // The error text comes from the report's "error" field when there is one, else from the
        // standard error text, else "no report". Trailing newlines are cut so the message prints
        // on one line.
        if (report.is_object() && report.contains("error"))
            a.Error = report.value("error", "");
        else
            a.Error = output.Err.empty() ? "no report" : output.Err;
        while (!a.Error.empty() && a.Error.back() == '\n')
            a.Error.pop_back();
        return a;
    }
    const auto analysis = report.find("analysis");
    // A missing or non-object "analysis" is not a failure: the analysis comes back with Failed
    // false and no results.
    if (analysis == report.end() || !analysis->is_object())
        return a;  // nothing was enabled: no results
    a.Offset = analysis->value("offset", 0.0);
    for (const auto& r : analysis->value("results", nlohmann::json::array())) {
        ElementOutcome o{r.value("symbol", ""), r.value("status", ""), r.value("confidence", 0.0),
                         r.value("share", 0.0), r.value("found", 0),   r.value("expected", 0),
                         r.value("note", "")};
        // Without an evidence object the defaults stay: chance 1 and Tested 0, which is how a
        // result with no verified verdict is told apart.
        if (const auto e = r.find("evidence"); e != r.end() && e->is_object()) {
            o.Chance = e->value("chance", 1.0);
            o.AdjustedChance = e->value("adjusted_chance", 1.0);
            o.CountedShare = e->value("counted_share", 0.0);
            o.StrongOrder = e->value("strong_order", 0.0);
            o.Tested = e->value("tested", 0);
        }
        a.Results.push_back(o);
    }
    return a;
}

std::vector<std::vector<FileAnalysis>> AnalyseFiles(const std::vector<std::string>& files, const AnalysisPlan& plan)
{
    const auto& combinations = Combinations();
    std::vector<RunSettings> runs;
    for (const Combination& c : combinations)
        runs.push_back(MakeRun(c, plan));
    // Every slot is sized up front so each task writes only its own [c][f] entry; with no files
    // each combination keeps an empty row.
    std::vector<std::vector<FileAnalysis>> results(combinations.size(), std::vector<FileAnalysis>(files.size()));
    if (files.empty())
        return results;

    // The tasks go combination after combination, so a thread keeps one session at a time (a
    // session holds the element data on the spectrum's grid: some hundred MB for a long spectrum).
    const size_t tasks = combinations.size() * files.size();
    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            std::unique_ptr<CliWorker> worker;
            // combinations.size() is no valid index, so the first task always builds a worker.
            size_t current = combinations.size();
            for (size_t k = next++; k < tasks; k = next++) {
                // Tasks map combination-major: with 3 files, k = 4 gives combination 1, file 1.
                const size_t c = k / files.size();
                const size_t f = k % files.size();
                if (c != current) {
                    // Resetting first frees the old session before the next one is built, so the
                    // thread never holds two.
                    worker.reset();
                    worker = std::make_unique<CliWorker>(runs[c]);  // `runs` outlives it
                    current = c;
                }
                results[c][f] = ReadReport(worker->Analyse(files[f]));
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            // Pushing the counter to the end makes every thread's next fetch end its loop; tasks
            // already under way still finish.
            next = tasks;
        }
    };
    // At least one thread and no more than there are tasks: with 1 file there are 4 tasks, so
    // Threads 8 gives 4 and Threads 0 gives 1.
    const size_t threads = std::clamp<size_t>(static_cast<size_t>(std::max(plan.Threads, 1)), 1, tasks);
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread works too, so only threads − 1 extra threads are started.
    work();
    for (std::thread& t : pool)
        t.join();
    // Rethrown only after every thread has joined, so no thread outlives the results or runs it
    // reads.
    if (failure)
        std::rethrow_exception(failure);
    return results;
}

}  // namespace orvessa::idbench
