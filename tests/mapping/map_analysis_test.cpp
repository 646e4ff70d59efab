/*
 * Tests per-point map analysis. A MapSource gives the map's layout and one row of spectra at a
 * time, and a plan built from line requests or from an identification setup names the quantities
 * measured at each point. RunMap reads rows, measures them and writes each row to a
 * MapResultStore, which is either a result file or a MemoryMapStore. The tests cover line
 * integration, refused requests, resuming a stopped run without redoing finished rows, refusing
 * another analysis's file, equal values on one or three threads, and an instrument offset found
 * for the whole map.
 */
#include "base/errors.h"
#include "config/settings.h"
#include "engine/results.h"
#include "mapping/line_plan.h"
#include "mapping/map_result_file.h"
#include "mapping/map_run.h"
#include "mapping/map_table.h"
#include "mapping/pixel_analysis.h"
#include "readers/map_source.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace orvessa {
namespace {

// A map held in memory: at point (c, r) a Gaussian line at 400 nm of area c + 1 (nm counts) on a
// sloping continuum; the point (1, 1) has no numbers; reading counts the rows read.
class LineMapSource : public MapSource {
public:
    LineMapSource(int columns, int rows)
    {
        layout_.FileName = "memory";
        layout_.Columns = columns;
        layout_.Rows = rows;
        // The map has 400 wavelengths from 390 to 409.95 nm in 0.05 nm steps.
        for (int i = 0; i < 400; ++i)
            layout_.Wavelengths.push_back(390 + 0.05 * i);
    }
    const MapLayout& Layout() const override { return layout_; }
    void ReadRow(int row, MapRow& into) override
    {
        ++RowsRead;
        const size_t n = layout_.Wavelengths.size();
        into.Row = row;
        into.Points = static_cast<int>(n);
        // Intensities are stored column after column, with the n points of column c starting at c
        // * n.
        into.Intensity.assign(static_cast<size_t>(layout_.Columns) * n, 0);
        into.Damage.assign(static_cast<size_t>(layout_.Columns), "");
        const double sigma = 0.08;
        for (int c = 0; c < layout_.Columns; ++c)
            for (size_t i = 0; i < n; ++i) {
                const double wl = layout_.Wavelengths[i];
                const double z = (wl - 400) / sigma;
                // The Gaussian is divided by sigma * sqrt(2 pi), so its area is exactly c + 1. For
                // example, column 3 has area 4 and a peak height near 4 / 0.2005, about 20.
                const double line = (c + 1) / (sigma * std::sqrt(2 * M_PI)) * std::exp(-0.5 * z * z);
                // The continuum rises 2 counts per nm from 50. Adding NaN turns every point of the
                // spectrum at column 1, row 1 into NaN.
                into.Intensity[static_cast<size_t>(c) * n + i] =
                    static_cast<float>(50 + 2 * (wl - 390) + line + (row == 1 && c == 1 ? NAN : 0));
            }
        MarkDamagedSpectra(into);
    }
    // Counts each ReadRow call. The resume test resets it to check that only unfinished rows are
    // read.
    int RowsRead = 0;

private:
    MapLayout layout_;
};

TEST(LineMaps, IntegrateALineAboveASlopingContinuum)
{
    LineMapSource source(4, 3);
    Settings settings;
    settings.LineSigma = 0.08;
    const LinePlan plan =
        PlanRequestedLines(ParseLineRequests("Test:400,395"), source.Layout().Wavelengths, settings, "Test 400");
    ASSERT_EQ(plan.Quantities.size(), 4u);  // two lines, the ratio of the second to the first, total
    EXPECT_EQ(plan.Quantities[2].Measure, "ratio_to_Test 400");
    MapRow row;
    source.ReadRow(0, row);
    std::vector<double> values(plan.Quantities.size());
    for (int c = 0; c < 4; ++c) {
        // The same plan measures each column's spectrum into values, in the order of
        // plan.Quantities.
        MeasureLines(plan, row.Spectrum(c), values.data());
        // The window holds +-3 widths of the line, 99.7 % of its area; its far wings lift the
        // continuum by a little.
        EXPECT_NEAR(values[0], 0.997 * (c + 1), 0.01 * (c + 1) + 0.01) << "column " << c;
        // No line lies at 395 nm, so that line's value is expected near 0.
        EXPECT_NEAR(values[1], 0, 0.02);
    }
}

TEST(LineMaps, RefuseLinesOutsideTheMapAndListsThatAreNoLines)
{
    LineMapSource source(2, 2);
    const Settings settings;
    // 341.48 nm lies outside the map's 390 to 409.95 nm.
    EXPECT_THROW(PlanRequestedLines(ParseLineRequests("Ni:341.48"), source.Layout().Wavelengths, settings, ""),
                 std::invalid_argument);
    // An element with no wavelength, text that is no number, a negative wavelength and an empty
    // list are each refused.
    for (const char* list : {"Ni:", "abc", "Ni:-3", ""})
        EXPECT_THROW(ParseLineRequests(list), std::invalid_argument) << list;
    const auto parsed = ParseLineRequests("Ni:341.48,589");
    // The element name is joined to the first wavelength, while the bare 589 after the comma keeps
    // only its number as its subject.
    EXPECT_EQ(parsed[0].Subject, "Ni 341.48");
    EXPECT_EQ(parsed[1].Subject, "589");
}

std::unique_ptr<MapPlan> TestPlan(const MapLayout& layout)
{
    Settings settings;
    settings.LineSigma = 0.08;
    // A single line at 400 nm, whose plan has two quantities: the line intensity and the total
    // intensity.
    return LineMapPlan(PlanRequestedLines(ParseLineRequests("Test:400"), layout.Wavelengths, settings, ""));
}

// A store that stops the run after a number of rows, as a user or a crash would.
class StoppingStore : public MapResultStore {
public:
    // Holds references to the wrapped store and the stop source, so both must outlive it. After
    // the given number of WriteRow calls it requests a stop, and RunMap sees the stop through
    // options.Stop.
    StoppingStore(MapResultStore& inner, std::stop_source& stop, int after) : inner_(inner), stop_(stop), after_(after)
    {
    }
    bool RowDone(int row) const override { return inner_.RowDone(row); }
    void WriteRow(const MapRowResult& row) override
    {
        inner_.WriteRow(row);
        if (++written_ == after_)
            stop_.request_stop();
    }

private:
    MapResultStore& inner_;
    std::stop_source& stop_;
    int after_;
    int written_ = 0;
};

TEST(MapRun, AStoppedRunGoesOnWhereItStoppedAndMasksDamagedPoints)
{
    TempDir dir;
    const std::string path = (dir / "result.h5").string();
    LineMapSource source(5, 6);
    const auto plan = TestPlan(source.Layout());
    {
        // The first run's file lives only in this block, so it is closed before the same path is
        // opened again.
        const auto file = MapResultFile::OpenOrCreate(path, source.Layout(), plan->Quantities(), plan->Description());
        std::stop_source stop;
        StoppingStore store(*file, stop, 2);
        MapRunOptions options;
        options.Stop = stop.get_token();
        // The stop comes after the second row is written, so the run reports two rows analysed and
        // is marked as stopped.
        const MapRunSummary first = RunMap(source, *plan, store, options);
        EXPECT_TRUE(first.Stopped);
        EXPECT_EQ(first.RowsAnalysed, 2);
        EXPECT_EQ(first.Damaged, 1);  // the point of no numbers is in row 1
    }
    source.RowsRead = 0;
    // Reopening with the same layout, quantities and description continues the file, which already
    // holds 2 finished rows.
    const auto file = MapResultFile::OpenOrCreate(path, source.Layout(), plan->Quantities(), plan->Description());
    EXPECT_EQ(file->RowsDone(), 2);
    MapRunOptions options;
    options.Jobs = 3;
    const MapRunSummary second = RunMap(source, *plan, *file, options);
    EXPECT_EQ(second.RowsSkipped, 2);
    EXPECT_EQ(second.RowsAnalysed, 4);
    // Only the 4 unfinished rows are read. No damaged point is counted again, because row 1 was
    // finished in the first run.
    EXPECT_EQ(source.RowsRead, 4);
    EXPECT_EQ(second.Damaged, 0);

    const MapResults results = ReadMapResults(path);
    ASSERT_EQ(results.Quantities.size(), 2u);
    EXPECT_EQ(results.Quantities[0].Path(), "maps/Test 400/line_intensity");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            // Values are stored row by row, so point (c, r) is at r * 5 + c.
            const float v = results.Values[0][static_cast<size_t>(r * 5 + c)];
            if (r == 1 && c == 1)
                EXPECT_TRUE(std::isnan(v));
            else
                EXPECT_NEAR(v, 0.997 * (c + 1), 0.01 * (c + 1) + 0.01) << c << ", " << r;
        }
    ASSERT_EQ(results.Damaged.size(), 1u);
    EXPECT_EQ(results.Damaged[0], "x=1 y=1: values that are not numbers");
    // Index 6 is point (1, 1), since 1 * 5 + 1 = 6.
    EXPECT_EQ(results.Mask[6], 1);

    std::ostringstream csv;
    WriteMapCsv(results, csv);
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\n')), "x,y,Test 400 line_intensity,total intensity,damaged");
    // A damaged point leaves its value cells empty in CSV and null in JSON lines, followed by the
    // reason.
    EXPECT_NE(csv.str().find("\n1,1,,,values that are not numbers\n"), std::string::npos);
    std::ostringstream lines;
    WriteMapJsonLines(results, lines);
    EXPECT_NE(lines.str().find(R"({"x":1,"y":1,"Test 400 line_intensity":null,"total intensity":null,"damaged")"),
              std::string::npos);
}

TEST(MapRun, AResultFileOfAnotherAnalysisIsNotOverwritten)
{
    TempDir dir;
    const std::string path = (dir / "result.h5").string();
    LineMapSource source(3, 2);
    const auto plan = TestPlan(source.Layout());
    MapResultFile::OpenOrCreate(path, source.Layout(), plan->Quantities(), plan->Description());
    try {
        // Same path and layout but another description, so the file is refused and the error says
        // what to do.
        MapResultFile::OpenOrCreate(path, source.Layout(), plan->Quantities(), "identification: other");
        ADD_FAILURE() << "the results of another analysis were taken over";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("remove it or write to another file"), std::string::npos) << e.what();
    }
    // A file that is no result file at all is refused too.
    WriteFile(dir / "text.h5", "not a result");
    EXPECT_THROW(MapResultFile::OpenOrCreate((dir / "text.h5").string(), source.Layout(), plan->Quantities(), "x"),
                 FileError);
}

TEST(MapRun, TheSameMapGivesTheSameValuesOnAnyNumberOfThreads)
{
    LineMapSource source(7, 9);
    const auto plan = TestPlan(source.Layout());
    MemoryMapStore one(7, 9, plan->Quantities().size());
    MemoryMapStore three(7, 9, plan->Quantities().size());
    RunMap(source, *plan, one, {});
    MapRunOptions options;
    options.Jobs = 3;
    RunMap(source, *plan, three, options);
    // NaN never equals itself, so a NaN on both sides is accepted through isnan.
    for (size_t q = 0; q < plan->Quantities().size(); ++q)
        for (size_t i = 0; i < one.Values(q).size(); ++i)
            EXPECT_TRUE(one.Values(q)[i] == three.Values(q)[i] ||
                        (std::isnan(one.Values(q)[i]) && std::isnan(three.Values(q)[i])));
}

// The example points of a steel, read as if the spectrometer put every line 0.1 nm too high.
class ShiftedMap : public MapSource {
public:
    // map_ is declared before layout_, so it is set first and layout_ can copy its layout. Each
    // wavelength is then raised by 0.1 nm, while rows are passed through unchanged.
    explicit ShiftedMap(std::unique_ptr<MapSource> map) : map_(std::move(map)), layout_(map_->Layout())
    {
        for (double& w : layout_.Wavelengths)
            w += 0.1;
    }
    const MapLayout& Layout() const override { return layout_; }
    void ReadRow(int row, MapRow& into) override { map_->ReadRow(row, into); }

private:
    std::unique_ptr<MapSource> map_;
    MapLayout layout_;
};

TEST(IdentificationMaps, TheInstrumentsOffsetIsFoundOnceAndUsedAtEveryPoint)
{
    ShiftedMap source(OpenMapSource((std::filesystem::path(ORVESSA_EXAMPLES_DIR) / "maps" / "steel-points").string()));
    AnalysisOptions options;
    options.Session.LineFileFolder = (BinDir() / "elements").string() + "/";
    options.Session.StartSettings.Verdicts = VerdictMode::Verified;
    options.Elements = std::vector<std::string>{"Fe", "Cr", "Ni", "Mn", "Cu"};
    const auto plan = IdentificationMapPlan(options, source);
    const std::string description = plan->Description();
    // The description holds the offset found for the map after ", offset ", which is 9 characters
    // long. The offset must come out near the 0.1 nm shift.
    const size_t at = description.find(", offset ");
    ASSERT_NE(at, std::string::npos) << description;
    EXPECT_NEAR(std::stod(description.substr(at + 9)), 0.1, 0.02) << description;
    MemoryMapStore store(source.Layout().Columns, source.Layout().Rows, plan->Quantities().size());
    MapRunOptions run;
    // EndRow = 2 limits the run to the first two rows, which the loop below checks point by point.
    run.EndRow = 2;
    RunMap(source, *plan, store, run);
    const auto iron = std::find_if(plan->Quantities().begin(), plan->Quantities().end(),
                                   [](const MapQuantity& q) { return q.Subject == "Fe" && q.Measure == "status"; });
    ASSERT_NE(iron, plan->Quantities().end());
    // Status values are stored as floats of the ElementStatus value.
    const auto& status = store.Values(static_cast<size_t>(iron - plan->Quantities().begin()));
    for (int i = 0; i < 2 * source.Layout().Columns; ++i)
        EXPECT_EQ(status[static_cast<size_t>(i)], static_cast<float>(ElementStatus::Detected)) << i;
}

}  // namespace
}  // namespace orvessa
