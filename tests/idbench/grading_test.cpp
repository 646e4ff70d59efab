/*
 * Tests the idbench scoring. Outcomes compares each drawn spectrum's elements with the elements
 * reported as Detected, leaving out the air elements on both sides. GradedResults lists the
 * reported results that are graded. Further tests check that ReadReport parses the JSON line a
 * worker prints, or the error of a failed run; that ParseOptions gives defaults and refuses bad
 * arguments; and that PrintRealScores scores real files against the elements their sources state.
 */
#include "grading.h"
#include "analyses.h"
#include "options.h"
#include "real_files.h"

#include "cli/worker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace orvessa::idbench {

namespace {

DrawnSpectrum Drawn(const std::vector<std::string>& symbols)
{
    DrawnSpectrum s{1, FileKind::CsvTable, "s0001.csv", {}};
    for (const std::string& symbol : symbols)
        s.Elements.push_back({symbol, 0.5, 20, false});
    return s;
}

FileAnalysis Reported(const std::vector<std::pair<std::string, std::string>>& statuses)
{
    FileAnalysis a;
    for (const auto& [symbol, status] : statuses)
        a.Results.push_back({symbol, status, status == "Detected" ? 0.99 : 0.2, 0, 0, 0, ""});
    return a;
}

TEST(IdbenchGrading, TheAirIsLeftOutOfTruthReportsAndCalibration)
{
    const std::vector<DrawnSpectrum> spectra = {Drawn({"Fe", "N", "O", "Ar"})};
    const std::vector<FileAnalysis> analyses = {
        Reported({{"Fe", "Detected"}, {"N", "Detected"}, {"H", "Detected"}, {"Ar", "Not found"}, {"Cu", "Possible"}})};
    const std::vector<Outcome> outcomes = Outcomes(spectra, analyses);
    // N, O and Ar are dropped from the truth, and N and H from what was reported, so only Fe is
    // left on either side.
    EXPECT_EQ(outcomes[0].Truth, (std::set<std::string>{"Fe"}));
    EXPECT_EQ(outcomes[0].Reported, (std::set<std::string>{"Fe"}));
    const std::vector<Graded> graded = GradedResults(spectra, analyses);
    // Only Fe and Cu are graded: air elements are not, nor is Ar.
    ASSERT_EQ(graded.size(), 2u);
    EXPECT_TRUE(graded[0].Present);   // Fe
    EXPECT_FALSE(graded[1].Present);  // Cu
}

TEST(IdbenchGrading, OnlyDetectedCountsAsReportedAndOutOfRangeIsNotTested)
{
    const std::vector<DrawnSpectrum> spectra = {Drawn({"Fe", "Cu", "K"})};
    const std::vector<FileAnalysis> analyses = {
        Reported({{"Fe", "Detected"}, {"Cu", "Possible"}, {"K", "Out of range"}, {"Zn", "Not found"}})};
    // Cu is only Possible, so it does not count as reported.
    EXPECT_EQ(Outcomes(spectra, analyses)[0].Reported, (std::set<std::string>{"Fe"}));
    const std::vector<Graded> graded = GradedResults(spectra, analyses);
    // K is out of range and is not graded. That leaves Fe, Cu and Zn, and Zn keeps its Not found
    // status.
    ASSERT_EQ(graded.size(), 3u);
    EXPECT_EQ(graded[2].Status, "Not found");
}

TEST(IdbenchGrading, ReportsAreReadFromTheJsonLineAndFailuresKeepTheirError)
{
    FileOutput ok;
    ok.Out = R"({"file":"a.csv","analysis":{"results":[
        {"symbol":"Fe","status":"Detected","confidence":0.97,"share":0.4,"found":12,"expected":15,"note":"x \"y\""},
        {"symbol":"W","status":"Out of range","confidence":0,"share":0,"found":0,"expected":0,"note":""}]}})";
    const FileAnalysis a = ReadReport(ok);
    EXPECT_FALSE(a.Failed);
    ASSERT_EQ(a.Results.size(), 2u);
    EXPECT_EQ(a.Results[0].Symbol, "Fe");
    EXPECT_DOUBLE_EQ(a.Results[0].Confidence, 0.97);
    EXPECT_EQ(a.Results[0].Found, 12);
    EXPECT_EQ(a.Results[0].Expected, 15);
    // Escaped quotes in the note are decoded.
    EXPECT_EQ(a.Results[0].Note, "x \"y\"");
    EXPECT_FALSE(IsTested(a.Results[1]));

    FileOutput none;
    none.Out = R"({"file":"a.csv","analysis":null})";
    // An analysis of null gives no results and does not count as a failure.
    EXPECT_TRUE(ReadReport(none).Results.empty());
    EXPECT_FALSE(ReadReport(none).Failed);

    FileOutput failed;
    failed.Failed = true;
    failed.Out = R"({"file":"spectra/b.txt","error":"No spectrum found"})";
    failed.Err = "spectra/b.txt: No spectrum found\n";
    EXPECT_TRUE(ReadReport(failed).Failed);
    // A failed run takes its error from the JSON line. When there is no line, it falls back to the
    // standard error text without the trailing newline.
    EXPECT_EQ(ReadReport(failed).Error, "No spectrum found");
    failed.Out.clear();
    EXPECT_EQ(ReadReport(failed).Error, "spectra/b.txt: No spectrum found");
}

TEST(IdbenchOptions, DefaultsAndRefusedValues)
{
    const Options o = ParseOptions({"--count", "12", "--real", "dir"});
    EXPECT_EQ(o.Count, 12);
    // A seed of 1 and no CSV output are the defaults when neither is given.
    EXPECT_EQ(o.Seed, 1u);
    EXPECT_EQ(o.Real, "dir");
    EXPECT_FALSE(o.Csv);
    // Refused inputs include zero or partly numeric counts, negative thread counts, a missing
    // value, unknown flags and bare arguments.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--count", "0"}, {"--count", "12x"}, {"--threads", "-1"}, {"--count"}, {"--bogus", "1"}, {"file"}})
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
}

TEST(IdbenchGrading, RealFilesAreScoredOnTheElementsTheirSourcesStateWhereverTheyLie)
{
    // A stated file in a subfolder, a file nobody states anything of, and a stated file that failed.
    const std::vector<std::filesystem::path> files = {"asc/sifparser_echelle_boron_0.asc", "other/unknown.txt",
                                                      "libs/spektras_jah-267-bod01.spa"};
    FileAnalysis failed;
    failed.Failed = true;
    const std::vector<FileAnalysis> row = {Reported({{"B", "Detected"}, {"Cu", "Detected"}}),
                                           Reported({{"Fe", "Detected"}}), failed};
    // Every combination gets the same row of analyses, so each one scores the same.
    const std::vector<std::vector<FileAnalysis>> analyses(Combinations().size(), row);
    std::ostringstream out;
    PrintRealScores(out, files, analyses);
    const std::string text = out.str();
    EXPECT_NE(text.find("sifparser_echelle_boron_0.asc (the same boron measurement, exported as ASC): B Detected;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("spektras_jah-267-bod01.spa (Jiddat al Harasis 267, a mesosiderite): failed\n"),
              std::string::npos);
    // A file no source states anything about is left out of the printout.
    EXPECT_EQ(text.find("unknown.txt"), std::string::npos);
    // Only the boron file counts: its stated element B was detected. The failed file adds nothing
    // to the totals.
    EXPECT_NE(text.find("stated elements with lines in range: 1, Detected 1, Possible 0, Not found 0"),
              std::string::npos);
}

}  // namespace

}  // namespace orvessa::idbench
