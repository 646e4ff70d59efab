// Reading a large settings file the way start-up does: the settings record, then the state keys of
// every element. The file is parsed once and kept while it does not change, so the cost is one
// parse plus a look-up per key, not a parse per key.
#include "config/ini_file.h"
#include "config/settings_io.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace orvessa {

namespace {

// About 3 MB: the usual sections, then many of a program's own (recent files, window states).
std::string LargeSettingsText()
{
    std::string text = "[Options]\nLineSigma=0.075\nSpectrumDim=8000\n[Main]\nDataDir=/data\n";
    for (int i = 0; i < 60000; ++i)
        text += "[Window" + std::to_string(i) + "]\nGeometry=01d9d0cb000300000000001e00000000000003\n";
    return text;
}

void BM_StartUpReadsOfALargeSettingsFile(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / ("orvessa-bench-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path, std::ios::binary) << LargeSettingsText();
    for (auto _ : state) {
        const IniFile ini(path.string());
        benchmark::DoNotOptimize(ReadSettings(ini));
        bool any = false;
        for (int e = 0; e < 103; ++e)
            for (const char* key : {"Selected", "Enabled", "Color", "Ion0", "Ion1", "Ion2"})
                any |= ini.ReadBool("Element" + std::to_string(e), key, false);
        benchmark::DoNotOptimize(any);
    }
    state.SetLabel(std::to_string(std::filesystem::file_size(path) / 1024) + " kB, 628 reads");
    std::filesystem::remove(path);
}
BENCHMARK(BM_StartUpReadsOfALargeSettingsFile)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace orvessa
