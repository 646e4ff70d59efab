/*
 * Drives the spectrum pipeline through its opening branches on files written into a temporary
 * folder. The branches are paired spectrometer files merged with a shift, a single file without a
 * partner, a name without the pairing key, CSV tables and ASC exports smoothed with their own
 * widths, and failing reads. The fixture's recorder captures the labels, the title and the order
 * of events, and the global Options hold the grid the pipeline adopts. Where a file is processed,
 * the result is compared with the same reader and processing steps run by hand on a separate
 * Spectrum.
 */
#include "readers/andor_ascii_reader.h"
#include "readers/csv_table_reader.h"
#include "pipeline_fixture.h"

#include "base/errors.h"
#include "base/messages.h"
#include "processing/filter.h"
#include "processing/peaks.h"
#include "processing/grid_signal.h"

#include <gtest/gtest.h>

using namespace pipeline_fixture;

namespace {

// The processing chain of the pipeline on a copy, to compare against.
void Reference(Spectrum& s, int width)
{
    // Width is the smoothing width passed to Filter; the CSV test uses 41 and the ASC test 5, and
    // the comparisons hold only if the pipeline used the same width.
    Filter(s, width);
    CreatePeakList(s);
    CreatePseudo(s);
    CreateMask(s);
}

// Opening the red file still loads both: the blue file (300 to 420, 2400 points) becomes Spectrum1
// and the red one Spectrum2. The red wavelengths move by MergeShift, so its first point 400 reads
// 400.25 and the merged end 520 reads 520.25. The title shows the partner's name, and the adopted
// grid runs from 300 to that shifted end.
TEST_F(PipelineTest, PairOpenedFromTheRedFileMergesBothWithTheMergeShift)
{
    const auto blue = Synthetic(300, 420, 2400, kLines, 1);
    const auto red = Synthetic(400, 520, 2000, {404.581, 438.355, 510.554, 515.324}, 2);
    WriteSpectrometerFile(dir / "a_spectrometer_1.txt", blue);
    WriteSpectrometerFile(dir / "a_spectrometer_2.txt", red);
    Options.MergeShift = 0.25;
    Options.Shift = 0;

    MessageCollector messages;
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum((dir / "a_spectrometer_2.txt").string());

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(recorder.Title, (dir / "a_spectrometer_1.txt").string());
    EXPECT_EQ(p.Spectrum1->Count(), 2400);
    ASSERT_EQ(p.Spectrum2->Count(), 2000);
    EXPECT_DOUBLE_EQ(p.Spectrum2->WL[0], 400.25);
    EXPECT_DOUBLE_EQ(p.Spectrum12->WL.back(), 520.25);
    // The labels are built with the same FormatNoise, so only the prefix and the source spectrum
    // are checked here.
    EXPECT_EQ(recorder.Blue, "Blue " + FormatNoise(p.Spectrum1->SigmaIter));
    EXPECT_EQ(recorder.Red, "Red " + FormatNoise(p.Spectrum2->SigmaIter));
    EXPECT_GT(p.Spectrum1->SigmaIter, 0);
    // The grid is the merged spectrum's.
    EXPECT_EQ(Options.SpectrumDim, p.Spectrum12->Count());
    EXPECT_DOUBLE_EQ(Options.MinWaveLength, 300);
    EXPECT_DOUBLE_EQ(Options.MaxWaveLength, 520.25);
    EXPECT_EQ(p.Spectrum12->Pseudo.size(), static_cast<size_t>(Options.SpectrumDim));
    // Analysed once, the peaks labelled with their owners, then drawn.
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"blue", "red", "title", "grid", "analysis", "redraw"}));
    EXPECT_TRUE(p.Analysed());
    EXPECT_EQ(analysis.Source, p.Spectrum12.get());
    ASSERT_NE(analysis.Find("Cu"), nullptr);
    EXPECT_EQ(analysis.Find("Cu")->Status, esDetected);
    // One label for each merged peak.
    EXPECT_EQ(p.PeakLabels().size(), p.Spectrum12->PeakList.size());
}

// A key in capitals still finds a partner; the partner's name carries the lower-case key, and that
// lower-case file is the one read.
TEST_F(PipelineTest, KeyInCapitalsPairsWithTheLowerCasePartner)
{
    WriteSpectrometerFile(dir / "b_SPECTROMETER_1.txt", Synthetic(300, 420, 1200, kLines));
    WriteSpectrometerFile(dir / "b_spectrometer_2.txt", Synthetic(400, 520, 1000, {438.355}));
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum((dir / "b_SPECTROMETER_1.txt").string());
    EXPECT_EQ(recorder.Title, (dir / "b_spectrometer_2.txt").string());
    EXPECT_EQ(p.Spectrum2->Count(), 1000);
}

TEST_F(PipelineTest, MissingPartnerMergesOneSpectrumAndKeepsTheOtherLabel)
{
    WriteSpectrometerFile(dir / "c_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    SpectrumPipeline p(elements, analysis, &recorder);
    p.Spectrum2->SigmaIter = 12.4;  // the noise of an earlier red file
    p.OpenSpectrum((dir / "c_spectrometer_1.txt").string());
    // The red label keeps the earlier noise, rounded in the text: 12.4 shows as "Red 12".
    EXPECT_EQ(recorder.Red, "Red 12");
    // The title names the partner even though that file does not exist.
    EXPECT_EQ(recorder.Title, (dir / "c_spectrometer_2.txt").string());
    EXPECT_EQ(p.Spectrum12->Count(), 1200);
    EXPECT_EQ(p.Spectrum12->Filtered, p.Spectrum1->Filtered);  // a copy of the blue spectrum
    EXPECT_TRUE(p.Analysed());
}

// A name without the key raises one message and is read as the blue spectrum alone, which then
// becomes the merged spectrum.
TEST_F(PipelineTest, NameWithoutKeyIsReadAsTheFirstSpectrometerAfterAMessage)
{
    const std::string name = (dir / "plain.txt").string();
    WriteSpectrometerFile(name, Synthetic(300, 420, 1200, kLines));
    MessageCollector messages;
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum(name);
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"\"spectrometer\" not found. Using :" + name}));
    EXPECT_EQ(p.Spectrum1->Count(), 1200);
    EXPECT_EQ(p.Spectrum12->Count(), 1200);
    EXPECT_EQ(recorder.Title, name);
}

TEST_F(PipelineTest, RelativeNameStartingWithTheKeyIsPaired)
{
    WriteSpectrometerFile(dir / "spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    WriteSpectrometerFile(dir / "spectrometer_2.txt", Synthetic(400, 520, 1000, {438.355}));
    // The working directory is switched so that the name has no folder, and it is put back right
    // after the open.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    MessageCollector messages;
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum("spectrometer_1.txt");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(messages.messages.empty());
    // The partner keeps the relative form of the name.
    EXPECT_EQ(recorder.Title, "spectrometer_2.txt");
    EXPECT_EQ(p.Spectrum2->Count(), 1000);
}

TEST_F(PipelineTest, CsvTableIsSmoothedWithWidth41AndClearsThePair)
{
    const auto s = Synthetic(300, 420, 1500, kLines);
    // Three columns separated by ';': the wavelength, then two intensity columns offset by -5 and
    // +5 from the synthetic intensity.
    std::string text = "wl;a;b\n";
    for (size_t k = 0; k < s.WL.size(); ++k)
        text += std::to_string(s.WL[k]) + ";" + std::to_string(s.Int[k] - 5) + ";" + std::to_string(s.Int[k] + 5) + "\n";
    WriteFile(dir / "table.csv", text);
    SpectrumPipeline p(elements, analysis, &recorder);
    // Two points loaded beforehand show that opening a table empties the blue spectrum of the
    // pair.
    p.Spectrum1->LoadedWL = {1, 2};
    p.Spectrum1->SetShift(0);
    p.OpenSpectrum((dir / "table.csv").string());

    EXPECT_EQ(p.Spectrum1->Count(), 0);
    EXPECT_EQ(recorder.Title, "table.csv");
    // No blue or red events, because a table is not a spectrometer pair.
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"title", "grid", "analysis", "redraw"}));
    Spectrum ref;
    CsvTableReader().Read((dir / "table.csv").string(), ref, {});
    Reference(ref, 41);
    EXPECT_EQ(p.Spectrum12->Filtered, ref.Filtered);
    // The table with two intensity columns is expected to yield three frames.
    EXPECT_EQ(p.Spectrum12->FrameCount(), 3);
    EXPECT_EQ(Options.SpectrumDim, 1500);
}

TEST_F(PipelineTest, CsvTableWithOneRowIsRefused)
{
    // A header and one data row are not a spectrum: a message names the file, no event is recorded
    // and Options keep their grid, although the merged spectrum holds the one point read.
    WriteFile(dir / "one.csv", "wl,int\n300,5\n");
    MessageCollector messages;
    SpectrumPipeline p(elements, analysis, &recorder);
    const Settings before = Options;
    p.OpenSpectrum((dir / "one.csv").string());
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"No spectrum found in one.csv"}));
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_EQ(p.Spectrum12->Count(), 1);
    EXPECT_EQ(Options.SpectrumDim, before.SpectrumDim);
    EXPECT_FALSE(p.Analysed());
}

TEST_F(PipelineTest, AscFileIsSmoothedWithWidth5)
{
    const auto s = Synthetic(300, 420, 1500, kLines);
    std::string text;
    for (size_t k = 0; k < s.WL.size(); ++k)
        text += std::to_string(s.WL[k]) + "\t" + std::to_string(s.Int[k]) + "\t\n";
    WriteFile(dir / "export.ASC", text);
    SpectrumPipeline p(elements, analysis, &recorder);
    p.OpenSpectrum((dir / "export.ASC").string());
    Spectrum ref;
    AndorAsciiReader().Read((dir / "export.ASC").string(), ref, {});
    Reference(ref, 5);
    EXPECT_EQ(p.Spectrum12->Filtered, ref.Filtered);
    EXPECT_EQ(p.Spectrum12->PeakList.size(), ref.PeakList.size());
    EXPECT_EQ(recorder.Title, "export.ASC");
    EXPECT_TRUE(p.Analysed());
}

TEST_F(PipelineTest, ConversionErrorEndsTheOpenWithTheLinesReadBefore)
{
    // The third line ends with a comma; the error ends the open, the two points read before it
    // stay in Spectrum1, and nothing is analysed.
    WriteFile(dir / "d_spectrometer_1.txt", "300,10\n301,11\n302,12,\n303,13\n");
    SpectrumPipeline p(elements, analysis, &recorder);
    EXPECT_THROW(p.OpenSpectrum((dir / "d_spectrometer_1.txt").string()), ConvertError);
    EXPECT_EQ(p.Spectrum1->Count(), 2);
    EXPECT_FALSE(p.Analysed());
    // A missing file raises FileError rather than giving a message.
    EXPECT_THROW(p.OpenSpectrum((dir / "missing.csv").string()), FileError);
}

// A single point, or two equal wavelengths, give no range, so AdoptGrid leaves Options and the
// recorder alone. With {400, 401, 402.5} shifted by 0.5, the grid runs from 400.5 to 403 in 3
// points, a step of (403 - 400.5) / (3 - 1) = 1.25.
TEST_F(PipelineTest, AdoptGridNeedsTwoPointsAndARange)
{
    SpectrumPipeline p(elements, analysis, &recorder);
    const Settings before = Options;
    p.Spectrum12->LoadedWL = {400};
    p.Spectrum12->SetShift(0);
    p.AdoptGrid();
    p.Spectrum12->LoadedWL = {400, 400};
    p.Spectrum12->SetShift(0);
    p.AdoptGrid();
    EXPECT_EQ(Options.SpectrumDim, before.SpectrumDim);
    EXPECT_EQ(Options.MinWaveLength, before.MinWaveLength);
    EXPECT_TRUE(recorder.Events.empty());

    p.Spectrum12->LoadedWL = {400, 401, 402.5};
    p.Spectrum12->SetShift(0.5);
    p.AdoptGrid();
    EXPECT_EQ(Options.SpectrumDim, 3);
    EXPECT_DOUBLE_EQ(Options.MinWaveLength, 400.5);
    EXPECT_DOUBLE_EQ(Options.MaxWaveLength, 403);
    EXPECT_DOUBLE_EQ(Options.Step, 1.25);
}

// A fresh pipeline has an empty merged spectrum: Analyse does not reach the recorder, and iron,
// which has no result, gets a share of 0.
TEST_F(PipelineTest, EmptySpectrumIsNotAnalysedAndAnElementWithoutResultHasNoShare)
{
    SpectrumPipeline p(elements, analysis, &recorder);
    p.Analyse();
    EXPECT_EQ(recorder.Analyses, 0);
    EXPECT_EQ(p.ElementShare(elements.ByNumber(26)), 0);
}

}  // namespace
