/*
 * Builds the list of dump entries: fixed example analyses, two analyses per file of the test data
 * folders, and synthetic spectra that are drawn and written to disk. Each synthetic entry gets its
 * own Noise, seeded from its index, and takes its values from it in a fixed order: sample,
 * instrument, continuum, peak, shot and frame scales, a seed for a second Noise, then element list
 * and black-mass flag. Reordering any draw therefore changes every later value of that entry, but
 * no other entry. The index modulo ten picks the file format.
 */
#include "corpus.h"

#include "elements/element_table.h"
#include "instrument.h"
#include "sample_lines.h"
#include "sif_writer.h"
#include "spectrum_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace orvessa::golden {

namespace {

// The elements the synthetic samples are made of: common in LIBS work, with lines between 200 and
// 700 nm.
const std::vector<std::string> kPool = {"Fe", "Cr", "Ni", "Mn", "Si", "Cu", "Mo", "Al", "Mg", "Ca",
                                        "Na", "K",  "Ti", "V",  "Co", "Zn", "Pb", "Sn", "Li", "C",
                                        "Ba", "Sr", "W",  "Ag", "B",  "Zr", "H",  "O",  "N",  "Ar"};

// Maps r.Uniform() linearly onto the span from lo to hi.
double Between(synth::Noise& r, double lo, double hi)
{
    return lo + (hi - lo) * r.Uniform();
}

// Truncates the scaled draw and clamps it to n - 1, so a draw of exactly 1 still yields a valid
// index; with n = 6, a draw of 0.5 gives 3.
int Index(synth::Noise& r, size_t n)
{
    return std::min(static_cast<int>(r.Uniform() * static_cast<double>(n)), static_cast<int>(n) - 1);
}

// The element lists a synthetic entry is analysed with (besides every element): the pool itself
// and lists of the kinds of sample an analyst limits the search to, which may lack drawn elements.
const std::vector<std::string> kLists = {
    "Fe,Cr,Ni,Mn,Si,Cu,Mo,Al,Mg,Ca,Na,K,Ti,V,Co,Zn,Pb,Sn,Li,C,Ba,Sr,W,Ag,B,Zr,H,O,N,Ar",
    "Fe,Cr,Ni,Mn,Si,Cu,Mo,Al,Ti,V,Co,W,Nb,C",
    "Ca,Mg,Na,K,Si,Al,Fe,Ti,H,O,N,C,Sr,Ba,Li,Mn",
    "Li,Ni,Co,Mn,Fe,P,Al,Cu,C,F,Na,Mg,Si,Ca,Ti,Zn",
    "Cu,Zn,Pb,Sn,Ag,Au,Bi,Sb,Cd,In,Ni,Fe",
};

// Every element for one entry in twenty, else one of the lists.
std::optional<std::string> DrawList(synth::Noise& r)
{
    // No list is returned as nullopt, which Entry::Elements reads as every element with lines.
    if (r.Uniform() < 0.05)
        return std::nullopt;
    return kLists[static_cast<size_t>(Index(r, kLists.size()))];
}

// Draws without replacement: each pick is erased from the working copy, so no symbol repeats, and
// asking for more than there are returns all of them in drawn order.
std::vector<std::string> Pick(synth::Noise& r, size_t count, const std::vector<std::string>& from)
{
    std::vector<std::string> left = from;
    std::vector<std::string> picked;
    while (picked.size() < count && !left.empty()) {
        const int i = Index(r, left.size());
        picked.push_back(left[static_cast<size_t>(i)]);
        left.erase(left.begin() + i);
    }
    return picked;
}

// A sample of 1 to 6 elements of the pool; the first is the strongest.
std::vector<synth::Component> DrawSample(synth::Noise& r)
{
    std::vector<synth::Component> sample;
    // Index(r, 6) is 0 to 5, giving 1 to 6 distinct symbols; the first gets 1.0 as its second
    // value, the others a draw from 0.05 to 1.
    const auto symbols = Pick(r, static_cast<size_t>(1 + Index(r, 6)), kPool);
    for (size_t i = 0; i < symbols.size(); ++i)
        sample.push_back({symbols[i], i == 0 ? 1.0 : Between(r, 0.05, 1.0), Between(r, 0.2, 1.0)});
    return sample;
}

// The lines of the sample between lo and hi; elements without lines there are left out.
std::vector<synth::EmissionLine> Lines(ElementTable& elements, const std::string& lineFolder,
                                       const std::vector<synth::Component>& sample, double lo, double hi, double peak)
{
    std::vector<synth::EmissionLine> lines;
    for (const synth::Component& c : sample) {
        // Each element is asked for on its own, so one whose SampleLines throws drops only itself,
        // not the whole sample.
        try {
            const auto some = synth::SampleLines(elements, lineFolder, {c}, lo, hi, peak);
            lines.insert(lines.end(), some.begin(), some.end());
        } catch (const std::runtime_error&) {
        }
    }
    return lines;
}

synth::Instrument SingleInstrument(synth::Noise& r)
{
    synth::Instrument in{};
    // The detector has 1500 to 3999 pixels with a linear calibration, so Cal1 is nm per pixel. The
    // start lies between 200 and 450 nm, and the span runs from 120 nm to the lesser of 370 nm and
    // what remains below 700 nm; a start of 450 caps the span at 250, keeping the range below 700
    // nm. The response is centred on the range.
    in.Pixels = 1500 + Index(r, 2500);
    const double lo = Between(r, 200, 450);
    const double span = Between(r, 120, std::min(370.0, 700 - lo));
    in.Cal0 = lo;
    in.Cal1 = span / in.Pixels;
    in.Cal2 = 0;
    in.WavelengthError = Between(r, -0.25, 0.25);
    in.Sigma = Between(r, 0.03, 0.08);
    in.ResponseCentre = lo + span / 2;
    in.ResponseWidth = span * Between(r, 0.4, 1.0);
    in.ResponseFloor = Between(r, 0.2, 0.4);
    in.Dark = Between(r, 300, 900);
    in.ReadNoise = Between(r, 3, 10);
    in.Gain = Between(r, 1, 2);
    return in;
}

synth::Continuum DrawContinuum(synth::Noise& r, const synth::Instrument& in)
{
    // Its second value is drawn between the first and last pixel wavelengths.
    const double lo = in.WaveLength(0);
    const double hi = in.WaveLength(in.Pixels - 1);
    return {Between(r, 500, 3000), Between(r, lo, hi), Between(r, 80, 200), Between(r, 100, 500)};
}

Entry SingleFile(ElementTable& elements, const std::string& lineFolder, synth::Noise& r, const fs::path& folder,
                 const std::string& name, int kind)
{
    const auto sample = DrawSample(r);
    synth::Instrument in = SingleInstrument(r);
    const synth::Continuum continuum = DrawContinuum(r, in);
    const double peak = Between(r, 5000, 50000);
    // Kind 9 draws 2 or 3 shots for one CSV table; kind 8 draws one shot plus 3 to 6 frames for a
    // SIF file. Scale holds one factor per spectrum drawn.
    const int shots = kind == 9 ? 2 + Index(r, 2) : 1;
    std::vector<double> scale;
    for (int s = 0; s < shots; ++s)
        scale.push_back(Between(r, 0.85, 1.15));
    const bool sif = kind == 8;
    const int frames = sif ? 3 + Index(r, 4) : 0;
    for (int s = 0; s < frames; ++s)
        scale.push_back(Between(r, 0.7, 1.3));
    // This must come before PixelWavelengths so that wl matches. The SIF detector gets 1024
    // pixels, and Cal1 is stretched so they reach the drawn instrument's wavelength at pixel 1499.
    if (sif) {
        in.Pixels = 1024;
        in.Cal1 = (in.WaveLength(1499) - in.Cal0) / 1024;
    }
    const std::vector<double> wl = synth::PixelWavelengths(in);
    // The range is widened by 1 nm beyond each end of the pixel wavelengths.
    const auto lines = Lines(elements, lineFolder, sample, wl.front() - 1, wl.back() + 1, peak);
    // The spectrum noise has its own generator, seeded once from r, so however many values
    // DrawSpectrum takes, r's later draws (element list, black-mass flag) stay the same.
    synth::Noise noise(static_cast<uint64_t>(r.Uniform() * 1e9));
    std::vector<std::vector<double>> drawn;
    for (double k : scale)
        drawn.push_back(synth::DrawSpectrum(in, wl, lines, continuum, k, noise));

    Entry e;
    e.Name = "synthetic/" + name;
    for (const synth::Component& c : sample)
        e.Drawn.push_back(c.Symbol);
    e.WavelengthError = in.WavelengthError;
    // Kind 7 writes an Andor ASCII export of the first shot, and kind 8 a SIF file. The remaining
    // kinds reaching here, 0 to 4 and 9, write a CSV table with every shot.
    if (kind == 7) {
        e.File = folder / (name + ".asc");
        synth::WriteAndorAscii(e.File, synth::WrittenWavelengths(in, wl), drawn[0]);
    } else if (sif) {
        e.File = folder / (name + ".sif");
        synth::SifLayout layout;
        char polynomial[96];
        // The file's calibration is evaluated at the 1-based detector column.
        std::snprintf(polynomial, sizeof polynomial, "%.9g %.9g 0 0", in.Cal0 + in.WavelengthError - in.Cal1, in.Cal1);
        layout.XPolynomial = polynomial;
        layout.SubImages = {{1, 1, 1024, 1, 1, 1}};
        layout.Frames = frames;
        // Reads frame f, pixel p from drawn and narrows it to float; BuildSif is called below,
        // within this function.
        layout.Pixel = [&drawn](int f, int p) {
            return static_cast<float>(drawn[static_cast<size_t>(f)][static_cast<size_t>(p)]);
        };
        std::ofstream(e.File, std::ios::binary) << synth::BuildSif(layout);
    } else {
        e.File = folder / (name + ".csv");
        synth::WriteCsvTable(e.File, synth::WrittenWavelengths(in, wl), drawn);
    }
    e.Elements = DrawList(r);
    // About one entry in ten is analysed in black-mass mode.
    e.BlackMass = r.Uniform() < 0.1;
    return e;
}

Entry Pair(ElementTable& elements, const std::string& lineFolder, synth::Noise& r, const fs::path& folder,
           const std::string& name)
{
    const auto sample = DrawSample(r);
    // A fixed blue and red pair of 4096-pixel instruments with a quadratic term; only Cal0 is
    // shifted, by up to 1 nm each. The red wavelength error is the blue one minus 0.18 nm, give or
    // take 0.05.
    synth::Instrument blue{4096, 214.70, 0.05090, -2.0e-7, 0.0, 0.040, 330, 80, 0.25, 800, 6, 1.5};
    synth::Instrument red{4096, 398.00, 0.05770, -1.6e-7, -0.18, 0.045, 520, 100, 0.30, 750, 6, 1.5};
    blue.Cal0 += Between(r, -1, 1);
    red.Cal0 += Between(r, -1, 1);
    blue.WavelengthError = Between(r, -0.1, 0.1);
    red.WavelengthError = blue.WavelengthError - 0.18 + Between(r, -0.05, 0.05);
    const synth::Continuum continuum{Between(r, 500, 3000), Between(r, 300, 500), Between(r, 100, 200),
                                     Between(r, 100, 500)};
    const double peak = Between(r, 5000, 50000);
    synth::Noise noise(static_cast<uint64_t>(r.Uniform() * 1e9));
    Entry e;
    e.Name = "synthetic/" + name;
    for (const synth::Component& c : sample)
        e.Drawn.push_back(c.Symbol);
    e.WavelengthError = blue.WavelengthError;
    // Both files share the sample, continuum, peak and noise generator, and get the suffix _1 for
    // blue and _2 for red. The entry then analyses one of them, the red three times in ten, while
    // keeping the blue wavelength error as its truth.
    for (const auto* in : {&blue, &red}) {
        const std::vector<double> wl = synth::PixelWavelengths(*in);
        const auto lines = Lines(elements, lineFolder, sample, wl.front() - 1, wl.back() + 1, peak);
        const auto counts = synth::DrawSpectrum(*in, wl, lines, continuum, 1.0, noise);
        const fs::path file = folder / (name + (in == &blue ? "_spectrometer_1.txt" : "_spectrometer_2.txt"));
        synth::WriteSpectrometerFile(file, "Synthetic LIBS spectrum of the golden corpus",
                                     synth::WrittenWavelengths(*in, wl), counts);
    }
    const bool fromRed = r.Uniform() < 0.3;
    e.File = folder / (name + (fromRed ? "_spectrometer_2.txt" : "_spectrometer_1.txt"));
    e.Elements = DrawList(r);
    e.BlackMass = r.Uniform() < 0.1;
    return e;
}

}  // namespace

std::vector<Entry> ExampleEntries(const fs::path& examples)
{
    const std::string steel = "Fe,Cr,Ni,Mn,Mo,Si,Cu";
    const std::string blackMass = "C,Li,Ni,Co,Mn,Al,Cu";
    return {
        {"examples/steel_spectrometer_1", examples / "steel_spectrometer_1.txt", std::nullopt, false},
        {"examples/steel_spectrometer_2", examples / "steel_spectrometer_2.txt", std::nullopt, false},
        {"examples/steel_spectrometer_1 steel", examples / "steel_spectrometer_1.txt", steel, false},
        {"examples/blackmass_spectrometer_1", examples / "blackmass_spectrometer_1.txt", std::nullopt, false},
        {"examples/blackmass_spectrometer_1 black-mass", examples / "blackmass_spectrometer_1.txt", std::nullopt, true},
        {"examples/blackmass_spectrometer_1 black-mass subset", examples / "blackmass_spectrometer_1.txt", blackMass,
         true},
        {"examples/brass", examples / "brass.csv", std::nullopt, false},
        {"examples/brass Cu,Zn,Pb", examples / "brass.csv", "Cu,Zn,Pb", false},
    };
}

// Missing subfolders yield no entries: the error_code overload of directory_iterator reports into
// ec instead of throwing. Sorting fixes the order whatever the listing order is. Names use only
// the subfolder and file names, so they don't depend on where the test data lies.
std::vector<Entry> RealFileEntries(const fs::path& testdata)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"asc", "libs", "sif"})
        for (const auto& item : fs::directory_iterator(testdata / sub, ec))
            if (item.is_regular_file())
                files.push_back(item.path());
    std::sort(files.begin(), files.end());
    std::vector<Entry> entries;
    for (const fs::path& f : files) {
        const std::string name = "testdata/" + f.parent_path().filename().string() + "/" + f.filename().string();
        entries.push_back({name, f, std::nullopt, false});
        entries.push_back({name + " short list", f, "Fe,Ca,Mg,Si,Na,Al,H,O,N,C,B,Ti", false});
    }
    return entries;
}

std::vector<Entry> SyntheticEntries(ElementTable& elements, const std::string& lineFolder, const fs::path& folder,
                                    int count)
{
    fs::create_directories(folder);
    std::vector<Entry> entries;
    // Seed 7000 + i makes entry i reproducible on its own. Kinds cycle with i % 10: 5 and 6 are
    // spectrometer pairs, 7 Andor ASCII, 8 SIF, 9 multi-shot CSV, the rest single CSV. For
    // example, i = 27 is named s027, of kind 7, an .asc file.
    for (int i = 0; i < count; ++i) {
        synth::Noise r(static_cast<uint64_t>(7000 + i));
        char name[16];
        std::snprintf(name, sizeof name, "s%03d", i);
        const int kind = i % 10;
        entries.push_back(kind == 5 || kind == 6 ? Pair(elements, lineFolder, r, folder, name)
                                                 : SingleFile(elements, lineFolder, r, folder, name, kind));
    }
    return entries;
}

}  // namespace orvessa::golden
