/*
 * Draws the benchmark spectra and writes them to disk. DrawCorpus seeds a generator for each
 * spectrum and calls DrawOne, which draws a composition, a wavelength offset and a peak height,
 * and builds one channel per spectrometer. It then adds each element's scaled lines with
 * AddElement, renders the channels with noise, and writes them as a spectrometer pair, a CSV table
 * or an Andor ASCII file. The drawn elements, offset and file path come back as the truth the
 * grading compares against.
 */
#include "corpus.h"

#include "composition.h"
#include "instrument.h"
#include "random_draws.h"
#include "sample_lines.h"
#include "spectrum_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvessa::idbench {

namespace {

using synth::Component;
using synth::EmissionLine;
using synth::Instrument;

// The instruments of the example spectra.
const Instrument& kBlue = synth::kExampleBlue;
const Instrument& kRed = synth::kExampleRed;
const Instrument& kBroad = synth::kExampleBroad;
const synth::Continuum& kContinuum = synth::kExampleContinuum;

constexpr double kLeastPeak = 20000;  // counts of the sample's strongest line before the response
constexpr double kMostPeak = 50000;
constexpr double kMostWavelengthError = 0.3;  // nm, either way
constexpr int kMostShots = 3;                 // of a CSV table

// One spectrometer of the spectrum and the lines drawn into it.
struct Channel {
    Instrument In;
    std::vector<double> Wavelengths;  // true ones
    std::vector<EmissionLine> Lines;
};

// A pair adds the drawn offset to each instrument's own WavelengthError, while the single broad
// instrument has its error replaced by it. Each channel starts with its pixel wavelengths and no
// lines.
std::vector<Channel> Channels(FileKind kind, double wavelengthError)
{
    std::vector<Instrument> instruments;
    if (kind == FileKind::SpectrometerPair) {
        instruments = {kBlue, kRed};
        instruments[0].WavelengthError += wavelengthError;
        instruments[1].WavelengthError += wavelengthError;
    } else {
        instruments = {kBroad};
        instruments[0].WavelengthError = wavelengthError;
    }
    std::vector<Channel> channels;
    for (const Instrument& in : instruments)
        channels.push_back({in, synth::PixelWavelengths(in), {}});
    return channels;
}

// The element's lines in the channel's range at the given strength; none when it has none there.
std::vector<EmissionLine> LinesIn(ElementTable& elements, const std::string& lineFolder, const Component& c,
                                  const Channel& channel, double peak)
{
    try {
        // The range reaches 1 nm past each end of the channel; a runtime_error from SampleLines is
        // taken as no lines in range.
        return synth::SampleLines(elements, lineFolder, {c}, channel.Wavelengths.front() - 1,
                                  channel.Wavelengths.back() + 1, peak);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// The most prominent line's drawn height over the noise of the continuum under it.
double BestSnr(const std::vector<EmissionLine>& lines, const Instrument& in)
{
    double best = 0;
    for (const EmissionLine& line : lines) {
        const double response = in.Response(line.WL);
        const double background = response * kContinuum.At(line.WL);
        const double noise = std::sqrt(in.Gain * background + in.ReadNoise * in.ReadNoise);
        best = std::max(best, response * line.Height / noise);
    }
    return best;
}

// Draws the component into the channels with its strength, or for a trace element (`snr` > 0)
// with the strength that puts its most prominent line `snr` times over the noise. Returns false,
// drawing nothing, when the element has no lines in range.
bool AddElement(ElementTable& elements, const std::string& lineFolder, Component c, double snr, double peak,
                std::vector<Channel>& channels, std::vector<DrawnElement>& drawn)
{
    // The lines are drawn once at unit strength, so one scale factor can then set either the
    // strength or the wanted S/N.
    const double strength = c.Strength;
    c.Strength = 1;
    std::vector<std::vector<EmissionLine>> unit;
    double unitSnr = 0;
    for (const Channel& channel : channels) {
        unit.push_back(LinesIn(elements, lineFolder, c, channel, peak));
        unitSnr = std::max(unitSnr, BestSnr(unit.back(), channel.In));
    }
    // The negated comparison makes zero and NaN both count as no lines in range.
    if (!(unitSnr > 0))
        return false;
    // For a trace, snr 5 with a unit S/N of 20 gives scale 0.25; otherwise the component's own
    // strength is the scale.
    const double scale = snr > 0 ? snr / unitSnr : strength;
    for (size_t i = 0; i < channels.size(); ++i)
        for (const EmissionLine& line : unit[i])
            channels[i].Lines.push_back({line.WL, line.Height * scale});
    // The recorded S/N is the unit S/N times the scale, so for a trace it equals the wanted snr.
    drawn.push_back({c.Symbol, scale, scale * unitSnr, snr > 0});
    return true;
}

fs::path FileName(const fs::path& folder, int id, const char* suffix)
{
    char name[32];
    // Id 7 with ".csv" gives s0007.csv.
    std::snprintf(name, sizeof name, "s%04d%s", id, suffix);
    return folder / name;
}

DrawnSpectrum DrawOne(ElementTable& elements, const std::string& lineFolder, const fs::path& folder, int id,
                      FileKind kind, synth::Noise& r)
{
    const Composition composition = DrawComposition(r);
    const double wavelengthError = Between(r, -kMostWavelengthError, kMostWavelengthError);
    std::vector<Channel> channels = Channels(kind, wavelengthError);
    const double peak = Between(r, kLeastPeak, kMostPeak);
    // File is set in the switch below. Elements fills only as AddElement succeeds, so an element
    // with no lines in range is left out of the truth.
    DrawnSpectrum s{id, kind, {}, {}, wavelengthError};
    for (const Component& c : composition.Main)
        AddElement(elements, lineFolder, c, 0, peak, channels, s.Elements);
    for (const TraceElement& t : composition.Traces)
        AddElement(elements, lineFolder, {t.Symbol, 0, t.IonRatio}, t.Snr, peak, channels, s.Elements);
    for (const Component& c : composition.Air)
        AddElement(elements, lineFolder, c, 0, peak, channels, s.Elements);

    // The rendering noise has its own generator seeded from r, so rendering does not consume draws
    // from r.
    synth::Noise noise(static_cast<uint64_t>(r.Uniform() * 1e9));
    const auto draw = [&](const Channel& ch, double scale) {
        return synth::DrawSpectrum(ch.In, ch.Wavelengths, ch.Lines, kContinuum, scale, noise);
    };
    const auto written = [](const Channel& ch) { return synth::WrittenWavelengths(ch.In, ch.Wavelengths); };
    switch (kind) {
    case FileKind::SpectrometerPair:
        s.File = FileName(folder, id, "_spectrometer_1.txt");
        // Both files of a pair are written, but File names only the first, the blue one.
        synth::WriteSpectrometerFile(s.File, "Synthetic LIBS spectrum, blue spectrometer", written(channels[0]),
                                     draw(channels[0], 1.0));
        synth::WriteSpectrometerFile(FileName(folder, id, "_spectrometer_2.txt"),
                                     "Synthetic LIBS spectrum, red spectrometer", written(channels[1]),
                                     draw(channels[1], 1.0));
        break;
    case FileKind::CsvTable: {
        s.File = FileName(folder, id, ".csv");
        std::vector<std::vector<double>> shots;
        // Each CSV shot is the same channel rendered at a scale from 0.85 to 1.15, with fresh
        // noise.
        const size_t count = 1 + Index(r, kMostShots);
        for (size_t k = 0; k < count; ++k)
            shots.push_back(draw(channels[0], Between(r, 0.85, 1.15)));
        synth::WriteCsvTable(s.File, written(channels[0]), shots);
        break;
    }
    case FileKind::AndorAscii:
        s.File = FileName(folder, id, ".asc");
        synth::WriteAndorAscii(s.File, written(channels[0]), draw(channels[0], 1.0));
        break;
    }
    return s;
}

}  // namespace

const char* FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::SpectrometerPair: return "pair";
    case FileKind::CsvTable: return "csv";
    case FileKind::AndorAscii: return "asc";
    }
    // Reached only for a value outside the enumeration.
    return "pair";
}

// Linear scan; the first element with the symbol wins.
const DrawnElement* DrawnSpectrum::Find(const std::string& symbol) const
{
    for (const DrawnElement& e : Elements)
        if (e.Symbol == symbol)
            return &e;
    return nullptr;
}

std::vector<DrawnSpectrum> DrawCorpus(ElementTable& elements, const std::string& lineFolder, const fs::path& folder,
                                      int count, uint64_t seed)
{
    fs::create_directories(folder);
    // Kinds cycle with the index: spectrum 1 is a pair, 2 a CSV table, 3 an Andor file, 4 a pair
    // again.
    constexpr FileKind kKinds[] = {FileKind::SpectrometerPair, FileKind::CsvTable, FileKind::AndorAscii};
    std::vector<DrawnSpectrum> spectra;
    for (int i = 0; i < count; ++i) {
        // A generator of its own for each spectrum: the first spectra stay the same whatever the count.
        synth::Noise r(seed * 1000003 + static_cast<uint64_t>(i));
        // Ids start at 1, so they match the file names' numbers.
        spectra.push_back(DrawOne(elements, lineFolder, folder, i + 1, kKinds[i % 3], r));
    }
    return spectra;
}

}  // namespace orvessa::idbench
