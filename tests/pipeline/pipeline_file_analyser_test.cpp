// The analyser of the faces without windows: sessions that copy line files loaded once, and
// spectra handed over in memory.
#include "config/ini_file.h"
#include "elements/line_database.h"
#include "pipeline/file_analyser.h"
#include "pipeline_fixture.h"

#include <cstdio>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

// A table of two acquisitions of the synthetic lines, written with every digit of the values.
std::vector<Vector> WriteTable(const std::filesystem::path& file, const SyntheticLines& s)
{
    // The second acquisition starts as a copy of the first and is written at half its size in
    // column b.
    const std::vector<Vector> shots = {s.Int, Vector(s.Int.begin(), s.Int.end())};
    std::string text = "wl,a,b\n";
    char line[96];
    for (size_t k = 0; k < s.WL.size(); ++k) {
        // %.17g prints each double with enough digits to read back bit for bit, so the arrays
        // returned below equal what Analyse reads from the file.
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", s.WL[k], shots[0][k], 0.5 * shots[1][k]);
        text += line;
    }
    WriteFile(file, text);
    // The same multiply by 0.5 as in the file text, so the returned second column holds the same
    // values the file holds.
    std::vector<Vector> columns = shots;
    for (double& v : columns[1])
        v *= 0.5;
    return columns;
}

std::string Report(FileAnalyser& analyser, const std::string& error)
{
    // Analyse and AnalyseArrays return an empty string on success and an error text otherwise.
    EXPECT_EQ(error, "");
    return JsonReportLine(analyser.View());
}

}  // namespace

TEST_F(PipelineTest, SessionsCopyingLoadedLinesAnalyseAsSessionsReadingThem)
{
    const std::string file = (dir / "table.csv").string();
    WriteTable(file, Synthetic(300, 420, 1500, kLines));
    // The states of the settings file: copper disabled.
    WriteFile(dir / "states.ini", "[Copper]\nEnabled=0\n");
    // The reading session takes copper's disabled state from this file while it reads the line
    // files itself.
    const IniFile states((dir / "states.ini").string());
    AnalysisOptions reading;
    reading.Session.LineFileFolder = config.LineFileFolder;
    reading.Session.ElementStates = &states;

    ElementTable loaded;
    const PeriodicTable layout(loaded);
    // The line files are read once into `loaded` with the same states, and the copying session
    // takes its elements from that table.
    ASSERT_TRUE(StartElementDatabase(loaded, layout, config.LineFileFolder, &states, LineMeasure::Intensity, {}));
    AnalysisOptions copying;
    copying.Session.LoadedLines = &loaded;

    FileAnalyser reader(reading), copier(copying);
    const std::string expected = Report(reader, reader.Analyse(file));
    EXPECT_EQ(Report(copier, copier.Analyse(file)), expected);
    // The copy carries each element's enabled state: copper off, iron on.
    EXPECT_FALSE(copier.CurrentSession().Elements().BySymbol("Cu")->Enabled());
    EXPECT_TRUE(copier.CurrentSession().Elements().BySymbol("Fe")->Enabled());
    // A disabled element has no entry in the report.
    EXPECT_EQ(expected.find("\"symbol\":\"Cu\""), std::string::npos);
}

TEST_F(PipelineTest, ArraysAreOpenedAsTheTableHoldingThem)
{
    const std::string file = (dir / "shots.csv").string();
    const SyntheticLines s = Synthetic(300, 420, 1500, kLines);
    const std::vector<Vector> columns = WriteTable(file, s);
    AnalysisOptions options;
    options.Session.LineFileFolder = config.LineFileFolder;
    options.Elements = std::vector<std::string>{"Fe", "Cu", "Na"};
    FileAnalyser analyser(options);

    const std::string expected = Report(analyser, analyser.Analyse(file));
    EXPECT_EQ(Report(analyser, analyser.AnalyseArrays(file, s.WL, columns)), expected);
    // Two acquisitions give three frames, as twenty give twenty-one in the multi-frame test: the
    // acquisitions and their mean.
    EXPECT_EQ(analyser.CurrentSession().Current().FrameCount(), 3);

    // A single point or no acquisition counts as no spectrum. An acquisition of 10 values against
    // 1500 wavelengths gets its own message.
    EXPECT_EQ(analyser.AnalyseArrays("one point", {300.0}, {{5.0}}), "No spectrum found in one point");
    EXPECT_EQ(analyser.AnalyseArrays("none", s.WL, {}), "No spectrum found in none");
    EXPECT_EQ(analyser.AnalyseArrays("short", s.WL, {Vector(10, 1.0)}),
              "every acquisition needs one intensity per wavelength");
}

}  // namespace orvessa
