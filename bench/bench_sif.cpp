// Loading the 100-frame kinetic SIF series (400 KB) into a spectrum, against the time it takes
// only to read the file's bytes: the load should cost little more than the read.
#include "readers/andor_sif_reader.h"
#include "readers/sif/atsif.h"
#include "spectrum/spectrum.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace orvessa {

namespace {

const std::string kFile = std::string(ORVESSA_SHARED_DIR) + "/testdata/sif/oestoolbox_Andor_kinetic.sif";

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(kFile)));
}

// The floor: the file's bytes into memory, nothing else.
void BM_ReadFileBytes(benchmark::State& state)
{
    std::string bytes(std::filesystem::file_size(kFile), '\0');
    for (auto _ : state) {
        std::FILE* f = std::fopen(kFile.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadFileBytes);

// Reading and checking the file through the library, without copying frames out.
void BM_SifReadFromFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ATSIF_ReadFromFile(kFile.c_str()));
    SetBytes(state);
}
BENCHMARK(BM_SifReadFromFile);

// What opening the file in the program costs: properties, calibration, 100 frames, mean.
void BM_AndorLoadSIF(benchmark::State& state)
{
    for (auto _ : state) {
        Acquisition s;
        AndorSifReader().Read(SpectrumSource(kFile), s, {});
        if (s.Frames.Count() != 101)
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(s.Intensity.data());
    }
    SetBytes(state);
}
BENCHMARK(BM_AndorLoadSIF);

}  // namespace

}  // namespace orvessa
