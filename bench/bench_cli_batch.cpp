// orvessa-cli's batch run on many files: 24 example files (the two pairs and the CSV table, each
// eight times), every element with lines enabled, on 1, 2 and 4 workers. The wall time includes
// each worker's start-up of the element database.
#include "cli/batch.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace orvessa {

namespace {

std::vector<std::string> Files()
{
    const std::string dir = ORVESSA_EXAMPLES_DIR;
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i)
        for (const char* name : {"/steel_spectrometer_1.txt", "/blackmass_spectrometer_1.txt", "/brass.csv"})
            files.push_back(dir + name);
    return files;
}

void BM_Batch(benchmark::State& state)
{
    const std::vector<std::string> files = Files();
    if (!std::filesystem::exists(files[0])) {
        state.SkipWithError("the example spectra are missing: build the target `examples` first");
        return;
    }
    RunSettings run;
    run.Session.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
    run.Json = true;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (!RunBatch(files, run, static_cast<int>(state.range(0)), out, err, false))
            state.SkipWithError("a file failed");
    }
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(files.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Batch)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

}  // namespace orvessa
