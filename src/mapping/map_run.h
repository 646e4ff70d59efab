#pragma once
// Runs a map analysis: rows are read one at a time and shared out to worker threads, each with an
// analyser of its own; every finished row goes to the store at once. Rows the store has already
// are skipped, so a stopped run goes on where it stopped. A damaged spectrum is a masked point with
// its reason, never the end of the run.
#include "mapping/map_result_file.h"
#include "mapping/pixel_analysis.h"
#include "readers/map_source.h"

#include <functional>
#include <stop_token>

namespace orvessa {

struct MapRunOptions {
    int Jobs = 1;
    int FirstRow = 0;
    int EndRow = -1;  // one past the last row; -1: the map's last
    std::stop_token Stop;
    // After every stored row: rows finished (skipped ones included) of the rows asked for.
    std::function<void(int done, int total)> Progress;
    // Analysers kept from one run of the plan to the next (one per thread, made when missing): a
    // caller that runs a map block by block does not start them again for every block. They must
    // come from the same plan. None: each run makes its own.
    std::vector<std::unique_ptr<PixelAnalyser>>* Analysers = nullptr;
};

struct MapRunSummary {
    int RowsAnalysed = 0;
    int RowsSkipped = 0;  // done by an earlier run
    long long Spectra = 0;
    long long Damaged = 0;
    bool Stopped = false;
    double Seconds = 0;
};

// Raises what the store raises when it cannot be written (the rows before are kept).
MapRunSummary RunMap(MapSource& source, const MapPlan& plan, MapResultStore& store, const MapRunOptions& options);

// Rows kept in memory, for the Python module and the tests: Values per quantity, row after row.
class MemoryMapStore : public MapResultStore {
public:
    MemoryMapStore(int columns, int rows, size_t quantities);
    bool RowDone(int row) const override { return done_[static_cast<size_t>(row)] != 0; }
    void WriteRow(const MapRowResult& row) override;

    const std::vector<float>& Values(size_t quantity) const { return values_[quantity]; }
    const std::vector<std::string>& Damage() const { return damage_; }  // per point, row after row
    const std::vector<uint8_t>& Done() const { return done_; }

private:
    int columns_;
    std::vector<std::vector<float>> values_;
    std::vector<std::string> damage_;
    std::vector<uint8_t> done_;
};

}  // namespace orvessa
