/*
 * Tests the text readers (spectrometer text, Andor ASCII export, CSV table and two-column text) on
 * small files the fixture writes into a temporary folder. The tests check which lines become data
 * and how several intensity columns are averaged into Intensity. They also check what Frames holds
 * and which error, naming file and line, a bad value or a missing file raises. The fixture sets
 * the user's decimal separator to '.', and one test changes it to show that files still read with
 * a decimal point. All reads in a test fill the same Acquisition s, so a test can check what a
 * read keeps or replaces.
 */
#include "base/errors.h"
#include "readers/andor_ascii_reader.h"
#include "readers/csv_table_reader.h"
#include "readers/spectrometer_text_reader.h"
#include "readers/two_column_text_reader.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

class ReadersLoaders : public testing::Test {
protected:
    // Returns the full path, which the readers use and the error messages must quote.
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto file = dir / name;
        WriteFile(file, text);
        return file.string();
    }

    // Constructed first and destroyed last of the members, so the '.' separator holds while any
    // file is read.
    UserFormatGuard format{'.'};
    TempDir dir;
    Acquisition s;
};

}  // namespace

TEST_F(ReadersLoaders, SpectrometerFileAveragesItsIntensityColumns)
{
    const std::string f = Write("a_spectrometer_1.txt",
                                "Spectrometer 1, integration 10 ms\n"
                                "wavelength,intensity\n"
                                "250,10,20\r\n"
                                "251\t7\n"  // tab-separated: not a data line
                                "251.5\n"   // a single field: skipped
                                " 252.5 , 1E1 \n"
                                "253,-4\n");
    // Set beforehand to show this reader leaves FileName as it was, unlike CsvTableReader, which
    // sets it.
    s.FileName = "before";
    SpectrometerTextReader().Read(SpectrumSource(f), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250, 252.5, 253}));
    // At 250 the values 10 and 20 average to 15; " 252.5 , 1E1 " is trimmed and 1E1 reads as 10.
    EXPECT_EQ(s.Intensity, (Vector{15, 10, -4}));
    EXPECT_EQ(s.FileName, "before");
    EXPECT_EQ(s.Frames.Count(), 0);
}

TEST_F(ReadersLoaders, ConversionErrorNamesFileAndLineAndKeepsEarlierLines)
{
    struct Case {
        const char* name;
        std::string text;
        bool asc;
        int lineNo;
        int kept;
    };
    // Each case gives the text, whether it is read as Andor ASCII, the line the error must name
    // (counted from 1, blank lines included) and how many points before it stay in s.
    const std::vector<Case> cases = {
        {"trailing comma", "250,10,20\n251,11,21\n\n252,10,\n253,1\n", false, 4, 2},
        {"empty field inside", "# s\n250,,20\n", false, 2, 0},
        {"exponent without digits", "250,1E\n", false, 1, 0},
        {"ASC line starting with a separator", "1\t2\n\t250\t10\n", true, 2, 1},
        {"ASC intensity unconvertible", "1\t2\r\r\n3\t-\n", true, 3, 1},
    };
    for (const Case& c : cases) {
        const std::string f = Write("bad.txt", c.text);
        try {
            c.asc ? AndorAsciiReader().Read(SpectrumSource(f), s, {})
                  : SpectrometerTextReader().Read(SpectrumSource(f), s, {});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ConvertError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(f + ", line " + std::to_string(c.lineNo) + ": '"), std::string::npos)
                << c.name << ": " << msg;
            EXPECT_NE(msg.find("is not a valid floating point value"), std::string::npos) << msg;
        }
        // After a conversion error the points read before the bad line stay, with Intensity as
        // long as Wavelengths.
        EXPECT_EQ(s.Wavelengths.size(), static_cast<size_t>(c.kept)) << c.name;
        EXPECT_EQ(s.Intensity.size(), s.Wavelengths.size()) << c.name;
    }
}

TEST_F(ReadersLoaders, FilesReadTheDecimalPointWhateverTheUsersSeparator)
{
    // A guard with ',' replaces the fixture's '.' for the rest of this test.
    UserFormatGuard comma(',', '.');
    SpectrometerTextReader().Read(SpectrumSource(Write("p.txt", "250.5,10\n")), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250.5}));
    EXPECT_EQ(s.Intensity, (Vector{10}));
    AndorAsciiReader().Read(SpectrumSource(Write("c.asc", "250.25\t10\t11,5\n")), s, {});  // fields 250.25, 10, 11, 5
    EXPECT_EQ(s.Wavelengths, (Vector{250.25}));
    EXPECT_EQ(s.Intensity, (Vector{(10 + 11 + 5) / 3.0}));
    CsvTableReader().Read(SpectrumSource(Write("c.csv", "250.5;1.5\n251.5;2.5\n")), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250.5, 251.5}));
    EXPECT_EQ(s.Intensity, (Vector{1.5, 2.5}));
    // A two-column file written under a decimal comma still reads.
    TwoColumnTextReader().Read(SpectrumSource(Write("d.spa", "250,5 10,25\n")), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250.5}));
    EXPECT_EQ(s.Intensity, (Vector{10.25}));
}

TEST_F(ReadersLoaders, AsciiExportSkipsEmptyFieldsFromTheThirdOn)
{
    // "250\t10\t\t30\t" skips its empty fields and averages 10 and 30 to 20; the space-separated
    // line averages to 2; the date header and calibration footer give no points.
    const std::string f = Write("x.asc",
                                "Date and Time: Wed Oct 2 16:27:52 2024\n"
                                "Exposure Time (secs): 0.01\n"
                                "250\t10\t\t30\t\r\n"
                                "251 1 2 3 \n"
                                "252,4\n"
                                "\n"
                                "Calibration data for frame 1 : 425.36, 0.0483309\r\r\n");
    s.FileName = "before";
    AndorAsciiReader().Read(SpectrumSource(f), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250, 251, 252}));
    EXPECT_EQ(s.Intensity, (Vector{20, 2, 4}));
    EXPECT_EQ(s.FileName, "before");
}

TEST_F(ReadersLoaders, CsvKeepsTheRowsOfTheFirstRowsColumnCount)
{
    // The first data row has 2 values, so "202;5" and "203;1;2;3" are left out and the blank line
    // is skipped; 204 averages 6 and 7 to 6.5, and Frames holds the mean, then one frame per
    // column.
    const std::string f = Write("t.csv", "wl;a;b\n200;1;3\n201;2;4\n202;5\n203;1;2;3\n\n204;6;7\n");
    MessageCollector messages;
    CsvTableReader().Read(SpectrumSource(f), s, ReadContext{messages.Sink()});
    // The rows of another column count are left out, and the user is told which.
    EXPECT_EQ(messages.messages,
              (std::vector<std::string>{"t.csv: 2 rows left out (line 4 first): not 2 values after the wavelength, "
                                        "as in the first row of data"}));
    EXPECT_EQ(s.Wavelengths, (Vector{200, 201, 204}));
    EXPECT_EQ(s.Intensity, (Vector{2, 3, 6.5}));
    ASSERT_EQ(s.Frames.Count(), 3);
    EXPECT_EQ(s.Frames[0], s.Intensity);
    EXPECT_EQ(s.Frames[1], (Vector{1, 2, 6}));
    EXPECT_EQ(s.Frames[2], (Vector{3, 4, 7}));
    EXPECT_EQ(s.FileName, f);
}

TEST_F(ReadersLoaders, CsvSkipsLinesThatDoNotConvertAndEmptyFields)
{
    // A single column; comments, a text cell, an empty cell and a row without values.
    const std::string f = Write("one.csv",
                                "# exported 2024-01-02\n"
                                "wavelength,counts\n"
                                "300.25,\t7.5\n"
                                "301,,8\n"
                                "302,n/a\n"
                                "303,\n"
                                "304 , 1e1 ,\r\n");
    s.Frames.Add({1, 2, 3});  // frames of an earlier file go
    MessageCollector messages;
    CsvTableReader().Read(SpectrumSource(f), s, ReadContext{messages.Sink()});
    // The lines above the data are its header; the ones inside it are told.
    EXPECT_EQ(messages.messages,
              (std::vector<std::string>{"one.csv: 2 rows left out (line 5 first): not a row of numbers"}));
    EXPECT_EQ(s.Wavelengths, (Vector{300.25, 301, 304}));
    EXPECT_EQ(s.Intensity, (Vector{7.5, 8, 10}));
    ASSERT_EQ(s.Frames.Count(), 1);
    EXPECT_EQ(s.Frames[0], s.Intensity);
}

TEST_F(ReadersLoaders, CsvOfSpectraAsRowsUnderAWavelengthHeader)
{
    // Names and a composition before the wavelengths; a row cut short is told and left out; a
    // descending or short run of numbers is no header.
    const std::string f = Write("rows.csv",
                                "id,SiO2,9,8,7,6,5,4,3,2,1\n"
                                "sample,SiO2,200,201,202,203,204,205,206,207,208,\n"
                                "a,50,1,2,3,4,5,6,7,8,9\n"
                                "b,40,1,2,3\n"
                                "c,45,3,4,5,6,7,8,9,10,11\n");
    MessageCollector messages;
    CsvTableReader().Read(SpectrumSource(f), s, ReadContext{messages.Sink()});
    EXPECT_EQ(messages.messages,
              (std::vector<std::string>{"rows.csv: 1 row left out (line 4): not a number under each of the 9 "
                                        "wavelengths of the header row"}));
    EXPECT_EQ(s.Wavelengths, (Vector{200, 201, 202, 203, 204, 205, 206, 207, 208}));
    ASSERT_EQ(s.Frames.Count(), 3);
    EXPECT_EQ(s.Frames[1], (Vector{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.Frames[2], (Vector{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(s.Intensity, (Vector{2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Fewer than 8 wavelengths: no spectrum.
    Acquisition few;
    // Three wavelengths are fewer than 8, so the file gives no spectrum.
    CsvTableReader().Read(SpectrumSource(Write("few.csv", "id,200,201,202\na,1,2,3\n")), few, {});
    EXPECT_EQ(few.Count(), 0);
}

TEST_F(ReadersLoaders, SpectrometerFileInUtf16)
{
    // "250,10,20" CR LF "251,2,4" in UTF-16 LE with its byte-order mark.
    std::string bytes = "\xFF\xFE";
    // A zero byte after each ASCII character gives its UTF-16 LE form.
    for (char c : std::string("250,10,20\r\n251,2,4"))
        bytes += std::string{c, '\0'};
    SpectrometerTextReader().Read(SpectrumSource(Write("u.txt", bytes)), s, {});
    EXPECT_EQ(s.Wavelengths, (Vector{250, 251}));
    EXPECT_EQ(s.Intensity, (Vector{15, 3}));
}

TEST_F(ReadersLoaders, MissingFileRaisesAndLeavesTheAcquisition)
{
    s.Wavelengths = {1, 2};
    const std::string missing = (dir / "none.txt").string();
    // Each reader must throw FileError and leave the two points set above.
    EXPECT_THROW(SpectrometerTextReader().Read(SpectrumSource(missing), s, {}), FileError);
    EXPECT_THROW(AndorAsciiReader().Read(SpectrumSource(missing), s, {}), FileError);
    EXPECT_THROW(CsvTableReader().Read(SpectrumSource(missing), s, {}), FileError);
    EXPECT_EQ(s.Count(), 2);
}

}  // namespace orvessa
