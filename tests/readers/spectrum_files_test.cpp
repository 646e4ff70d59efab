// The one entry point: the reader chosen by name, the content checked against it, and plain
// two-column text taken when the named text format finds no spectrum.
#include "readers/spectrum_files.h"
#include "base/errors.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

// Every test gets a fresh temporary folder and the user's decimal separator set to '.'. `format`
// is declared before `dir`, so the folder is removed before the previous number format is
// restored.
class SpectrumFiles : public testing::Test {
protected:
    // Writes the bytes into the fixture's folder unchanged and returns the full path as a string.
    // That path is what ReadSpectrumFile takes, and it is what `FileName` is compared against.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const auto file = dir / name;
        WriteFile(file, bytes);
        return file.string();
    }

    // Holds the decimal separator at '.' for the whole test and restores the previous user format
    // when the fixture is destroyed.
    UserFormatGuard format{'.'};
    TempDir dir;
};

TEST_F(SpectrumFiles, FormatByNameIgnoresLetterCase)
{
    // The extensions are upper, mixed and lower case. "a_spectrometer_1.csv" shows that the
    // spectrometer name part wins over the .csv extension, and .dat also maps to spectrometer
    // text.
    EXPECT_EQ(FormatByName("a.SIF"), FileFormat::AndorSif);
    EXPECT_EQ(FormatByName("a.Asc"), FileFormat::AndorAscii);
    EXPECT_EQ(FormatByName("a.csv"), FileFormat::CsvTable);
    EXPECT_EQ(FormatByName("a_spectrometer_1.csv"), FileFormat::SpectrometerText);
    EXPECT_EQ(FormatByName("a.dat"), FileFormat::SpectrometerText);
}

// Exactly one format claims any name, so the table's order never decides; plain two-column text is
// only what a text file falls back to.
TEST_F(SpectrumFiles, EveryNameIsClaimedByOneFormat)
{
    // Names with no extension ("f"), a double extension ("g.sif.txt") and only an extension
    // (".csv") must each be claimed by exactly one format too.
    for (const char* name : {"a.SIF", "b.asc", "c.Csv", "d_Spectrometer_2.csv", "e.dat", "f", "g.sif.txt", ".csv"}) {
        int claims = 0;
        // Formats whose `Claims` is empty are skipped. For every format that does claim the name,
        // FormatByName must return that same format.
        for (const SpectrumFormat& f : SpectrumFormats())
            if (f.Claims && f.Claims(name)) {
                ++claims;
                EXPECT_EQ(FormatByName(name), f.Format) << name;
            }
        EXPECT_EQ(claims, 1) << name;
    }
    // Two-column text has no `Claims` function, so no name ever selects it; it is reached only as
    // the fallback.
    EXPECT_EQ(FormatOf(FileFormat::TwoColumnText).Claims, nullptr);
}

TEST_F(SpectrumFiles, OpenDialogOffersEveryFormatsPatterns)
{
    const std::string filter = OpenDialogFilter();
    // `rfind(prefix, 0) == 0` is a starts-with test: the filter must open with the combined
    // "Spectra" entry. Then each format's "Title (Patterns)" must appear somewhere, and "All
    // files" must close it, with entries joined by ";;".
    EXPECT_EQ(filter.rfind("Spectra (*.txt *.asc *.csv *.sif *.dat *.spa *.h5 *.hdf5);;", 0), 0u) << filter;
    for (const SpectrumFormat& f : SpectrumFormats())
        EXPECT_NE(filter.find(std::string(f.Title) + " (" + f.Patterns + ")"), std::string::npos) << f.Title;
    EXPECT_TRUE(filter.ends_with(";;All files (*)")) << filter;
}

TEST_F(SpectrumFiles, BlankSeparatedColumnsReadAsTwoColumnTextUnderAnyName)
{
    struct Case {
        const char* name;
        const char* text;
        FileFormat expected;
        size_t points;
    };
    // The first three files have a header line followed by blank- or tab-separated columns, under
    // .spa, .dat and .csv names, and fall back to two-column text. The last two are read by their
    // named format, which is then the result.
    const Case cases[] = {
        {"meteorite.spa", "Wavelength 1-1-1-1-6614\r\n200.001 -490\r\n200.006 157\r\n200.011 -19\r\n",
         FileFormat::TwoColumnText, 3},
        {"scan.dat", "# lambda counts\n300.5\t12\n300.6\t15\n", FileFormat::TwoColumnText, 2},
        {"table.csv", "wl int\n250 1\n251 2\n252 3\n253 4\n", FileFormat::TwoColumnText, 4},
        // What the named format reads is kept.
        {"x_spectrometer_1.txt", "Wavelength,Intensity\n250,1\n251,2\n", FileFormat::SpectrometerText, 2},
        {"plain.csv", "250,1\n251,2\n252,3\n", FileFormat::CsvTable, 3},
    };
    for (const Case& c : cases) {
        Acquisition s;
        const std::string file = Write(c.name, c.text);
        // The return value is the format that actually read the content, which can differ from the
        // one the name chose.
        EXPECT_EQ(ReadSpectrumFile(file, s, {}), c.expected) << c.name;
        EXPECT_EQ(s.Count(), c.points) << c.name;
        // `FileName` is checked only on the fallback path, where it must be the full path that was
        // passed in.
        if (c.expected == FileFormat::TwoColumnText) {
            EXPECT_EQ(s.FileName, file) << c.name;
        }
    }
}

// When a file's content is of another kind than its name claims, a FileError names the file, the
// kind found and what to do. The acquisition must stay empty.
TEST_F(SpectrumFiles, ContentOfAnotherKindThanTheNameIsRefusedWithAMessage)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The second byte string is built with an explicit length of 16, so its embedded '\0' bytes
    // are kept; a plain C string would stop at the first one.
    const Case cases[] = {
        {"camera.csv", "Andor Technology Multi-Channel File\n65538 1\n",
         "camera.csv is an Andor SIF file, not a CSV table: give it the extension .sif to open it"},
        {"image_spectrometer_1.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "image_spectrometer_1.txt is not a text file, so it cannot be read as a spectrometer text file"},
    };
    for (const Case& c : cases) {
        Acquisition s;
        try {
            ReadSpectrumFile(Write(c.name, c.bytes), s, {});
            // Reached only if ReadSpectrumFile returned instead of throwing.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Checked after the try block, so it holds whether or not the exception was thrown.
        EXPECT_EQ(s.Count(), 0u) << c.name;
    }
}

// Not a fixture test: it opens a real instrument file from the shared test data, at its path
// beside the checkout.
TEST(SpectrumFilesReal, MeteoriteSpectraOpenAsTwoColumnText)
{
    const std::string file = (SharedDir() / "testdata" / "libs" / "spektras_jah-267-bod01.spa").string();
    Acquisition s;
    ASSERT_EQ(ReadSpectrumFile(file, s, {}), FileFormat::TwoColumnText);
    // ASSERT rather than EXPECT, so a wrong count stops the test before front() and back() are
    // called on vectors that may be empty.
    ASSERT_EQ(s.Count(), 59012u);
    EXPECT_DOUBLE_EQ(s.Wavelengths.front(), 200.001);
    EXPECT_DOUBLE_EQ(s.Wavelengths.back(), 873.807);
    EXPECT_DOUBLE_EQ(s.Intensity.front(), 58);  // "200.001 58" after the header line
}

}  // namespace

}  // namespace orvessa
