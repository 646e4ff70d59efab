/*
 * Tests that the map sources opened through OpenMapSource report one grid layout and per-row
 * spectra, whatever their file type. The three sources are an HDF5 map written row by row, a
 * folder or index table of point files, and an Andor SIF series described as a raster. Small
 * helpers write files whose values follow a known formula, so each value read back can be checked
 * against an exact number. Unfit input must either throw a FileError that names the file and the
 * reason, or be marked point by point in MapRow::Damage and the source's warnings.
 */
#include "base/errors.h"
#include "readers/folder_map.h"
#include "readers/hdf5_map.h"
#include "readers/map_source.h"
#include "readers/sif_map.h"
#include "readers/spectrum_files.h"
#include "sif_writer.h"
#include "support/test_support.h"

#include <H5Cpp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace orvessa {
namespace {

namespace fs = std::filesystem;

// Grid spaced 5 microns on both axes, with wavelengths rising by 0.1 from 300; SmallLayout(4, 3,
// 16) gives wavelengths 300..301.5 and X positions 0, 5, 10, 15.
MapLayout SmallLayout(int columns, int rows, int points)
{
    MapLayout layout;
    layout.Columns = columns;
    layout.Rows = rows;
    for (int i = 0; i < points; ++i)
        layout.Wavelengths.push_back(300 + 0.1 * i);
    for (int c = 0; c < columns; ++c)
        layout.XMicrons.push_back(5.0 * c);
    for (int r = 0; r < rows; ++r)
        layout.YMicrons.push_back(5.0 * r);
    return layout;
}

// Point (c, r) holds 100 r + c + i / 10 at wavelength index i.
std::vector<float> RowValues(const MapLayout& layout, int row)
{
    // Each column's spectrum is contiguous, so a row holds Columns x Wavelengths.size() values,
    // the size the reading tests assert on MapRow::Intensity.
    std::vector<float> values;
    for (int c = 0; c < layout.Columns; ++c)
        for (size_t i = 0; i < layout.Wavelengths.size(); ++i)
            values.push_back(static_cast<float>(100 * row + c + 0.1 * static_cast<double>(i)));
    return values;
}

void WriteMap(const fs::path& file, const MapLayout& layout, MapSampleType type)
{
    Hdf5MapWriter writer(file.string(), layout, type);
    writer.SetAttribute("instrument", "test bench");
    for (int r = 0; r < layout.Rows; ++r)
        writer.WriteRow(r, RowValues(layout, r));
}

TEST(Hdf5Map, ReadsWhatWasWrittenRowByRowInBothSampleTypes)
{
    TempDir dir;
    const MapLayout layout = SmallLayout(4, 3, 16);
    // Both sample types are written under the same file name, one after the other.
    for (const MapSampleType type : {MapSampleType::Float32, MapSampleType::UInt16}) {
        const fs::path file = dir / "map.h5";
        WriteMap(file, layout, type);
        const auto map = OpenMapSource(file.string());
        const MapLayout& read = map->Layout();
        EXPECT_EQ(read.Columns, 4);
        EXPECT_EQ(read.Rows, 3);
        EXPECT_EQ(read.Wavelengths, layout.Wavelengths);
        EXPECT_EQ(read.XMicrons, layout.XMicrons);
        EXPECT_DOUBLE_EQ(read.ColumnStep(), 5);
        EXPECT_NE(std::find(read.Properties.begin(), read.Properties.end(), "instrument=test bench"),
                  read.Properties.end());
        MapRow row;
        map->ReadRow(2, row);
        ASSERT_EQ(row.Intensity.size(), 4u * 16u);
        // UInt16 storage is allowed half a unit of error, against 1e-4 for Float32.
        const float tolerance = type == MapSampleType::UInt16 ? 0.5f : 1e-4f;
        // Row 2, column 3, index 10 gives 100 x 2 + 3 + 0.1 x 10 = 204.
        EXPECT_NEAR(row.Spectrum(3)[10], 203 + 1.0f, tolerance);
        EXPECT_TRUE(row.Usable(0));
        // Only rows 0..2 exist, so row 3 must throw RangeError, not a file error.
        EXPECT_THROW(map->ReadRow(3, row), RangeError);
    }
}

TEST(Hdf5Map, OpenedAsASpectrumGivesTheMeanOfItsPoints)
{
    TempDir dir;
    const MapLayout layout = SmallLayout(4, 3, 16);
    WriteMap(dir / "map.h5", layout, MapSampleType::Float32);
    Acquisition read;
    // The map is detected as Hdf5Map and collapsed into one Acquisition of 16 points, one per
    // wavelength.
    EXPECT_EQ(ReadSpectrumFile((dir / "map.h5").string(), read, {}), FileFormat::Hdf5Map);
    ASSERT_EQ(read.Count(), 16);
    // Mean over rows 0..2 and columns 0..3 of 100 r + c: 100 + 1.5.
    EXPECT_NEAR(read.Intensity[0], 101.5, 1e-4);
}

// Files that are not what a map must be: each message names the file and what is wrong.
TEST(Hdf5Map, RefusesFilesThatAreNoMapWithWhatIsWrong)
{
    TempDir dir;
    const MapLayout layout = SmallLayout(3, 2, 8);
    // Text behind an .h5 name, to be refused as not HDF5.
    WriteFile(dir / "text.h5", "wavelength,intensity\n300,1\n");
    {
        // Valid HDF5 with a wavelength axis but no "spectra" dataset.
        H5::H5File file((dir / "no-spectra.h5").string(), H5F_ACC_TRUNC);
        const hsize_t n = 8;
        file.createDataSet("wavelength", H5::PredType::NATIVE_DOUBLE, H5::DataSpace(1, &n))
            .write(layout.Wavelengths.data(), H5::PredType::NATIVE_DOUBLE);
    }
    {
        H5::H5File file((dir / "wrong-shape.h5").string(), H5F_ACC_TRUNC);
        const hsize_t n = 8;
        file.createDataSet("wavelength", H5::PredType::NATIVE_DOUBLE, H5::DataSpace(1, &n))
            .write(layout.Wavelengths.data(), H5::PredType::NATIVE_DOUBLE);
        // The last dimension is 7 while the axis holds 8 points, so the shape disagrees with the
        // wavelengths.
        const hsize_t dims[3] = {2, 3, 7};
        file.createDataSet("spectra", H5::PredType::NATIVE_FLOAT, H5::DataSpace(3, dims));
    }
    WriteMap(dir / "whole.h5", layout, MapSampleType::Float32);
    const std::string whole = ReadFile(dir / "whole.h5");
    // The first third of a valid map, kept for the truncation check below the table.
    WriteFile(dir / "truncated.h5", whole.substr(0, whole.size() / 3));

    // Each message must hold both its fragment and the file name; missing.h5 is never created.
    const struct {
        const char* File;
        const char* Says;
    } cases[] = {
        {"text.h5", "not an HDF5 file"},
        {"no-spectra.h5", "\"spectra\" is missing"},
        {"wrong-shape.h5", "is 2 x 3 x 7, not rows x columns x 8"},
        {"missing.h5", "was not found"},
    };
    for (const auto& c : cases) {
        try {
            OpenMapSource((dir / c.File).string());
            ADD_FAILURE() << c.File << " was opened";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.File), std::string::npos) << e.what();
        }
    }
    // A truncated file is refused when opened, or its lost rows are damaged points: never a crash,
    // never values that were not written.
    try {
        // Either outcome passes: a refused open must name the file, and an open that succeeds must
        // report point 0 of row 1 as unusable.
        const auto map = OpenMapSource((dir / "truncated.h5").string());
        MapRow row;
        map->ReadRow(1, row);
        EXPECT_FALSE(row.Usable(0));
        EXPECT_NE(row.Damage[0].find("cannot be read"), std::string::npos) << row.Damage[0];
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("truncated.h5"), std::string::npos) << e.what();
    }
}

TEST(MapSource, MarksSpectraWithoutNumbersOrSignal)
{
    MapRow row;
    row.Points = 3;
    // Three points of three values: a normal one, one holding a NaN, and one all zero.
    row.Intensity = {1, 2, 3, 1, NAN, 3, 0, 0, 0};
    row.Damage.assign(3, "");
    MarkDamagedSpectra(row);
    EXPECT_TRUE(row.Usable(0));
    EXPECT_EQ(row.Damage[1], "values that are not numbers");
    EXPECT_EQ(row.Damage[2], "no signal (every value is zero)");
}

// Twenty comma-separated lines with wavelengths 300..301.9 and values height + i, so value i of
// the point is height + i.
void WritePoint(const fs::path& file, double height)
{
    std::ofstream out(file);
    for (int i = 0; i < 20; ++i)
        out << 300 + 0.1 * i << ',' << height + i << '\n';
}

TEST(FolderMap, PlacesFilesByTheirNamesAndMasksTheGaps)
{
    TempDir dir;
    // Fills a 3 x 2 grid of scan_x00X_y00Y.txt files but leaves out x 1, y 0, making one gap in
    // six.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            if (!(x == 1 && y == 0))
                WritePoint(dir / ("scan_x00" + std::to_string(x) + "_y00" + std::to_string(y) + ".txt"), 100 * y + x);
    // A file with no position in its name; exactly one warning is still expected.
    WriteFile(dir / "notes.txt", "not a point");
    const auto map = OpenMapSource(dir.path().string());
    EXPECT_EQ(map->Layout().Columns, 3);
    EXPECT_EQ(map->Layout().Rows, 2);
    ASSERT_EQ(map->Warnings().size(), 1u);
    EXPECT_NE(map->Warnings()[0].find("1 of the 6 grid positions have no file (first: x 1, y 0)"), std::string::npos)
        << map->Warnings()[0];
    MapRow row;
    map->ReadRow(0, row);
    EXPECT_EQ(row.Damage[1], "no file for x 1, y 0");
    // Point x 2, y 0 was written with height 2, so its first value is 2 + 0.
    EXPECT_FLOAT_EQ(row.Spectrum(2)[0], 2);
    map->ReadRow(1, row);
    // Point x 1, y 1 has height 101, so value 5 is 106.
    EXPECT_FLOAT_EQ(row.Spectrum(1)[5], 106);
    // Directories are ignored and upper-case X and Y are accepted; a name without a y part gives
    // no position.
    EXPECT_EQ(GridPositionOfName("a/b_X12_Y3.csv"), std::make_pair(12, 3));
    EXPECT_FALSE(GridPositionOfName("b_x12.txt"));
}

TEST(FolderMap, ReadsAnIndexTableAndNamesItsBadRows)
{
    TempDir dir;
    fs::create_directories(dir / "points");
    WritePoint(dir / "points" / "a.txt", 1);
    WritePoint(dir / "points" / "b.txt", 2);
    // Semicolon-separated index whose paths lie under the index's own folder.
    WriteFile(dir / "index.csv", "file;x;y\npoints/a.txt;0;0\npoints/b.txt;1;0\n");
    const auto map = OpenMapSource((dir / "index.csv").string());
    EXPECT_EQ(map->Layout().Columns, 2);
    MapRow row;
    map->ReadRow(0, row);
    // b.txt, height 2, sits at x 1.
    EXPECT_FLOAT_EQ(row.Spectrum(1)[0], 2);

    WriteFile(dir / "bad.csv", "file,x,y\npoints/a.txt,0,0\npoints/b.txt,1.5,0\n");
    try {
        OpenMapSource((dir / "bad.csv").string());
        ADD_FAILURE() << "a position of 1.5 was taken";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    // Two files on the same position 0, 0 must be refused.
    WriteFile(dir / "twice.csv", "file,x,y\npoints/a.txt,0,0\npoints/b.txt,0,0\n");
    EXPECT_THROW(OpenMapSource((dir / "twice.csv").string()), FileError);
}

// A series of columns x rows frames of 8 pixels on a falling axis, frame f pixel i = 1000 f + i.
synth::SifLayout RasterSif(const std::string& userText, int frames)
{
    // With the polynomial 410 - 0.5 p, pixel 1 sits at 409.5 and pixel 8 at 406, the falling axis
    // that the tests expect read rising.
    synth::SifLayout layout;
    layout.UserText = userText;
    layout.Frames = frames;
    layout.XPolynomial = "410 -0.5 0 0";
    layout.Marker = "1";
    return layout;
}

TEST(SifMap, PlacesTheFramesOfASerpentineRasterOnItsGrid)
{
    TempDir dir;
    const fs::path file = dir / "raster.sif";
    // The user text asks for 3 columns, 2 rows, a 50 um step and a serpentine path, which the six
    // frames fill.
    WriteFile(file, synth::BuildSif(RasterSif("Line scan of a rock.\nRaster 3 x 2, step 50 um, serpentine", 6)));
    const auto map = OpenMapSource(file.string());
    const MapLayout& layout = map->Layout();
    ASSERT_EQ(layout.Columns, 3);
    ASSERT_EQ(layout.Rows, 2);
    EXPECT_DOUBLE_EQ(layout.ColumnStep(), 50);
    ASSERT_EQ(layout.Wavelengths.size(), 8u);
    EXPECT_DOUBLE_EQ(layout.Wavelengths.front(), 406);  // pixel 8, the axis read rising
    EXPECT_DOUBLE_EQ(layout.Wavelengths.back(), 409.5);
    EXPECT_TRUE(map->Warnings().empty());
    MapRow row;
    map->ReadRow(0, row);
    // The axis is stored reversed, so pixel 0 of a frame lands at wavelength index 7 and pixel 7
    // at index 0; frame 1 is column 1 of row 0.
    EXPECT_FLOAT_EQ(row.Spectrum(1)[7], synth::SifPixel(1, 0));
    EXPECT_FLOAT_EQ(row.Spectrum(1)[0], synth::SifPixel(1, 7));
    map->ReadRow(1, row);  // run backwards: frame 3 is the last column
    // In a serpentine raster, frames 3, 4 and 5 fill columns 2, 1 and 0 of row 1.
    EXPECT_FLOAT_EQ(row.Spectrum(2)[7], synth::SifPixel(3, 0));
    EXPECT_FLOAT_EQ(row.Spectrum(0)[7], synth::SifPixel(5, 0));
}

TEST(SifMap, MasksThePointsACutOrShortSeriesDoesNotHold)
{
    TempDir dir;
    const fs::path file = dir / "cut.sif";
    std::string bytes = synth::BuildSif(RasterSif("Raster 2 x 3", 5));
    // Raster 2 x 3 has 6 points but the series only 5 frames; row 2, column 0 is frame 2 x 2 + 0 =
    // 4, lost to the cut, and row 2, column 1 has no frame at all.
    bytes.resize(bytes.size() - 8 - 10);  // the footer and the end of the last frame
    WriteFile(file, bytes);
    const auto map = OpenMapSource(file.string());
    ASSERT_EQ(map->Warnings().size(), 1u);
    EXPECT_NE(map->Warnings()[0].find("cut after frame #4 of 5"), std::string::npos);
    MapRow row;
    map->ReadRow(1, row);
    // Row 1, column 1 is frame 3, which is whole in the file.
    EXPECT_TRUE(row.Usable(1));
    map->ReadRow(2, row);
    EXPECT_NE(row.Damage[0].find("frame #4 is not in the file"), std::string::npos);
    EXPECT_NE(row.Damage[1].find("not measured"), std::string::npos);
}

TEST(SifMap, RefusesSeriesThatAreNotAMapWithTheReason)
{
    TempDir dir;
    struct Case {
        synth::SifLayout Layout;
        std::string Why;
    };
    // Each case must fail with its reason and the file name.
    std::vector<Case> cases = {
        {RasterSif("Kinetic series", 6), "does not describe a raster"},
        {RasterSif("Raster 2 x 2", 6), "6 frames, more than the 2 x 2 points"},
        {RasterSif("Raster 3 x 2 Calibration data for frame 1 : 400, 0.5, 0, 0", 6), "own wavelength calibration"},
    };
    // Valid raster text, but the x axis is not labelled as wavelength.
    cases.push_back({RasterSif("Raster 3 x 2", 6), "not wavelength"});
    cases.back().Layout.XLabel = "Raman shift";
    cases.push_back({RasterSif("Raster 3 x 2", 6), "images of 2 rows"});
    // A sub-image setting under which each frame is an image of 2 rows rather than one spectrum.
    cases.back().Layout.SubImages = {{1, 128, 8, 1, 64, 1}};
    for (const Case& c : cases) {
        const fs::path file = dir / "series.sif";
        WriteFile(file, synth::BuildSif(c.Layout));
        try {
            OpenMapSource(file.string());
            ADD_FAILURE() << "opened: " << c.Why;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("series.sif"), std::string::npos);
            // Only a raster not said is one the caller can ask for.
            EXPECT_EQ(dynamic_cast<const RasterNotSaid*>(&e) != nullptr, c.Why == "does not describe a raster");
        }
    }
    // A raster given stands in for the one the file does not say.
    const fs::path file = dir / "series.sif";
    WriteFile(file, synth::BuildSif(RasterSif("Kinetic series", 6)));
    // A raster given by the caller is read as columns x rows, giving 3 rows for the 6 frames.
    EXPECT_EQ(OpenMapSource(file.string(), "2x3")->Layout().Rows, 3);
}

TEST(SifMap, ReadsTheRasterOfAUserTextOrACommandLine)
{
    // An upper-case keyword with a colon and a fractional step are accepted; without a serpentine
    // word, Serpentine stays false.
    const auto text = RasterOfUserText("RASTER: 120x80 step 12.5 um");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Columns, 120);
    EXPECT_EQ(text->Rows, 80);
    EXPECT_DOUBLE_EQ(text->StepMicrons, 12.5);
    EXPECT_FALSE(text->Serpentine);
    // Refused: empty text, series wording without a raster, a zero dimension, and a grid far too
    // large.
    for (const char* none : {"", "Image 1 to 4 in series of 4.", "Raster 0 x 5", "Raster 3000000 x 3000000"})
        EXPECT_FALSE(RasterOfUserText(none)) << none;
    // RasterOfText trims blanks and needs an x between the numbers, not "by".
    EXPECT_EQ(RasterOfText(" 20 x 15 ")->Columns, 20);
    EXPECT_FALSE(RasterOfText("20 by 15"));
}

}  // namespace
}  // namespace orvessa
