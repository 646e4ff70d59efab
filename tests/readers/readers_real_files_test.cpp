// Vendor exports and public LIBS data read as the user would open them.
#include "readers/andor_ascii_reader.h"
#include "readers/csv_table_reader.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

std::string AscFile(const std::string& name)
{
    return (SharedDir() / "testdata" / "asc" / name).string();
}

struct AscCase {
    const char* file;
    int points;
    double firstX, lastX;
    double firstInt;
};

}  // namespace

TEST(ReadersRealFiles, EveryAndorExportReads)
{
    UserFormatGuard format('.');
    const std::vector<AscCase> cases = {
        // Footer of "Key: value" lines after the data, tab with a trailing tab, CR LF.
        {"sifparser_raman1.asc", 1024, 405.23318, 454.55334, 280099},
        // Echelle LIBS spectrum, no header.
        {"sifparser_echelle_boron_0.asc", 23430, 199.51445, 856.49835, 0},
        // 38 header lines before the data.
        {"sifparser_step_and_glue.asc", 4711, 150.0, 850.00006, 0},
        // Space separated, 51 image rows averaged, trailing space.
        {"sifreader_test_spectrum.asc", 151, 736.28574, 740.77849, 30664.0 / 51},
        {"sifreader_test_image.asc", 151, 900, 1050, 30692.0 / 51},
        // Three frames stacked: the x column runs 900..1050 three times.
        {"sifreader_test_sequence.asc", 453, 900, 1050, 30754.0 / 51},
        // Ten frames of pixel indices 1..1024, CR CR LF in the footer.
        {"sifparser_nd_lum_image_no_glue.asc", 10240, 1, 1024, 472.0 / 101},
    };
    for (const AscCase& c : cases) {
        Acquisition s;
        ASSERT_NO_THROW(AndorAsciiReader().Read(SpectrumSource(AscFile(c.file)), s, {})) << c.file;
        ASSERT_EQ(s.Count(), c.points) << c.file;
        EXPECT_EQ(s.Intensity.size(), s.Wavelengths.size()) << c.file;
        EXPECT_DOUBLE_EQ(s.Wavelengths.front(), c.firstX) << c.file;
        EXPECT_DOUBLE_EQ(s.Wavelengths.back(), c.lastX) << c.file;
        EXPECT_NEAR(s.Intensity.front(), c.firstInt, 1e-9) << c.file;
        EXPECT_EQ(s.Frames.Count(), 0) << c.file;
    }
}

TEST(ReadersRealFiles, AndorExportValues)
{
    UserFormatGuard format('.');
    Acquisition raman;
    AndorAsciiReader().Read(SpectrumSource(AscFile("sifparser_raman1.asc")), raman, {});
    EXPECT_DOUBLE_EQ(raman.Intensity[212], 1.01126e+06);  // large counts in exponent notation

    Acquisition boron;
    AndorAsciiReader().Read(SpectrumSource(AscFile("sifparser_echelle_boron_0.asc")), boron, {});
    EXPECT_DOUBLE_EQ(boron.Wavelengths[21828], 777.245);
    EXPECT_DOUBLE_EQ(boron.Intensity[21828], 110016);

    // The frames of a series follow each other on one axis that starts again at each frame.
    Acquisition seq;
    AndorAsciiReader().Read(SpectrumSource(AscFile("sifreader_test_sequence.asc")), seq, {});
    EXPECT_DOUBLE_EQ(seq.Wavelengths[150], 1050);
    EXPECT_DOUBLE_EQ(seq.Wavelengths[151], 900);
    EXPECT_DOUBLE_EQ(seq.Wavelengths[302], 900);
}

TEST(ReadersRealFiles, RowWiseLibsTableGivesOneFramePerSample)
{
    // The toolkit's table: a row of column groups, a header of a sample name, its SiO2 content and
    // 44 wavelengths, then one spectrum per sample.
    UserFormatGuard format('.');
    const std::string f = (SharedDir() / "testdata" / "libs" / "pyhat_LIBS_TEST_test_data.csv").string();
    Acquisition s;
    CsvTableReader().Read(SpectrumSource(f), s, {});
    ASSERT_EQ(s.Count(), 44);
    EXPECT_DOUBLE_EQ(s.Wavelengths.front(), 585.149);
    EXPECT_DOUBLE_EQ(s.Wavelengths.back(), 594.806);
    ASSERT_EQ(s.Frames.Count(), 104);  // the mean, then 103 samples
    EXPECT_DOUBLE_EQ(s.Frames[1][0], 823.06);
    EXPECT_DOUBLE_EQ(s.Frames[1][1], 774.06);
    EXPECT_EQ(s.FileName, f);
}

}  // namespace orvessa
