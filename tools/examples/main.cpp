// orvessa-examples: draws the example spectra from the line database. Honest synthetic data: the
// lines of a known set of elements with their catalogued relative intensities, a Gaussian
// instrument profile, a smooth continuum, the spectrometers' sensitivity, shot and read noise, all
// from a fixed seed, so every build writes the same files. Three more pairs (plasma/) are drawn from
// the plasma model, for the quantification: the emission of a known plasma and composition.
//   orvessa-examples --line-db <folder of the line files> --out <folder>
#include "map_drawing.h"
#include "plasma_spectrum.h"
#include "sample_lines.h"
#include "sif_writer.h"

#include "elements/element.h"
#include "elements/element_table.h"
#include "plasma/atomic_file.h"
#include "readers/hdf5_map.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orvessa;
using namespace orvessa::synth;

namespace {

const Instrument& kBlue = kExampleBlue;
const Instrument& kRed = kExampleRed;
const Instrument& kBroad = kExampleBroad;  // for the CSV table
const Continuum& kContinuum = kExampleContinuum;
constexpr double kPeak = 40000;  // counts of the strongest line before the response

struct Sample {
    const char* Name;
    const char* Title;
    std::vector<Component> Components;
};

const Sample kSteel{"steel",
                    "steel-like sample (stainless type)",
                    {{"Fe", 1.00, 0.5},
                     {"Cr", 0.60, 0.5},
                     {"Ni", 0.35, 0.5},
                     {"Mn", 0.40, 0.5},
                     {"Si", 0.30, 0.5},
                     {"Cu", 0.15, 0.5},
                     {"Mo", 0.10, 0.5}}};
const Sample kBlackMass{"blackmass",
                        "battery black mass (NMC cathode, graphite anode, foils)",
                        {{"C", 0.50, 1.0},
                         {"Li", 0.80, 0.5},
                         {"Ni", 0.50, 0.5},
                         {"Co", 0.50, 0.5},
                         {"Mn", 0.50, 0.5},
                         {"Al", 0.40, 0.5},
                         {"Cu", 0.30, 0.5}}};
const Sample kBrass{"brass", "brass with a little lead", {{"Cu", 1.00, 0.5}, {"Zn", 0.80, 0.5}, {"Pb", 0.15, 0.5}}};

std::unique_ptr<std::FILE, int (*)(std::FILE*)> Create(const fs::path& file)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "w"), &std::fclose);
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
    return f;
}

std::string Composition(const Sample& s)
{
    std::string text;
    for (const Component& c : s.Components)
        text += (text.empty() ? "" : " ") + c.Symbol;
    return text;
}

// A spectrometer text file: header lines (not data: they hold letters), then "wavelength,counts".
void WriteSpectrometerFile(const fs::path& file, const Sample& s, const char* which, const Instrument& instrument,
                           ElementTable& elements, const std::string& lineFolder, uint64_t seed)
{
    const std::vector<double> wl = PixelWavelengths(instrument);
    Noise noise(seed);
    const std::vector<double> counts = DrawSpectrum(
        instrument, wl, SampleLines(elements, lineFolder, s.Components, wl.front() - 1, wl.back() + 1, kPeak),
        kContinuum, 1.0, noise);
    auto f = Create(file);
    std::fprintf(f.get(), "Synthetic LIBS spectrum drawn by orvessa-examples: %s\n", s.Title);
    std::fprintf(f.get(), "Elements drawn: %s\n", Composition(s).c_str());
    std::fprintf(f.get(), "Spectrometer: %s\n", which);
    std::fprintf(f.get(), "Wavelength [nm],Intensity [counts]\n");
    for (size_t i = 0; i < wl.size(); ++i)
        std::fprintf(f.get(), "%.4f,%.1f\n", wl[i] + instrument.WavelengthError, counts[i]);
}

// A CSV table of several shots on one wavelength axis; the plasma varies from shot to shot.
void WriteCsvFile(const fs::path& file, const Sample& s, const Instrument& instrument, ElementTable& elements,
                  const std::string& lineFolder, uint64_t seed)
{
    const std::vector<double> wl = PixelWavelengths(instrument);
    const std::vector<EmissionLine> lines =
        SampleLines(elements, lineFolder, s.Components, wl.front() - 1, wl.back() + 1, kPeak);
    const double scale[] = {1.00, 0.88, 1.09};
    Noise noise(seed);
    std::vector<std::vector<double>> shots;
    for (double k : scale)
        shots.push_back(DrawSpectrum(instrument, wl, lines, kContinuum, k, noise));
    auto f = Create(file);
    std::fprintf(f.get(), "Wavelength (nm),Shot 1,Shot 2,Shot 3\n");
    for (size_t i = 0; i < wl.size(); ++i)
        std::fprintf(f.get(), "%.4f,%.1f,%.1f,%.1f\n", wl[i], shots[0][i], shots[1][i], shots[2][i]);
}

// An unmixing set on the broad-band spectrometer: a dark, a medium (water: H and O lines on the
// continuum), a standard of the medium with copper and one with zinc, and a sample of three shots
// holding the medium with copper and zinc at known weights that vary a little from shot to shot.
void WriteUnmixingSet(const fs::path& dir, ElementTable& elements, const std::string& lineFolder, uint64_t seed)
{
    const std::vector<double> wl = PixelWavelengths(kBroad);
    auto lines = [&](const char* symbol, double peak) {
        return SampleLines(elements, lineFolder, {{symbol, 1.0, 0.5}}, wl.front() - 1, wl.back() + 1, peak);
    };
    std::vector<EmissionLine> water = lines("H", 6000);
    const std::vector<EmissionLine> oxygen = lines("O", 3000);
    water.insert(water.end(), oxygen.begin(), oxygen.end());
    const std::vector<EmissionLine> copper = lines("Cu", 20000);
    const std::vector<EmissionLine> zinc = lines("Zn", 16000);
    auto mix = [&](double cu, double zn) {
        std::vector<EmissionLine> all = water;
        for (const EmissionLine& l : copper)
            all.push_back({l.WL, l.Height * cu});
        for (const EmissionLine& l : zinc)
            all.push_back({l.WL, l.Height * zn});
        return all;
    };
    Noise noise(seed);
    const Continuum none{0, 400, 150, 0};
    auto write = [&](const char* name, const std::vector<std::vector<double>>& shots) {
        auto f = Create(dir / name);
        std::fprintf(f.get(), "Wavelength (nm)");
        for (size_t k = 0; k < shots.size(); ++k)
            std::fprintf(f.get(), shots.size() > 1 ? ",Shot %zu" : ",Counts", k + 1);
        std::fprintf(f.get(), "\n");
        for (size_t i = 0; i < wl.size(); ++i) {
            std::fprintf(f.get(), "%.4f", wl[i]);
            for (const std::vector<double>& shot : shots)
                std::fprintf(f.get(), ",%.2f", shot[i]);
            std::fprintf(f.get(), "\n");
        }
    };
    write("dark.csv", {DrawSpectrum(kBroad, wl, {}, none, 1.0, noise)});
    write("medium.csv", {DrawSpectrum(kBroad, wl, water, kContinuum, 1.0, noise)});
    write("Cu-standard.csv", {DrawSpectrum(kBroad, wl, mix(1, 0), kContinuum, 1.0, noise)});
    write("Zn-standard.csv", {DrawSpectrum(kBroad, wl, mix(0, 1), kContinuum, 1.0, noise)});
    const double cu[] = {0.30, 0.27, 0.33};
    const double zn[] = {0.50, 0.55, 0.45};
    std::vector<std::vector<double>> shots;
    for (int k = 0; k < 3; ++k)
        shots.push_back(DrawSpectrum(kBroad, wl, mix(cu[k], zn[k]), kContinuum, 1.0, noise));
    write("sample.csv", shots);
}

// Samples drawn from the plasma model instead: known temperature, electron density and mass
// fractions (the basalt's cations as its oxides give them; its oxygen and the air's lines are not
// drawn).
struct PlasmaSample {
    const char* Stem;
    const char* Title;
    std::vector<ElementAmount> MassFractions;
    PlasmaConditions Plasma;
};
const PlasmaSample kPlasmaSamples[] = {
    {"steel",
     "stainless steel plasma, 9000 K, 5e16 cm-3",
     {{"Fe", 0.700}, {"Cr", 0.180}, {"Ni", 0.090}, {"Mn", 0.015}, {"Si", 0.008}, {"Mo", 0.007}},
     {9000, 5e16}},
    {"basalt",
     "basalt plasma, 8500 K, 1e17 cm-3",
     {{"Si", 0.235},
      {"Al", 0.082},
      {"Fe", 0.086},
      {"Ca", 0.076},
      {"Mg", 0.046},
      {"Na", 0.022},
      {"Ti", 0.011},
      {"K", 0.008}},
     {8500, 1e17}},
    {"brass", "brass plasma, 8000 K, 1e17 cm-3", {{"Cu", 0.63}, {"Zn", 0.35}, {"Pb", 0.02}}, {8000, 1e17}},
};

void WritePlasmaSamples(const fs::path& dir, const AtomicData& atoms, uint64_t seed)
{
    for (const PlasmaSample& s : kPlasmaSamples)
        WritePlasmaPair(atoms, s.MassFractions, s.Plasma, dir, s.Stem, s.Title, seed++);
    WritePairResponse(dir / "spectrometer_response.txt");
}

// An imaging run as an HDF5 map of uint16 counts, with the positions in µm.
void WriteHdf5Map(const fs::path& file, const MapSample& sample, ElementTable& elements, const std::string& lineFolder,
                  uint64_t seed)
{
    const MapDrawer drawer(elements, lineFolder, sample, kBlue, seed);
    MapLayout layout;
    layout.Columns = sample.Columns;
    layout.Rows = sample.Rows;
    layout.Wavelengths = drawer.Wavelengths();
    for (int c = 0; c < sample.Columns; ++c)
        layout.XMicrons.push_back(c * sample.StepMicrons);
    for (int r = 0; r < sample.Rows; ++r)
        layout.YMicrons.push_back(r * sample.StepMicrons);
    Hdf5MapWriter writer(file.string(), layout, MapSampleType::UInt16);
    writer.SetAttribute("title", "Synthetic LIBS map drawn by orvessa-examples: " + sample.Title);
    for (int r = 0; r < sample.Rows; ++r)
        writer.WriteRow(r, drawer.Row(r));
}

// The same kind of run as a folder of spectrometer text files named by their grid position.
void WriteFolderMap(const fs::path& dir, const MapSample& sample, ElementTable& elements, const std::string& lineFolder,
                    uint64_t seed)
{
    fs::create_directories(dir);
    const MapDrawer drawer(elements, lineFolder, sample, kBlue, seed);
    const std::vector<double>& wl = drawer.Wavelengths();
    for (int r = 0; r < sample.Rows; ++r) {
        const std::vector<float> row = drawer.Row(r);
        for (int c = 0; c < sample.Columns; ++c) {
            char name[64];
            std::snprintf(name, sizeof name, "point_x%03d_y%03d.txt", c, r);
            auto f = Create(dir / name);
            std::fprintf(f.get(), "Wavelength [nm],Intensity [counts]\n");
            const float* s = row.data() + static_cast<size_t>(c) * wl.size();
            for (size_t i = 0; i < wl.size(); ++i)
                std::fprintf(f.get(), "%.4f,%.1f\n", wl[i], s[i]);
        }
    }
}

// The same kind of run as the camera software saves it: one SIF series of a frame per point, the
// stage running every other row backwards, the raster told in the user text.
void WriteSifRaster(const fs::path& file, const MapSample& sample, ElementTable& elements,
                    const std::string& lineFolder, uint64_t seed)
{
    const MapDrawer drawer(elements, lineFolder, sample, kBlue, seed);
    const size_t n = drawer.Wavelengths().size();
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < sample.Rows; ++r)
        rows.push_back(drawer.Row(r));
    SifLayout layout;
    layout.OriginalName = sample.Name + ".sif";
    layout.UserText = "Synthetic LIBS map drawn by orvessa-examples: " + sample.Title + "\nRaster " +
                      std::to_string(sample.Columns) + " x " + std::to_string(sample.Rows) + ", step " +
                      std::to_string(static_cast<int>(sample.StepMicrons)) + " um, serpentine";
    // The instrument's wavelength of pixel p (from 0) as a polynomial of the detector column p + 1.
    const Instrument& i = kBlue;
    char polynomial[128];
    std::snprintf(polynomial, sizeof polynomial, "%.12g %.12g %.12g 0", i.Cal0 - i.Cal1 + i.Cal2, i.Cal1 - 2 * i.Cal2,
                  i.Cal2);
    layout.XPolynomial = polynomial;
    layout.SubImages = {{1, 128, static_cast<int>(n), 1, 128, 1}};
    layout.Frames = sample.Columns * sample.Rows;
    layout.Marker = "1";
    layout.Pixel = [&](int frame, int pixel) {
        const int row = frame / sample.Columns;
        const int k = frame % sample.Columns;
        const int column = row % 2 == 1 ? sample.Columns - 1 - k : k;
        return rows[static_cast<size_t>(row)][static_cast<size_t>(column) * n + static_cast<size_t>(pixel)];
    };
    auto f = Create(file);
    const std::string bytes = BuildSif(layout);
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string lineDb, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--line-db")
            lineDb = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
    }
    if (lineDb.empty() || out.empty()) {
        std::cerr << "Usage: orvessa-examples --line-db <folder of the line files> --out <folder>\n";
        return 2;
    }
    try {
        const std::string folder = lineDb.back() == '/' ? lineDb : lineDb + "/";
        ElementTable elements;
        fs::create_directories(out);
        const fs::path dir(out);
        WriteSpectrometerFile(dir / "steel_spectrometer_1.txt", kSteel, "1 (blue)", kBlue, elements, folder, 1101);
        WriteSpectrometerFile(dir / "steel_spectrometer_2.txt", kSteel, "2 (red)", kRed, elements, folder, 1102);
        WriteSpectrometerFile(dir / "blackmass_spectrometer_1.txt", kBlackMass, "1 (blue)", kBlue, elements, folder,
                              2101);
        WriteSpectrometerFile(dir / "blackmass_spectrometer_2.txt", kBlackMass, "2 (red)", kRed, elements, folder,
                              2102);
        WriteCsvFile(dir / "brass.csv", kBrass, kBroad, elements, folder, 3101);
        fs::create_directories(dir / "unmix");
        WriteUnmixingSet(dir / "unmix", elements, folder, 4101);
        fs::create_directories(dir / "maps");
        WriteHdf5Map(dir / "maps" / "steel-map.h5", SteelInclusionMap(100, 75), elements, folder, 6101);
        WriteHdf5Map(dir / "maps" / "zoned-grain-map.h5", ZonedGrainMap(80, 80), elements, folder, 6102);
        WriteFolderMap(dir / "maps" / "steel-points", SteelInclusionMap(12, 9), elements, folder, 6103);
        WriteSifRaster(dir / "maps" / "zoned-grain-raster.sif", ZonedGrainMap(40, 30), elements, folder, 6104);
        if (fs::exists(folder + kAtomicDataFile)) {
            fs::create_directories(dir / "plasma");
            WritePlasmaSamples(dir / "plasma", LoadAtomicData(folder + kAtomicDataFile), 5101);
        } else {
            std::cerr << "orvessa-examples: no atomic data in " << folder << ": the plasma examples are not drawn\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "orvessa-examples: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
