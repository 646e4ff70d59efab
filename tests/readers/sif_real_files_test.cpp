// Every public SIF sample read as the user opens it, checked against what is known of it and
// against the vendor's own ASCII exports.
#include "readers/andor_sif_reader.h"
#include "readers/spectrum_files.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>

namespace orvessa {

namespace {

struct SifCase {
    const char* file;
    std::size_t frames;
    std::size_t points;  // width x height of one frame
    double firstX, lastX;
};

// Rows of numbers of a vendor ASCII export; header and footer lines do not parse and drop out.
std::vector<std::vector<double>> AscRows(const std::string& name)
{
    std::ifstream in(SharedDir() / "testdata" / "asc" / name, std::ios::binary);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::istringstream fields(line);
        std::vector<double> row;
        std::string field;
        bool numeric = true;
        while (fields >> field) {
            char* end = nullptr;
            const double v = std::strtod(field.c_str(), &end);
            numeric = numeric && *end == '\0';
            row.push_back(v);
        }
        if (numeric && row.size() >= 2)
            rows.push_back(row);
    }
    return rows;
}

struct SifContent {
    std::vector<double> x;
    std::vector<std::vector<float>> frames;
};

SifContent ReadOrFail(const std::string& name)
{
    SifContent c;
    MessageCollector messages;
    EXPECT_TRUE(ReadSif(SharedSifFile(name), nullptr, c.x, c.frames, ReadContext{messages.Sink()})) << name;
    EXPECT_TRUE(messages.messages.empty()) << name;
    return c;
}

}  // namespace

TEST(SifRealFiles, FramesPointsAndWavelengthRangeOfEverySample)
{
    const std::vector<SifCase> cases = {
        {"sifparser_raman1.sif", 1, 1024, 405.233, 454.553},
        {"sifparser_echelle_boron_0.05_1us_750ns_5.sif", 1, 23430, 199.514, 856.498},
        {"sifparser_step_and_glue.sif", 1, 4711, 150.000, 850.000},
        {"sifparser_issue33_measurement.sif", 20, 1024, 530.000, 592.841},
        // A newer file with an older calibration block.
        {"oestoolbox_Andor_kinetic.sif", 100, 1024, 452.406, 521.488},
        {"csif_1OD_500uW_sapphire_200umFiber_.sif", 1, 1024, 485.754, 830.411},
        {"siftools_UnitTest.sif", 1, 1024, 610.322, 949.147},
        // Background section after the signal.
        {"sifparser_cli-0.sif", 1, 1024, 586.590, 1008.577},
        {"sifparser_cli-1.sif", 1, 1024, 586.590, 1008.577},
        {"sifparser_cli-2.sif", 1, 1024, 586.590, 1008.577},
        // Raman shift axis: the polynomial still gives wavelengths.
        {"sifparser_raman_DD58_785_1_Fe2O3_5x10s.sif", 1, 1024, 789.835, 894.761},
        {"sifparser_raman_rubpy3_in_ethanolpulsed.sif", 1, 1024, 357.880, 379.291},
        // Cropped read-out from column 900: the polynomial runs on absolute columns.
        {"sifreader_test_spectrum.sif", 1, 151 * 51, 736.286, 740.779},
        {"sifreader_test_image.sif", 1, 151 * 51, 900, 1050},
        {"sifreader_test_sequence.sif", 3, 151 * 51, 900, 1050},
        // Images without calibration: pixel numbers; the 2 x 2 binned one steps by 2.
        {"sifparser_image.sif", 1, 512 * 512, 1, 512},
        {"sifparser_issue27_test.sif", 1, 256 * 256, 1, 511},
    };
    for (const SifCase& c : cases) {
        SCOPED_TRACE(c.file);
        const SifContent content = ReadOrFail(c.file);
        ASSERT_EQ(content.frames.size(), c.frames);
        ASSERT_EQ(content.x.size(), c.points);
        for (const auto& frame : content.frames)
            ASSERT_EQ(frame.size(), c.points);
        // The range runs along one row; images repeat it row by row. The figures are given to
        // three decimals (rounded twice in places).
        EXPECT_NEAR(content.x.front(), c.firstX, 1e-3);
        EXPECT_NEAR(content.x.back(), c.lastX, 1e-3);
    }
}

// Data and x axis against the vendor's ASCII export of the same file: one line per column, the
// x value first, then one value per image row; frames follow each other.
TEST(SifRealFiles, DataAndAxisEqualTheVendorExports)
{
    struct ExportCase {
        const char* sif;
        const char* asc;
        std::size_t width;
        // The exports print about six significant digits; the echelle one also rounds its small
        // (partly negative) values to a few tenths.
        double relative, absolute;
    };
    const std::vector<ExportCase> cases = {
        {"sifparser_raman1.sif", "sifparser_raman1.asc", 1024, 5e-6, 0},
        {"sifparser_echelle_boron_0.05_1us_750ns_5.sif", "sifparser_echelle_boron_0.asc", 23430, 5e-6, 0.45},
        {"sifparser_step_and_glue.sif", "sifparser_step_and_glue.asc", 4711, 5e-6, 0},
        // Whole counts, exported exactly.
        {"sifreader_test_spectrum.sif", "sifreader_test_spectrum.asc", 151, 0, 0},
        {"sifreader_test_image.sif", "sifreader_test_image.asc", 151, 0, 0},
        {"sifreader_test_sequence.sif", "sifreader_test_sequence.asc", 151, 0, 0},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.sif);
        const SifContent content = ReadOrFail(c.sif);
        const auto rows = AscRows(c.asc);
        ASSERT_FALSE(content.frames.empty());
        const std::size_t height = content.x.size() / c.width;
        ASSERT_EQ(rows.size(), content.frames.size() * c.width);
        for (std::size_t f = 0; f < content.frames.size(); ++f)
            for (std::size_t i = 0; i < c.width; ++i) {
                const auto& row = rows[f * c.width + i];
                ASSERT_EQ(row.size(), 1 + height);
                ASSERT_NEAR(content.x[i], row[0], 5e-5) << "column " << i;
                for (std::size_t r = 0; r < height; ++r) {
                    const double v = content.frames[f][r * c.width + i];
                    ASSERT_NEAR(v, row[1 + r], c.relative * std::abs(v) + c.absolute)
                        << "frame " << f << " column " << i << " row " << r;
                }
            }
    }
}

// The 100-frame kinetic series as its source project describes it: x min/mean/max
// 452.4057/487.0280/521.4877, data min/mean/max 0/19029.64/186700.
TEST(SifRealFiles, KineticSeriesOfHundredFramesLoadsIntoTheSpectrum)
{
    Acquisition s;
    const std::string name = SharedSifFile("oestoolbox_Andor_kinetic.sif");
    MessageCollector messages;
    AndorSifReader().Read(SpectrumSource(name), s, ReadContext{messages.Sink()});
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(s.Count(), 1024);
    ASSERT_EQ(s.Frames.Count(), 101);
    EXPECT_EQ(s.FileName, name);
    EXPECT_EQ(s.Intensity, s.Frames[0]);

    EXPECT_NEAR(*std::min_element(s.Wavelengths.begin(), s.Wavelengths.end()), 452.4057, 1e-4);
    EXPECT_NEAR(std::accumulate(s.Wavelengths.begin(), s.Wavelengths.end(), 0.0) / 1024, 487.0280, 1e-4);
    EXPECT_NEAR(*std::max_element(s.Wavelengths.begin(), s.Wavelengths.end()), 521.4877, 1e-4);
    double lo = 1e300, hi = -1e300, sum = 0;
    for (int f = 1; f <= 100; ++f)
        for (double v : s.Frames[f]) {
            lo = std::min(lo, v), hi = std::max(hi, v), sum += v;
        }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 186700);
    EXPECT_NEAR(sum / (100 * 1024), 19029.64, 0.01);

    // Int is the mean of the frames at every pixel.
    for (int p = 0; p < 1024; p += 97) {
        double frameSum = 0;
        for (int f = 1; f <= 100; ++f)
            frameSum += s.Frames[f][p];
        EXPECT_DOUBLE_EQ(s.Intensity[p], frameSum / 100);
    }
}

TEST(SifRealFiles, TwentyFrameSeriesGivesMeanAndOneVectorPerFrame)
{
    Acquisition s;
    AndorSifReader().Read(SpectrumSource(SharedSifFile("sifparser_issue33_measurement.sif")), s, {});
    ASSERT_EQ(s.Frames.Count(), 21);
    ASSERT_EQ(s.Count(), 1024);
    EXPECT_EQ(s.Intensity, s.Frames[0]);
    for (int f = 0; f <= 20; ++f)
        EXPECT_EQ(s.Frames[f].size(), 1024u);
    EXPECT_NEAR(s.Wavelengths.front(), 530.000, 5e-4);
    EXPECT_NEAR(s.Wavelengths.back(), 592.841, 5e-4);
    // The frames differ, so the mean is not just a copy of one of them.
    EXPECT_NE(s.Frames[1], s.Frames[2]);
}

}  // namespace orvessa
