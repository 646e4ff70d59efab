// A long kinetic series through what `orvessa-cli --json` does with a multi-frame file: read, every
// frame analysed on its own, the frame statistics and the JSON line. The series is the real
// 100-frame file itself, and a 1000-frame file made at run time in a temporary folder from its
// frames repeated ten times, with its calibration and detector.
#include "cli/worker.h"
#include "readers/andor_sif_reader.h"
#include "readers/sif/sif_file.h"
#include "sif_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace orvessa {

namespace {

namespace fs = std::filesystem;

const std::string kReal = std::string(ORVESSA_SHARED_DIR) + "/testdata/sif/oestoolbox_Andor_kinetic.sif";

std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The real file's frames, repeated, in a SIF file of `frames` frames; empty when the real file is
// missing or not one spectrum per frame.
std::string RepeatedSeries(int frames)
{
    sif::SifFile real;
    if (!fs::exists(kReal) || !sif::ParseSif(ReadBytes(kReal), false, real) || !real.Sections[0])
        return {};
    const sif::Section& signal = *real.Sections[0];
    if (signal.SubImages.size() != 1 || signal.SubImages[0].Height != 1 || signal.CompleteFrames == 0)
        return {};
    const sif::SubImage& area = signal.SubImages[0];

    synth::SifLayout layout;
    layout.Model = signal.Model;
    layout.OriginalName = signal.OriginalName;
    // Every digit of the coefficients, so that the wavelengths come out the same.
    std::ostringstream polynomial;
    polynomial.precision(17);
    for (size_t i = 0; i < signal.XPolynomial.size(); ++i)
        polynomial << (i ? " " : "") << signal.XPolynomial[i];
    layout.XPolynomial = polynomial.str();
    layout.SubImages = {{static_cast<int>(area.Left), static_cast<int>(area.Top), static_cast<int>(area.Right),
                         static_cast<int>(area.Bottom), static_cast<int>(area.VBin), static_cast<int>(area.HBin)}};
    layout.Frames = frames;
    const std::string& bytes = real.Bytes;
    const size_t offset = signal.DataOffset;
    const size_t size = signal.FrameSize;
    const size_t stored = signal.CompleteFrames;
    layout.Pixel = [&](int frame, int pixel) {
        float v = 0;
        const size_t at = offset + 4 * ((static_cast<size_t>(frame) % stored) * size + static_cast<size_t>(pixel));
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    return synth::BuildSif(layout);
}

// A temporary folder for the series, removed at the end.
struct SeriesFolder {
    SeriesFolder() : Path(fs::temp_directory_path() / ("orvessa-bench-frames-" + std::to_string(::getpid())))
    {
        fs::create_directories(Path);
    }
    ~SeriesFolder()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

void AnalyseAsCli(benchmark::State& state, const std::string& file)
{
    RunSettings run;
    run.Session.LineFileFolder = std::string(ORVESSA_BIN_DIR) + "/elements/";
    run.Json = true;
    CliWorker worker(run);  // the start-up of the element database is not timed
    size_t out = 0;
    for (auto _ : state) {
        const FileOutput output = worker.Analyse(file);
        if (output.Failed || output.Out.find("\"frames\":{") == std::string::npos) {
            state.SkipWithError(("the series was not analysed: " + output.Err).c_str());
            return;
        }
        out = output.Out.size();
    }
    state.counters["json_bytes"] = static_cast<double>(out);
}

void BM_RealHundredFrames(benchmark::State& state)
{
    if (!fs::exists(kReal)) {
        state.SkipWithError("the shared test data are missing");
        return;
    }
    AnalyseAsCli(state, kReal);
    state.counters["frames"] = 100;
}
BENCHMARK(BM_RealHundredFrames)->Unit(benchmark::kMillisecond);

void BM_ThousandFrames(benchmark::State& state)
{
    const std::string series = RepeatedSeries(1000);
    if (series.empty()) {
        state.SkipWithError("the real kinetic series is missing or not readable");
        return;
    }
    SeriesFolder folder;
    const std::string file = (folder.Path / "kinetic_1000.sif").string();
    std::ofstream(file, std::ios::binary).write(series.data(), static_cast<std::streamsize>(series.size()));
    // The same wavelengths as the real file, and its frames again after the first hundred.
    Acquisition real, made;
    AndorSifReader().Read(SpectrumSource(kReal), real, {});
    AndorSifReader().Read(SpectrumSource(file), made, {});
    if (made.Frames.Count() != 1001 || made.Wavelengths != real.Wavelengths || made.Frames[101] != real.Frames[1]) {
        state.SkipWithError("the made series differs from the real file");
        return;
    }
    AnalyseAsCli(state, file);
    state.counters["frames"] = 1000;
}
BENCHMARK(BM_ThousandFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace orvessa
