// orvessa-cli map: an imaging run analysed point by point into a result file, its pictures and
// its table.
#include "cli_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace orvessa {

using namespace cli_run;

namespace {

// The column `name` of a CSV table of points, by x and y.
std::map<std::pair<int, int>, std::string> Column(const std::string& table, const std::string& name)
{
    // The first line is the header; each later row's first two fields are read as x and y.
    std::istringstream lines(table);
    std::string header;
    std::getline(lines, header);
    std::vector<std::string> names;
    std::istringstream fields(header);
    // Fields are split at every comma, with no quoting.
    for (std::string f; std::getline(fields, f, ',');)
        names.push_back(f);
    // The position of the named column in the header, or the header's length when no column has
    // that name.
    const auto at = static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    std::map<std::pair<int, int>, std::string> column;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> values;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');)
            values.push_back(f);
        // Rows too short to reach the column are skipped rather than read past their end.
        if (at < values.size())
            column[{std::stoi(values[0]), std::stoi(values[1])}] = values[at];
    }
    return column;
}

// Runs the same map three times: a full analysis, a rerun into the same result file, and a rerun
// with a different analysis.
TEST(CliMap, LineMapsShowTheInclusionAndTheVeinAndARerunGoesOn)
{
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    const std::string common = "map --settings " + Quoted(dir / "settings.ini") + " --elements Fe,Cr,Ni,Mn,Cu --out " +
                               Quoted(dir / "steel.h5") + " ";
    const std::string map = Quoted(Example("maps/steel-map.h5"));
    // The picture writer needs Qt and comes with the desktop's build, not with a build of the core alone.
    const bool pictures = std::filesystem::exists(BinDir() / "orvessa-map-png.so");
    const CliResult run = Cli(common + "--table " + Quoted(dir / "points.csv") +
                              (pictures ? " --png " + Quoted(dir / "png") : std::string()) + " " + map);
    ASSERT_EQ(run.Status, 0) << run.Err;
    // 100 x 75 gives 7500 points, all of them analysed in this first run.
    EXPECT_NE(run.Out.find("steel-map.h5: 100 x 75 points, 7500 analysed in"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("; 0 damaged"), std::string::npos) << run.Out;
    const std::string table = ReadFile(dir / "points.csv");
    const auto nickel = Column(table, "Ni line_intensity");
    const auto copper = Column(table, "Cu line_intensity");
    // One table entry per point, keyed by x and y.
    ASSERT_EQ(nickel.size(), 7500u);
    // The inclusion is centred at 65 % of the width and 40 % of the height, the vein crosses the
    // lower left corner.
    EXPECT_GT(std::stod(nickel.at({65, 30})), 3 * std::stod(nickel.at({10, 60})));
    // (5, 68) lies in the lower left corner where the vein runs; (90, 70) is in the lower right.
    EXPECT_GT(std::stod(copper.at({5, 68})), 10 * std::stod(copper.at({90, 70})));
    if (pictures) {
        const std::string png = ReadFile(dir / "png" / "Ni_line_intensity.png");
        // A PNG file starts with one byte followed by the letters "PNG", which is what bytes 1 to
        // 3 hold.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }

    // The same analysis into the same result file analyses nothing new and reports all 75 rows as
    // already done.
    const CliResult again = Cli(common + map);
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_NE(again.Err.find("going on with"), std::string::npos) << again.Err;
    EXPECT_NE(again.Out.find("0 analysed"), std::string::npos) << again.Out;
    EXPECT_NE(again.Out.find("75 rows done before"), std::string::npos) << again.Out;

    // Another analysis into the same result file is refused, not mixed in.
    const CliResult other = Cli(common + "--lines Ni:341.48 " + map);
    EXPECT_EQ(other.Status, 1);
    EXPECT_NE(other.Err.find("remove it or write to another file"), std::string::npos) << other.Err;
}

TEST(CliMap, IdentifiesEveryPointOfAFolderMap)
{
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    const CliResult run = Cli("map --identify --elements Fe,Cr,Ni,Mn,Cu,Zn --settings " + Quoted(dir / "settings.ini") +
                              " --out " + Quoted(dir / "points.h5") + " --table " + Quoted(dir / "points.csv") + " " +
                              Quoted(Example("maps/steel-points")));
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string table = ReadFile(dir / "points.csv");
    const auto iron = Column(table, "Fe status");
    const auto zinc = Column(table, "Zn status");
    // The folder map is 12 x 9, so the table has 108 points.
    ASSERT_EQ(iron.size(), 12u * 9u);
    for (const auto& [point, status] : iron)
        EXPECT_EQ(status, "4") << point.first << ", " << point.second;  // Detected
    for (const auto& [point, status] : zinc)
        EXPECT_LE(std::stoi(status), 2) << point.first << ", " << point.second;
}

TEST(CliMap, MapsASifSeriesOnTheRasterItsCommentTells)
{
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    const CliResult run = Cli("map --elements Si,Al,Ca,Na,Mg,Fe --settings " + Quoted(dir / "settings.ini") +
                              " --out " + Quoted(dir / "grain.h5") + " --table " + Quoted(dir / "points.csv") + " " +
                              Quoted(Example("maps/zoned-grain-raster.sif")));
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The raster comes from the file's comment: 40 x 30 gives 1200 points.
    EXPECT_NE(run.Out.find("zoned-grain-raster.sif: 40 x 30 points, 1200 analysed"), std::string::npos) << run.Out;
    const auto aluminium = Column(ReadFile(dir / "points.csv"), "Al line_intensity");
    ASSERT_EQ(aluminium.size(), 1200u);
    // The plagioclase grain in the middle holds the aluminium, the pyroxene in the corners little.
    for (const auto& corner : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}})
        EXPECT_GT(std::stod(aluminium.at({20, 15})), 3 * std::stod(aluminium.at(corner)));
}

TEST(CliMap, BadInputIsNamed)
{
    TempDir dir;
    WriteFile(dir / "settings.ini", "");
    // A zero-byte file that exists but cannot be read as a map.
    WriteFile(dir / "empty.h5", "");
    const std::string common =
        "map --settings " + Quoted(dir / "settings.ini") + " --out " + Quoted(dir / "r.h5") + " ";
    // Faulty options are expected to exit 2 and unreadable or mismatched inputs 1; Says is a piece
    // of stderr.
    const struct {
        std::string Args;
        int Status;
        const char* Says;
    } cases[] = {
        {"--lines Ni:abc " + Quoted(Example("maps/steel-map.h5")), 2, "is not a line"},
        {"--lines Ni:700 " + Quoted(Example("maps/steel-map.h5")), 2, "do not fit inside the map's"},
        {"--identify --lines Ni:341.48 " + Quoted(Example("maps/steel-map.h5")), 2, "not both"},
        {Quoted(dir / "empty.h5"), 1, "cannot be read as an HDF5 map"},
        {Quoted(dir / "nothing"), 1, "was not found"},
        {"--raster 40by30 " + Quoted(Example("maps/zoned-grain-raster.sif")), 2, "is not columns x rows"},
        {"--raster 40x30 " + Quoted(Example("maps/steel-map.h5")), 2, "is for a SIF series"},
        {"--raster 10x10 " + Quoted(Example("maps/zoned-grain-raster.sif")), 1, "more than the 10 x 10 points"},
    };
    for (const auto& c : cases) {
        const CliResult run = Cli(common + c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Args << '\n' << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    }
}

}  // namespace

}  // namespace orvessa
