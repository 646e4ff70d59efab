/*
 * Tests how a Session opens spectra and what it reports. A file whose name holds the key
 * spectrometer is paired with its _1 or _2 partner and the two are merged. Other text, CSV and ASC
 * files are read as one spectrum on their own. Refused files throw or send a message, and the
 * session keeps what it had. The fixture's recorder collects messages, the title, noise labels and
 * the order of events. ReadWith and Reference rebuild the expected processing on a separate copy,
 * for comparison with the session's result.
 */
#include "pipeline_fixture.h"

#include "base/errors.h"
#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/peaks.h"
#include "readers/andor_ascii_reader.h"
#include "readers/csv_table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

// The processing chain of the session on a copy, to compare against.
// The file as the reader gives it, unprocessed.
std::unique_ptr<Spectrum> ReadWith(const SpectrumReader& reader, const std::string& file)
{
    Acquisition read;
    // Reads the file through the given reader alone, with no session involved.
    reader.Read(SpectrumSource(file), read, {});
    auto s = std::make_unique<Spectrum>();
    s->Load(std::move(read), 0);
    return s;
}

void Reference(Spectrum& s, int width, const WavelengthGrid& grid)
{
    // The steps in the order the session is expected to run them: smoothing with the given width,
    // the peak list, the pseudo spectrum on the session's grid, then the mask.
    Filter(s, width);
    CreatePeakList(s);
    CreatePseudo(s, grid);
    CreateMask(s);
}

TEST_F(PipelineTest, StartTakesTheGridRangeFromTheLinesAndBuildsTheElementSpectra)
{
    // A 4000-point grid from 200 to 700 nm is asked for. The range is then replaced by the first
    // and last wavelengths of the line list, rounded to 4 decimals (238.20412 becomes 238.2041),
    // while the point count is kept.
    config.StartSettings.SetGrid(200, 700, 4000);
    const Session& p = Start();
    EXPECT_TRUE(p.DatabaseComplete());
    const LineIndex& index = p.Elements().Index;
    EXPECT_EQ(p.CurrentSettings().MinWaveLength, std::round(index[0].WL * 1e4) / 1e4);
    EXPECT_EQ(p.CurrentSettings().MaxWaveLength, std::round(index[index.Count() - 1].WL * 1e4) / 1e4);
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, 4000);
    EXPECT_EQ(p.DefaultSettings().MinWaveLength, p.CurrentSettings().MinWaveLength);
    EXPECT_EQ(p.DefaultSettings().MaxWaveLength, p.CurrentSettings().MaxWaveLength);
    // The default settings share the new range but keep their own 8000 points.
    EXPECT_EQ(p.DefaultSettings().SpectrumDim, 8000);
    const Ion& feOne = p.Elements().ByNumber(26).IonAt(0);
    // Iron's first ion has a pseudo spectrum laid out on the 4000-point grid and scaled to unit
    // length, so its squares sum to 1.
    const Vector pseudo = feOne.Pseudo().Dense();
    ASSERT_EQ(pseudo.size(), 4000u);
    double sum = 0;
    for (double v : pseudo)
        sum += v * v;
    EXPECT_NEAR(sum, 1, 1e-9);
    EXPECT_TRUE(recorder.Messages.empty());
}

TEST_F(PipelineTest, MissingLineFilesAreReportedAndLeaveTheGridAlone)
{
    // With a folder that holds no line files, the database is incomplete, one message names the
    // folder, and the requested minimum of 200 nm stays.
    config.LineFileFolder = (dir / "none").string() + "/";
    config.StartSettings.SetGrid(200, 700, 4000);
    const Session& p = Start();
    EXPECT_FALSE(p.DatabaseComplete());
    EXPECT_EQ(recorder.Messages,
              std::vector<std::string>{"NO DATABASE FOUND: no line files in " + config.LineFileFolder});
    EXPECT_EQ(p.CurrentSettings().MinWaveLength, 200);
}

TEST_F(PipelineTest, PairOpenedFromTheRedFileMergesBothWithTheMergeShift)
{
    const auto blue = Synthetic(300, 420, 2400, kLines, 1);
    const auto red = Synthetic(400, 520, 2000, {404.581, 438.355, 510.554, 515.324}, 2);
    WriteSpectrometerFile(dir / "a_spectrometer_1.txt", blue);
    WriteSpectrometerFile(dir / "a_spectrometer_2.txt", red);
    // Only the merge shift is set, so red points move by 0.25 nm: 400 becomes 400.25 and the
    // merged end 520 becomes 520.25.
    config.StartSettings.MergeShift = 0.25;
    config.StartSettings.Shift = 0;

    Session& p = Start();
    // Opening the red _2 file still loads its _1 partner, and the partner's name becomes the
    // title.
    p.OpenSpectrum((dir / "a_spectrometer_2.txt").string());

    EXPECT_TRUE(recorder.Messages.empty());
    EXPECT_EQ(recorder.Title, (dir / "a_spectrometer_1.txt").string());
    EXPECT_EQ(p.Blue().Count(), 2400);
    ASSERT_EQ(p.Red().Count(), 2000);
    EXPECT_DOUBLE_EQ(p.Red().WL[0], 400.25);
    EXPECT_DOUBLE_EQ(p.Current().WL.back(), 520.25);
    EXPECT_EQ(recorder.Blue, "Blue " + FormatNoise(p.Blue().SigmaIter));
    EXPECT_EQ(recorder.Red, "Red " + FormatNoise(p.Red().SigmaIter));
    EXPECT_GT(p.Blue().SigmaIter, 0);
    // The grid is the merged spectrum's.
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, p.Current().Count());
    // The merged grid runs from the blue start at 300 to the shifted red end at 520.25.
    EXPECT_DOUBLE_EQ(p.CurrentSettings().MinWaveLength, 300);
    EXPECT_DOUBLE_EQ(p.CurrentSettings().MaxWaveLength, 520.25);
    EXPECT_EQ(p.Current().Pseudo.size(), static_cast<size_t>(p.CurrentSettings().SpectrumDim));
    // Analysed once, the peaks labelled with their owners, then drawn.
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"blue", "red", "title", "grid", "analysis", "redraw"}));
    EXPECT_TRUE(p.Analysed());
    ASSERT_NE(p.Analysis().Find("Cu"), nullptr);
    EXPECT_EQ(p.Analysis().Find("Cu")->Status, ElementStatus::Detected);
    // Each peak of the merged spectrum gets one label.
    EXPECT_EQ(p.PeakLabels().size(), p.Current().PeakList.size());
}

// A red spectrometer file written from long to short wavelengths is merged as the ascending one
// would be, with a note; merged as it stood it gave a spectrum of a few peaks and no offset.
TEST_F(PipelineTest, DescendingPartnerIsReversedWithANote)
{
    // The same pair is written twice, once as generated and once with the red points reversed, so
    // the two opens can be compared point by point.
    const auto blue = Synthetic(300, 420, 2400, kLines, 1);
    auto red = Synthetic(400, 520, 2000, {404.581, 438.355, 510.554, 515.324}, 2);
    WriteSpectrometerFile(dir / "a_spectrometer_1.txt", blue);
    WriteSpectrometerFile(dir / "a_spectrometer_2.txt", red);
    std::reverse(red.WL.begin(), red.WL.end());
    std::reverse(red.Int.begin(), red.Int.end());
    WriteSpectrometerFile(dir / "d_spectrometer_1.txt", blue);
    WriteSpectrometerFile(dir / "d_spectrometer_2.txt", red);

    Session& p = Start();
    p.OpenSpectrum((dir / "a_spectrometer_1.txt").string());
    const Vector ascendingWL = p.Current().WL;
    const Vector ascendingInt = p.Current().Int;
    const size_t peaks = p.Current().PeakList.size();
    p.OpenSpectrum((dir / "d_spectrometer_1.txt").string());
    // The note names only the partner file. The merged wavelengths, intensities and peak count
    // equal those of the ascending pair.
    EXPECT_EQ(recorder.Messages, std::vector<std::string>{"d_spectrometer_2.txt: the wavelengths descend; the "
                                                          "points were reversed into ascending order"});
    EXPECT_EQ(p.Current().WL, ascendingWL);
    EXPECT_EQ(p.Current().Int, ascendingInt);
    EXPECT_EQ(p.Current().PeakList.size(), peaks);
    EXPECT_EQ(p.Analysis().Find("Cu")->Status, ElementStatus::Detected);
}

// What is no file at all is named for what it is, and nothing changes.
TEST_F(PipelineTest, FolderDeviceOrEmptyNameIsRefusedForWhatItIs)
{
    // A spectrum is loaded first, so the test can see that the refused names leave its 1200 points
    // in place.
    WriteSpectrometerFile(dir / "h_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "h_spectrometer_1.txt").string());
    recorder.Messages.clear();
    recorder.Events.clear();
    const std::string folder = dir.path().string();
    const std::pair<std::string, std::string> cases[] = {
        {folder, "\"" + folder + "\" is a folder, not a file"},
        {"/dev/null", "\"/dev/null\" is a device, not a file"},
        {"", "No file name given"},
    };
    // Each name throws FileError with exactly its message, and no message or event is recorded.
    for (const auto& [name, message] : cases) {
        try {
            p.OpenSpectrum(name);
            ADD_FAILURE() << name << " opened";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_TRUE(recorder.Messages.empty());
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_EQ(p.Current().Count(), 1200);
}

TEST_F(PipelineTest, KeyInCapitalsPairsWithTheLowerCasePartner)
{
    // The key in capitals still finds the partner written in lower case, and the partner's full
    // path becomes the title.
    WriteSpectrometerFile(dir / "b_SPECTROMETER_1.txt", Synthetic(300, 420, 1200, kLines));
    WriteSpectrometerFile(dir / "b_spectrometer_2.txt", Synthetic(400, 520, 1000, {438.355}));
    Session& p = Start();
    p.OpenSpectrum((dir / "b_SPECTROMETER_1.txt").string());
    EXPECT_EQ(recorder.Title, (dir / "b_spectrometer_2.txt").string());
    EXPECT_EQ(p.Red().Count(), 1000);
}

TEST_F(PipelineTest, MissingPartnerIsNamedAndOneSpectrumIsMergedKeepingTheOtherLabel)
{
    WriteSpectrometerFile(dir / "b_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    WriteSpectrometerFile(dir / "b_spectrometer_2.txt", Synthetic(400, 520, 1000, {438.355}));
    WriteSpectrometerFile(dir / "c_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "b_spectrometer_1.txt").string());
    const std::string earlierRed = recorder.Red;
    // c has no _2 partner. One message names the missing file, the merged spectrum is a copy of
    // the blue one, and the red label keeps the noise of b's red file.
    p.OpenSpectrum((dir / "c_spectrometer_1.txt").string());
    EXPECT_EQ(recorder.Red, earlierRed);  // the noise of the earlier red file
    EXPECT_EQ(recorder.Title, (dir / "c_spectrometer_1.txt").string());
    EXPECT_EQ(recorder.Messages,
              (std::vector<std::string>{(dir / "c_spectrometer_2.txt").string() + " not found: only " +
                                        (dir / "c_spectrometer_1.txt").string() + " is analysed"}));
    EXPECT_EQ(p.Current().Count(), 1200);
    EXPECT_EQ(p.Current().BackgroundFree, p.Blue().BackgroundFree);  // a copy of the blue spectrum
    EXPECT_TRUE(p.Analysed());
}

TEST_F(PipelineTest, TextFilesThatCannotBeReadAreRefusedWithTheirReason)
{
    WriteFile(dir / "empty.txt", "");
    // loop.txt is a symbolic link to itself, so opening it fails with the system's error for too
    // many links.
    std::filesystem::create_symlink(dir / "loop.txt", dir / "loop.txt");
    Session& p = Start();
    for (const auto& [name, reason] :
         {std::pair{"missing.txt", "No such file or directory"}, std::pair{"missing.spa", "No such file or directory"},
          std::pair{"empty.txt", "is empty"}, std::pair{"loop.txt", "Too many levels of symbolic links"}}) {
        try {
            p.OpenSpectrum((dir / name).string());
            ADD_FAILURE() << name << " opened";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        // None of these files reports a message or loads a spectrum.
        EXPECT_TRUE(recorder.Messages.empty()) << name << ": " << recorder.Messages.front();
        EXPECT_EQ(p.Current().Count(), 0);
    }
}

TEST_F(PipelineTest, NameWithoutKeyIsReadAsTheFirstSpectrometerAfterAMessage)
{
    const std::string name = (dir / "plain.txt").string();
    WriteSpectrometerFile(name, Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    // A name without the key is read as the first spectrometer, after one message naming the file
    // used.
    p.OpenSpectrum(name);
    EXPECT_EQ(recorder.Messages, (std::vector<std::string>{"\"spectrometer\" not found. Using :" + name}));
    EXPECT_EQ(p.Blue().Count(), 1200);
    EXPECT_EQ(p.Current().Count(), 1200);
    EXPECT_EQ(recorder.Title, name);
}

TEST_F(PipelineTest, TwoColumnTextIsOpenedAsASpectrumOfItsOwn)
{
    const auto s = Synthetic(300, 420, 1500, kLines);
    // A header line, then CRLF line ends. The file is saved under both a .spa and a .csv name and
    // read as two-column text each time.
    std::string text = "Wavelength 1-1-1-1-6614\r\n";
    for (size_t k = 0; k < s.WL.size(); ++k)
        text += std::to_string(s.WL[k]) + " " + std::to_string(s.Int[k]) + "\r\n";
    for (const char* name : {"meteorite.spa", "meteorite.csv"}) {
        SCOPED_TRACE(name);
        WriteFile(dir / name, text);
        // Start is called again for each name, and the recorder is reset at the end of each pass.
        Session& p = Start();
        p.OpenSpectrum((dir / name).string());
        EXPECT_TRUE(recorder.Messages.empty());
        // Here the title is the bare file name. The spectrum stands alone: the blue spectrum stays
        // empty and the grid takes the spectrum's 1500 points.
        EXPECT_EQ(recorder.Title, name);
        EXPECT_EQ(p.Current().Count(), 1500);
        EXPECT_EQ(p.Blue().Count(), 0);
        EXPECT_EQ(p.CurrentSettings().SpectrumDim, 1500);
        EXPECT_TRUE(p.Analysed());
        ASSERT_NE(p.Analysis().Find("Cu"), nullptr);
        EXPECT_EQ(p.Analysis().Find("Cu")->Status, ElementStatus::Detected);
        recorder = Recorder{};
    }
}

TEST_F(PipelineTest, RelativeNameStartingWithTheKeyIsPaired)
{
    WriteSpectrometerFile(dir / "spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    WriteSpectrometerFile(dir / "spectrometer_2.txt", Synthetic(400, 520, 1000, {438.355}));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Session& p = Start();
    p.OpenSpectrum("spectrometer_1.txt");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(recorder.Messages.empty());
    EXPECT_EQ(recorder.Title, "spectrometer_2.txt");
    EXPECT_EQ(p.Red().Count(), 1000);
}

TEST_F(PipelineTest, CsvTableIsSmoothedWithWidth41AndClearsThePair)
{
    WriteSpectrometerFile(dir / "e_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    const auto s = Synthetic(300, 420, 1500, kLines);
    // A semicolon-separated table with a wavelength column and two intensity columns, one 5 below
    // and one 5 above the synthetic intensities.
    std::string text = "wl;a;b\n";
    for (size_t k = 0; k < s.WL.size(); ++k)
        text +=
            std::to_string(s.WL[k]) + ";" + std::to_string(s.Int[k] - 5) + ";" + std::to_string(s.Int[k] + 5) + "\n";
    WriteFile(dir / "table.csv", text);
    Session& p = Start();
    p.OpenSpectrum((dir / "e_spectrometer_1.txt").string());
    recorder.Events.clear();
    // Opening the table after a spectrometer file empties the blue spectrum, and no blue or red
    // event is sent.
    p.OpenSpectrum((dir / "table.csv").string());

    EXPECT_EQ(p.Blue().Count(), 0);
    EXPECT_EQ(recorder.Title, "table.csv");
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "grid", "analysis", "redraw"}));
    const auto ref = ReadWith(CsvTableReader(), (dir / "table.csv").string());
    // The session must smooth the table with width 41, as the reference does on its own copy.
    Reference(*ref, 41, p.Grid());
    EXPECT_EQ(p.Current().BackgroundFree, ref->BackgroundFree);
    // The test expects 3 frames from this three-column table.
    EXPECT_EQ(p.Current().FrameCount(), 3);
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, 1500);
}

TEST_F(PipelineTest, CsvTableWithOneRowIsRefused)
{
    // A header and a single data row.
    WriteFile(dir / "one.csv", "wl,int\n300,5\n");
    Session& p = Start();
    const Settings before = p.CurrentSettings();
    p.OpenSpectrum((dir / "one.csv").string());
    EXPECT_EQ(recorder.Messages, (std::vector<std::string>{"No spectrum found in one.csv"}));
    EXPECT_TRUE(recorder.Events.empty());
    // The one point stays in the current spectrum, yet no event, new grid or analysis follows.
    EXPECT_EQ(p.Current().Count(), 1);
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, before.SpectrumDim);
    EXPECT_FALSE(p.Analysed());
}

TEST_F(PipelineTest, AscFileIsSmoothedWithWidth5)
{
    const auto s = Synthetic(300, 420, 1500, kLines);
    std::string text;
    for (size_t k = 0; k < s.WL.size(); ++k)
        text += std::to_string(s.WL[k]) + "\t" + std::to_string(s.Int[k]) + "\t\n";
    // Tab-separated lines with a trailing tab, under an upper-case .ASC extension. The session
    // must smooth the file with width 5, like the reference.
    WriteFile(dir / "export.ASC", text);
    Session& p = Start();
    p.OpenSpectrum((dir / "export.ASC").string());
    const auto ref = ReadWith(AndorAsciiReader(), (dir / "export.ASC").string());
    Reference(*ref, 5, p.Grid());
    EXPECT_EQ(p.Current().BackgroundFree, ref->BackgroundFree);
    EXPECT_EQ(p.Current().PeakList.size(), ref->PeakList.size());
    EXPECT_EQ(recorder.Title, "export.ASC");
    EXPECT_TRUE(p.Analysed());
}

TEST_F(PipelineTest, ConversionErrorEndsTheOpenWithTheLinesReadBefore)
{
    // The third line has an extra comma, so conversion fails there, and the two lines before it
    // stay in the blue spectrum.
    WriteFile(dir / "d_spectrometer_1.txt", "300,10\n301,11\n302,12,\n303,13\n");
    WriteFile(dir / "d.txt", "300,10\n301,11\n302,12,\n303,13\n");
    Session& p = Start();
    EXPECT_THROW(p.OpenSpectrum((dir / "d_spectrometer_1.txt").string()), ConvertError);
    EXPECT_EQ(p.Blue().Count(), 2);
    EXPECT_FALSE(p.Analysed());
    // A missing file throws FileError instead.
    EXPECT_THROW(p.OpenSpectrum((dir / "missing.csv").string()), FileError);
    // Without a key the message comes first, then the error.
    EXPECT_THROW(p.OpenSpectrum((dir / "d.txt").string()), ConvertError);
    EXPECT_EQ(recorder.Messages,
              (std::vector<std::string>{"\"spectrometer\" not found. Using :" + (dir / "d.txt").string()}));
    EXPECT_EQ(p.Blue().Count(), 2);
}

TEST_F(PipelineTest, AGridNeedsTwoPointsAndARange)
{
    // Two points at the same wavelength give no range, so the settings are left alone and no grid
    // event is sent.
    WriteFile(dir / "flat.csv", "400,1\n400,2\n");
    WriteFile(dir / "three.csv", "400,1\n401,1\n402.5,1\n");
    Session& p = Start();
    const Settings before = p.CurrentSettings();
    p.OpenSpectrum((dir / "flat.csv").string());
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, before.SpectrumDim);
    EXPECT_EQ(p.CurrentSettings().MinWaveLength, before.MinWaveLength);
    EXPECT_EQ(std::count(recorder.Events.begin(), recorder.Events.end(), "grid"), 0);

    // Three unevenly spaced points from 400 to 402.5 give a 3-point grid with step (402.5 - 400) /
    // (3 - 1) = 1.25.
    p.OpenSpectrum((dir / "three.csv").string());
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, 3);
    EXPECT_DOUBLE_EQ(p.CurrentSettings().MinWaveLength, 400);
    EXPECT_DOUBLE_EQ(p.CurrentSettings().MaxWaveLength, 402.5);
    EXPECT_DOUBLE_EQ(p.Grid().Step, 1.25);
}

TEST_F(PipelineTest, EmptySpectrumIsNotAnalysedAndAnElementWithoutResultHasNoShare)
{
    Session& p = Start();
    // Nothing has been opened, so Analyse records no analysis, and iron, having no result, gets
    // share 0.
    p.Analyse();
    EXPECT_EQ(recorder.Analyses, 0);
    EXPECT_EQ(p.ElementShare(p.Elements().ByNumber(26)), 0);
}

TEST_F(PipelineTest, NewSettingsRebuildTheGridSignalAndAnalyseAgain)
{
    WriteSpectrometerFile(dir / "f_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "f_spectrometer_1.txt").string());
    Settings changed = p.CurrentSettings();
    // A 600-point grid and a line width of 0.1 are applied. The spectrum's pseudo spectrum and
    // mask, and iron's pseudo spectrum, are rebuilt at 600 points, then one analysis and one
    // redraw follow.
    changed.SetGrid(300, 420, 600);
    changed.LineSigma = 0.1;
    recorder.Events.clear();
    p.ApplySettings(changed);
    EXPECT_EQ(p.Current().Pseudo.size(), 600u);
    EXPECT_EQ(p.Current().Mask.size(), 600u);
    EXPECT_EQ(p.Elements().ByNumber(26).IonAt(0).Pseudo().Dim(), 600);
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"analysis", "redraw"}));
    // This is the peak tolerance the test expects once LineSigma is 0.1.
    EXPECT_EQ(p.Analysis().Peaks.Tolerance, 0.2);
}

TEST_F(PipelineTest, RestartGoesBackToTheStartSettingsWithoutSpectra)
{
    WriteSpectrometerFile(dir / "g_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    const Settings start = p.CurrentSettings();
    p.OpenSpectrum((dir / "g_spectrometer_1.txt").string());
    ASSERT_NE(p.CurrentSettings().SpectrumDim, start.SpectrumDim);
    // Restart returns to the grid of the start settings and drops every spectrum and peak label.
    // It also sets the red shift back to the start MergeShift and leaves nothing analysed.
    p.Restart();
    EXPECT_EQ(p.CurrentSettings().SpectrumDim, start.SpectrumDim);
    EXPECT_EQ(p.CurrentSettings().MinWaveLength, start.MinWaveLength);
    EXPECT_EQ(p.Blue().Count(), 0);
    EXPECT_EQ(p.Current().Count(), 0);
    EXPECT_EQ(p.Red().Shift(), start.MergeShift);
    EXPECT_FALSE(p.Analysed());
    EXPECT_TRUE(p.PeakLabels().empty());
}

}  // namespace

}  // namespace orvessa
