// Files a hostile or unlucky user hands the readers: pipes, devices, folders, files far larger
// than any spectrum, numbers no measurement has, points out of order.
#include "base/errors.h"
#include "base/input_file.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_files.h"
#include "sif_writer.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace orvessa {

namespace {

// The FileError text of reading the file, or "" when it reads.
std::string Refusal(const std::string& file, std::vector<std::string>* notes = nullptr)
{
    Acquisition s;
    MessageCollector messages;
    try {
        ReadSpectrumFile(file, s, ReadContext{messages.Sink()});
    } catch (const FileError& e) {
        EXPECT_EQ(s.Count(), 0) << file;  // nothing of a refused file stays
        EXPECT_EQ(s.Frames.Count(), 0) << file;
        return e.what();
    }
    if (notes)
        *notes = messages.messages;
    return {};
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// Opening a pipe must neither wait for a writer nor read one for ever; a link to /dev/zero must
// not be read at all.
TEST(ReadersHostileFiles, PipesDevicesAndFoldersAreRefusedAtOnceForEveryFormat)
{
    TempDir dir;
    for (const char* name : {"pipe.csv", "pipe_spectrometer_1.txt", "pipe.asc", "pipe.sif", "pipe.dat"}) {
        const std::string pipe = (dir / name).string();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        if (std::string(name).ends_with(".sif")) {
            // The SIF library reports through the context; the spectrum stays empty.
            Acquisition s;
            MessageCollector m;
            ReadSpectrumFile(pipe, s, ReadContext{m.Sink()});
            ASSERT_EQ(m.messages.size(), 1u);
            EXPECT_TRUE(Contains(m.messages[0], "Error: 22006: \"" + pipe + "\" is a pipe, not a file"))
                << m.messages[0];
            continue;
        }
        EXPECT_EQ(Refusal(pipe), "\"" + pipe + "\" is a pipe, not a file");
    }
    const std::string zero = (dir / "zero.csv").string();
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_EQ(Refusal(zero), "\"" + zero + "\" is a device, not a file");
    EXPECT_EQ(Refusal("/dev/null"), "\"/dev/null\" is a device, not a file");
    const std::string folder = dir.path().string();
    EXPECT_EQ(Refusal(folder), "\"" + folder + "\" is a folder, not a file");
    EXPECT_EQ(Refusal(""), "No file name given");
}

TEST(ReadersHostileFiles, ReadsAreBoundedBySizeLinesAndPoints)
{
    TempDir dir;
    // The size cap holds for whatever the file says its size is; shown with a small cap.
    WriteFile(dir / "eleven.txt", "01234567890");
    EXPECT_EQ(ReadInputFile((dir / "eleven.txt").string(), 11), "01234567890");
    try {
        ReadInputFile((dir / "eleven.txt").string(), 10);
        ADD_FAILURE() << "read past the cap";
    } catch (const FileError& e) {
        EXPECT_TRUE(Contains(e.what(), "eleven.txt\" is larger than 10 bytes")) << e.what();
    }
    EXPECT_EQ(ByteLimitText(kMaxInputFileBytes), "512 MB");

    // Line breaks alone would cost an entry per line.
    const std::string breaks = (dir / "breaks.csv").string();
    WriteFile(breaks, std::string(4'000'001, '\n'));
    EXPECT_TRUE(Contains(Refusal(breaks), "has more than 4000000 lines")) << Refusal(breaks);

    // One point more than the cap: refused with the file and the limit named.
    const std::string many = (dir / "many.csv").string();
    {
        std::ofstream out(many);
        for (size_t i = 0; i <= kMaxSpectrumPoints; ++i)
            out << i << ",1\n";
    }
    EXPECT_EQ(Refusal(many), "\"" + many + "\" holds more than 2000000 points, the most a spectrum may have");
}

TEST(ReadersHostileFiles, NumbersNoMeasurementHasAreRefusedWithThePoint)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        std::string refusal;  // a part of the message; empty: the file reads
    };
    const std::vector<Case> cases = {
        {"sum.csv", "250,1e308,1e308\n251,1,1\n", "point 1 has the intensity inf"},
        {"sum.asc", "250\t1e308\t1e308\n251\t1\t1\n", "point 1 has the intensity inf"},
        {"sum_spectrometer_1.txt", "250,1,1\n251,1e308,1e308\n", "point 2 has the intensity inf"},
        {"huge.csv", "250,1\n1e300,2\n", "point 2 has the wavelength 1e+300 nm"},
        {"absurd.csv", "250,1\n251,1e31\n", "point 2 has the intensity 1e+31"},
        {"plain.csv", "250,1e29\n251,-1e29\n", ""},
    };
    for (const Case& c : cases) {
        const std::string file = (dir / c.name).string();
        WriteFile(file, c.content);
        const std::string refusal = Refusal(file);
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.name;
        else
            EXPECT_TRUE(Contains(refusal, "\"" + file + "\": " + c.refusal)) << refusal;
    }
}

TEST(ReadersHostileFiles, SifWithoutAUsableCalibrationOrWithBrokenPixelsIsRefused)
{
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::string polynomial;
        std::function<float(int, int)> pixel;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"nan calibration", "nan 0.5 0 0", synth::SifPixel, "point 1 has the wavelength nan nm"},
        {"infinite calibration", "400 inf 0 0", synth::SifPixel, "point 1 has the wavelength inf nm"},
        {"absurd calibration", "1e308 0.5 0 0", synth::SifPixel, "point 1 has the wavelength 1e+308 nm"},
        {"nan pixel", "400 0.5 0 0", [nan](int f, int i) { return f == 1 && i == 3 ? nan : 1.0f; },
         "point 4 has the intensity nan"},
        {"sound", "400 0.5 0 0", synth::SifPixel, ""},
    };
    for (const Case& c : cases) {
        synth::SifLayout layout;
        layout.XPolynomial = c.polynomial;
        layout.Pixel = c.pixel;
        const std::string file = (dir / "a.sif").string();
        WriteFile(file, synth::BuildSif(layout));
        const std::string refusal = Refusal(file);
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.name;
        else
            EXPECT_TRUE(Contains(refusal, c.refusal)) << c.name << ": " << refusal;
    }
}

// A file whose wavelengths run down is most likely just written the other way round.
TEST(ReadersHostileFiles, PointsOutOfOrderArePutInAscendingOrderWithANote)
{
    TempDir dir;
    const std::string down = (dir / "down.csv").string();
    WriteFile(down, "wl;a;b\n252;3;30\n251;2;20\n250;1;10\n");
    Acquisition s;
    MessageCollector m;
    ReadSpectrumFile(down, s, ReadContext{m.Sink()});
    EXPECT_EQ(s.Wavelengths, (Vector{250, 251, 252}));
    EXPECT_EQ(s.Intensity, (Vector{5.5, 11, 16.5}));
    ASSERT_EQ(s.Frames.Count(), 3);
    EXPECT_EQ(s.Frames[1], (Vector{1, 2, 3}));
    EXPECT_EQ(s.Frames[2], (Vector{10, 20, 30}));
    EXPECT_EQ(m.messages, std::vector<std::string>{
                              "down.csv: the wavelengths descend; the points were reversed into ascending order"});

    // A spectrometer file holds one spectrum: any disorder is sorted. Another file may be an image
    // whose rows each ascend; those stay as they are.
    const std::string mixed = (dir / "mixed_spectrometer_2.txt").string();
    WriteFile(mixed, "251,2\n250,1\n253,4\n252,3\n");
    WriteFile(dir / "mixed_spectrometer_1.txt", "240,1\n241,1\n");
    Acquisition blue;
    Acquisition red;
    m.messages.clear();
    ReadSpectrometerPair(mixed, blue, red, ReadContext{m.Sink()});
    EXPECT_EQ(red.Wavelengths, (Vector{250, 251, 252, 253}));
    EXPECT_EQ(red.Intensity, (Vector{1, 2, 3, 4}));
    EXPECT_EQ(blue.Count(), 2);
    EXPECT_EQ(m.messages, std::vector<std::string>{"mixed_spectrometer_2.txt: the wavelengths are not in ascending "
                                                   "order (point 2, 250 nm, comes after 251 nm); the points were "
                                                   "sorted by wavelength"});

    // A shuffled table is sorted too, naming where its order breaks.
    const std::string shuffled = (dir / "shuffled.csv").string();
    WriteFile(shuffled, "300;3\n301;4\n299;2\n302;5\n");
    Acquisition table;
    m.messages.clear();
    ReadSpectrumFile(shuffled, table, ReadContext{m.Sink()});
    EXPECT_EQ(table.Wavelengths, (Vector{299, 300, 301, 302}));
    EXPECT_EQ(table.Intensity, (Vector{2, 3, 4, 5}));
    EXPECT_EQ(m.messages,
              std::vector<std::string>{"shuffled.csv: the wavelengths are not in ascending order (point 3, "
                                       "299 nm, comes after 301 nm); the points were sorted by wavelength"});

    const std::string rows = (dir / "image.asc").string();
    WriteFile(rows, "1\t5\n2\t6\n1\t7\n2\t8\n");
    Acquisition image;
    m.messages.clear();
    ReadSpectrumFile(rows, image, ReadContext{m.Sink()});
    EXPECT_EQ(image.Wavelengths, (Vector{1, 2, 1, 2}));
    EXPECT_TRUE(m.messages.empty());
}

TEST(ReadersHostileFiles, LongBadTokensAreShortenedInMessages)
{
    TempDir dir;
    const std::string file = (dir / "long_spectrometer_1.txt").string();
    WriteFile(file, "250,1\n251," + std::string(100000, '1') + ".1.1\n");
    Acquisition s;
    try {
        ReadSpectrumFile(file, s, {});
        ADD_FAILURE() << "converted";
    } catch (const ConvertError& e) {
        const std::string expected =
            file + ", line 2: '" + std::string(40, '1') + "\xE2\x80\xA6' is not a valid floating point value";
        EXPECT_EQ(e.what(), expected);
    }
}

}  // namespace orvessa
