/*
 * Runs a map analysis over the rows from FirstRow to EndRow that the store does not have yet.
 * Worker threads, the calling thread among them, take row indices from a shared atomic counter.
 * Each reads its row under readLock, analyses every usable column with its own PixelAnalyser, and
 * writes the row and updates the summary under storeLock. The first exception stops all threads
 * from taking further rows and is rethrown once every thread has joined. MemoryMapStore keeps the
 * rows in vectors instead of a file.
 */
#include "mapping/map_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace orvessa {

MapRunSummary RunMap(MapSource& source, const MapPlan& plan, MapResultStore& store, const MapRunOptions& options)
{
    const auto started = std::chrono::steady_clock::now();
    const MapLayout& layout = source.Layout();
    // A FirstRow of -3 becomes 0; on a 400-row map an EndRow of 500 becomes 400, and an EndRow
    // below first becomes first, which leaves no rows.
    const int first = std::clamp(options.FirstRow, 0, layout.Rows);
    const int end = options.EndRow < 0 ? layout.Rows : std::clamp(options.EndRow, first, layout.Rows);
    const size_t quantities = plan.Quantities().size();

    MapRunSummary summary;
    std::vector<int> rows;
    // Rows the store already has are counted as skipped, and finished starts from them, so
    // Progress reports them as done.
    for (int r = first; r < end; ++r) {
        if (store.RowDone(r))
            ++summary.RowsSkipped;
        else
            rows.push_back(r);
    }
    std::atomic<size_t> next{0};
    std::mutex readLock;   // the source is read by one thread at a time
    std::mutex storeLock;  // and the store written by one
    std::exception_ptr failure;
    int finished = summary.RowsSkipped;
    // At least one thread and no more threads than rows to do; with nothing left to do, one.
    const int jobs = std::clamp(options.Jobs, 1, std::max(1, static_cast<int>(rows.size())));
    std::vector<std::unique_ptr<PixelAnalyser>> own;
    // A caller's vector is grown to jobs slots but never shrunk; without one, the analysers live
    // only for this run.
    std::vector<std::unique_ptr<PixelAnalyser>>& analysers = options.Analysers ? *options.Analysers : own;
    if (analysers.size() < static_cast<size_t>(jobs))
        analysers.resize(static_cast<size_t>(jobs));
    const auto work = [&](size_t thread) {
        // Each thread makes its own analyser when there is none: in parallel, in its own slot.
        if (!analysers[thread])
            analysers[thread] = plan.NewAnalyser();
        PixelAnalyser* analyser = analysers[thread].get();
        MapRow row;
        MapRowResult result;
        std::vector<double> values(quantities);
        for (;;) {
            if (options.Stop.stop_requested())
                return;
            // fetch_add gives each index of rows to exactly one thread.
            const size_t k = next.fetch_add(1);
            if (k >= rows.size())
                return;
            try {
                {
                    const std::lock_guard<std::mutex> hold(readLock);
                    source.ReadRow(rows[k], row);
                }
                result.Row = rows[k];
                result.Columns = layout.Columns;
                // Every value starts as NaN, so columns that are unusable or rejected by the
                // analyser stay NaN. The reader's damage texts are kept, and the analyser's
                // reasons are added to them.
                result.Values.assign(quantities * static_cast<size_t>(layout.Columns), std::nanf(""));
                result.Damage = row.Damage;
                for (int c = 0; c < layout.Columns; ++c) {
                    if (!row.Usable(c))
                        continue;
                    const std::string why = analyser->Analyse(row.Spectrum(c), values.data());
                    if (!why.empty()) {
                        result.Damage[static_cast<size_t>(c)] = why;
                        continue;
                    }
                    for (size_t q = 0; q < quantities; ++q)
                        result.Of(q)[c] = static_cast<float>(values[q]);
                }
                // The summary, finished and Progress calls are touched only under storeLock.
                const std::lock_guard<std::mutex> hold(storeLock);
                store.WriteRow(result);
                ++summary.RowsAnalysed;
                summary.Spectra += layout.Columns;
                summary.Damaged += std::count_if(result.Damage.begin(), result.Damage.end(),
                                                 [](const std::string& d) { return !d.empty(); });
                ++finished;
                if (options.Progress)
                    options.Progress(finished, end - first);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(storeLock);
                if (!failure)
                    failure = std::current_exception();
                next = rows.size();
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work, static_cast<size_t>(j));
    work(0);
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    // This is true only when the stop token ended the run early, since a failure has already been
    // rethrown.
    summary.Stopped = summary.RowsAnalysed + summary.RowsSkipped < end - first;
    summary.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return summary;
}

// Every value starts as NaN and every row as not done, matching a result file that has just been
// created.
MemoryMapStore::MemoryMapStore(int columns, int rows, size_t quantities)
    : columns_(columns),
      values_(quantities, std::vector<float>(static_cast<size_t>(columns) * static_cast<size_t>(rows), std::nanf(""))),
      damage_(static_cast<size_t>(columns) * static_cast<size_t>(rows)),
      done_(static_cast<size_t>(rows), 0)
{
}

// Each quantity's block of columns_ values is copied to the row's place in that quantity's grid;
// this uses the store's own column count, not row.Columns.
void MemoryMapStore::WriteRow(const MapRowResult& row)
{
    const size_t at = static_cast<size_t>(row.Row) * static_cast<size_t>(columns_);
    for (size_t q = 0; q < values_.size(); ++q)
        std::copy_n(row.Values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<size_t>(columns_)), columns_,
                    values_[q].begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(row.Damage.begin(), row.Damage.end(), damage_.begin() + static_cast<std::ptrdiff_t>(at));
    done_[static_cast<size_t>(row.Row)] = 1;
}

}  // namespace orvessa
