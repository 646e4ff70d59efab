// Damaged, truncated and wrong files fail with a status and the loader's message, never with a
// crash, an escaping exception or a read outside the file.
#include "readers/andor_sif_reader.h"
#include "readers/sif/atsif.h"
#include "readers/sif/sif_file.h"
#include "readers/spectrum_files.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace orvessa {

namespace {

struct ReadResult {
    bool ok = false;
    std::vector<std::string> messages;
};

ReadResult Read(const std::string& name)
{
    ReadResult r;
    MessageCollector collector;
    std::vector<double> x;
    std::vector<std::vector<float>> frames;
    std::vector<std::string> props;
    r.ok = ReadSif(name, &props, x, frames, ReadContext{collector.Sink()});
    r.messages = collector.messages;
    return r;
}

// Every call of the library on whatever the current file is; only the statuses matter.
void ExerciseCurrentFile()
{
    char value[260];
    for (AT_32 source = ATSIF_Signal; source <= ATSIF_Source; ++source) {
        const auto src = static_cast<ATSIF_DataSource>(source);
        for (std::string_view name : kSifPropertyNames)
            ATSIF_GetPropertyValue(src, std::string(name).c_str(), value, sizeof value);
        AT_U32 frames = 0, size = 0;
        if (ATSIF_GetNumberFrames(src, &frames) != ATSIF_SUCCESS || ATSIF_GetFrameSize(src, &size) != ATSIF_SUCCESS)
            continue;
        double x = 0;
        for (AT_U32 p = 1; p <= size; p += 1 + size / 64)
            ATSIF_GetPixelCalibration(src, ATSIF_CalibX, static_cast<AT_32>(p), &x);
        std::vector<float> frame(size);
        for (AT_U32 f = 0; f < frames; ++f)
            if (ATSIF_GetFrame(src, f, frame.data(), size) != ATSIF_SUCCESS)
                break;
    }
}

}  // namespace

// The public sample whose header promises 4 frames of which only 2 are in the file.
TEST(SifDamagedFiles, CorruptSampleReportsTheFirstMissingFrame)
{
    Acquisition s;
    s.Wavelengths = {1, 2};
    s.Intensity = {5, 6};
    s.FileName = "before.sif";
    MessageCollector messages;
    AndorSifReader().Read(SpectrumSource(SharedSifFile("sifparser_corrupt_c0rrupt.sif")), s,
                          ReadContext{messages.Sink()});
    ASSERT_EQ(messages.messages.size(), 1u);
    // The specified text, then the reason.
    EXPECT_EQ(messages.messages[0], "Could not Get Frame #2. Error: 22007: cut inside frame #2 of 4");
    // The spectrum is left as it was; only the property list is the new file's.
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Intensity, (Vector{5, 6}));
    EXPECT_EQ(s.FileName, "before.sif");
    EXPECT_EQ(s.Frames.Count(), 0);
    EXPECT_FALSE(s.Properties.empty());
}

// A calibration polynomial that rises and then falls over the detector (here at column 1000 of
// columns 900 to 1050) gave a grid from 401 nm
// down to -673 nm; it is refused naming the pixel where it turns. Several sub-images (step and
// glue) and image rows start again at each row's left edge without turning back.
TEST(SifDamagedFiles, ACalibrationThatTurnsBackIsRefusedNamingThePixel)
{
    sif::Section section;
    section.SubImages = {{.Left = 1, .Width = 1024}, {.Left = 1, .Width = 1024, .Start = 1024}};
    section.XPolynomial = {400, 0.1, 0.0001};
    EXPECT_FALSE(sif::XCalibrationTurnsAt(section));
    section.XPolynomial = {400, 0.1, -0.0005};  // the top at column 100
    EXPECT_EQ(sif::XCalibrationTurnsAt(section), 100u);
    section.XPolynomial = {600, -0.1, 0.0005};
    EXPECT_EQ(sif::XCalibrationTurnsAt(section), 100u);

    TempDir dir;
    std::string bytes = ReadFile(SharedSifFile("sifreader_test_spectrum.sif"));
    const std::string polynomial = "709.258770900051 0.0300926976498101 -6.5489449092452e-08 -4.67463605935192e-12";
    ASSERT_NE(bytes.find(polynomial), std::string::npos);
    bytes.replace(bytes.find(polynomial), polynomial.size(), "709.258770900051 0.03 -1.5e-05 0");
    WriteFile(dir / "turning.sif", bytes);
    const ReadResult r = Read((dir / "turning.sif").string());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("the wavelength calibration turns back at pixel 102 "), std::string::npos)
        << r.messages[0];
}

TEST(SifDamagedFiles, MissingEmptyAndForeignFilesGiveTheOpenMessageAndWhy)
{
    TempDir dir;
    const std::string missing = (dir / "missing.sif").string();
    ReadResult r = Read(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Could not open File : " + missing + "Error: 22005: file not found"});

    const std::string text = (dir / "spectrum.sif").string();
    const std::string notSif = ": not a SIF file: no \"Andor Technology Multi-Channel File\" line at its start";
    WriteFile(text, "250,10,20\n251,11,21\n");
    r = Read(text);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Could not open File : " + text + "Error: 22003" + notSif});

    WriteFile(text, "");
    r = Read(text);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Could not open File : " + text + "Error: 22003" + notSif});

    const std::string folder = dir.path().string();
    r = Read(folder);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Could not open File : " + folder + "Error: 22006: \"" + folder +
                                                   "\" is a folder, not a file"});

    // No name at all: nothing to open and nothing to say.
    r = Read("  \t ");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.messages.empty());
}

TEST(SifDamagedFiles, NameIsTrimmedBeforeOpening)
{
    EXPECT_TRUE(Read("  " + SharedSifFile("sifparser_raman1.sif") + " \t").ok);
}

// Copies of a 3-frame series cut at every byte of the header and at many points in its
// pixels: the header cuts cannot be opened and say where the header is damaged, the pixel cuts
// name the first incomplete frame, cuts after the pixels (in the section flags) read fine.
TEST(SifDamagedFiles, TruncatedCopiesFailCleanlyAtEveryCutPoint)
{
    const std::string whole = ReadFile(SharedSifFile("sifreader_test_sequence.sif"));
    ASSERT_EQ(whole.size(), 95115u);
    ASSERT_EQ(whole.substr(whole.size() - 8), "0\n0\n0\n0\n");
    const std::size_t frameBytes = 151 * 51 * 4;
    const std::size_t dataEnd = whole.size() - 8;
    const std::size_t dataStart = dataEnd - 3 * frameBytes;

    std::vector<std::size_t> cuts;
    for (std::size_t cut = 0; cut < dataStart + 16; ++cut)
        cuts.push_back(cut);
    for (std::size_t cut = dataStart + 16; cut < whole.size(); cut += 1009)
        cuts.push_back(cut);
    for (std::size_t k = 1; k <= 3; ++k)
        cuts.insert(cuts.end(), {dataStart + k * frameBytes - 1, dataStart + k * frameBytes});

    TempDir dir;
    for (std::size_t cut : cuts) {
        // A new file per cut: truncating one file over and over waits for the disk each time.
        const std::string name = (dir / ("cut" + std::to_string(cut) + ".sif")).string();
        WriteFile(name, whole.substr(0, cut));
        const ReadResult r = Read(name);
        const std::string frame = std::to_string((cut - dataStart) / frameBytes);
        std::vector<std::string> expected;
        if (cut < dataStart)
            expected = {"Could not open File : " + name + "Error: 22003"};  // with a reason of the header
        else if (cut < dataStart + frameBytes)
            expected = {"Could not open File : " + name + "Error: 22003: cut inside frame #0 of 3"};
        else if (cut < dataEnd)
            expected = {"Could not Get Frame #" + frame + ". Error: 22007: cut inside frame #" + frame + " of 3"};
        ASSERT_EQ(r.ok, expected.empty()) << "cut at " << cut;
        ASSERT_EQ(r.messages.size(), expected.size()) << "cut at " << cut;
        if (cut < dataStart)
            ASSERT_TRUE(r.messages[0].starts_with(expected[0] + ": ")) << r.messages[0];
        else
            ASSERT_EQ(r.messages, expected) << "cut at " << cut;
    }
}

// Random byte changes in a real file: whatever the reader makes of them, every call returns.
TEST(SifDamagedFiles, RandomlyDamagedBytesNeverBreakTheReader)
{
    const std::string whole = ReadFile(SharedSifFile("sifparser_raman1.sif"));
    std::mt19937 random(20240611);
    // The header and the first pixels, where a changed byte changes the structure.
    std::uniform_int_distribution<std::size_t> position(0, 3200);
    std::uniform_int_distribution<int> byte(0, 255);
    const char interesting[] = {'\n', ' ', '0', '1', '9', '-', '\0'};
    for (int round = 0; round < 400; ++round) {
        std::string damaged = whole;
        for (int k = 0; k < 1 + round % 4; ++k) {
            const int b = byte(random);
            damaged[position(random)] = b < 64 ? interesting[b % sizeof interesting] : static_cast<char>(b);
        }
        const auto* bytes = reinterpret_cast<const AT_U8*>(damaged.data());
        if (ATSIF_ReadFromByteArray(bytes, static_cast<AT_U32>(damaged.size())) == ATSIF_SUCCESS)
            ExerciseCurrentFile();
    }
}

}  // namespace orvessa
