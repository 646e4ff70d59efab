// Reading a blue/red spectrometer pair of 4000 points each. The raw read of the same bytes is
// the floor: decoding, splitting and number conversion should add little to it.
#include "base/number_format.h"
#include "base/text_file.h"
#include "readers/spectrometer_text_reader.h"
#include "spectrum/spectrum.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace orvessa {

namespace {

constexpr int kPoints = 4000;

// Two spectrometer files as the instruments write them: a short header, then "nm,counts" lines.
class PairFiles {
public:
    // The folder name carries the process id, which keeps simultaneous runs from writing into each
    // other's files.
    PairFiles()
    {
        dir_ = std::filesystem::temp_directory_path() / ("orvessa-bench-readers-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Blue runs from 199.8312 to 199.8312 + 3999 · 0.0511 ≈ 404.18 nm and red from 398.22 to
        // about 639.36 nm, so the pair overlaps by about 6 nm.
        Write(blue(), 199.8312, 0.0511);
        Write(red(), 398.2207, 0.0603);
    }
    ~PairFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string blue() const { return (dir_ / "run_spectrometer_1.txt").string(); }
    std::string red() const { return (dir_ / "run_spectrometer_2.txt").string(); }

private:
    static void Write(const std::string& file, double start, double step)
    {
        // The generator is reseeded on every call, so both files hold the same sequence of counts
        // between 900 and 65000.
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> counts(900, 65000);
        std::ofstream out(file, std::ios::binary);
        out << "Spectrometer serial 1107112U1\r\nIntegration time (ms),10\r\n";
        char line[64];
        for (int i = 0; i < kPoints; ++i) {
            // Each line ends in CRLF, as the header lines do.
            std::snprintf(line, sizeof line, "%.4f,%.1f\r\n", start + i * step, counts(rng));
            out << line;
        }
    }

    std::filesystem::path dir_;
};

const PairFiles& Files()
{
    // As a function-local static, the files are written on the first call and removed when the
    // program exits.
    static const PairFiles files;
    return files;
}

// The floor: the bytes of the file in one read, nothing else.
std::string ReadBytes(const std::string& file)
{
    // The buffer is sized from the file size and cut to what fread returns, and it stays all zero
    // bytes if the file does not open.
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return bytes;
}

void BM_RawReadPair(benchmark::State& state)
{
    const PairFiles& f = Files();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadBytes(f.blue()));
        benchmark::DoNotOptimize(ReadBytes(f.red()));
    }
}
BENCHMARK(BM_RawReadPair);

void BM_ReadTextLinesPair(benchmark::State& state)
{
    const PairFiles& f = Files();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadTextLines(f.blue()));
        benchmark::DoNotOptimize(ReadTextLines(f.red()));
    }
}
BENCHMARK(BM_ReadTextLinesPair);

void BM_LoadPair(benchmark::State& state)
{
    const PairFiles& f = Files();
    // The format is set to the '.' and ',' that Write puts into each line, before any parsing is
    // timed.
    UserNumberFormat() = NumberFormat{'.', ','};
    for (auto _ : state) {
        Acquisition blue, red;
        SpectrometerTextReader().Read(SpectrumSource(f.blue()), blue, {});
        SpectrometerTextReader().Read(SpectrumSource(f.red()), red, {});
        benchmark::DoNotOptimize(blue.Intensity.data());
        benchmark::DoNotOptimize(red.Intensity.data());
    }
    // Items count every point of both files: 2 · 4000 per iteration.
    state.SetItemsProcessed(state.iterations() * 2 * kPoints);
}
BENCHMARK(BM_LoadPair);

}  // namespace

}  // namespace orvessa
