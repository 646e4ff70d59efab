// The traceable report names what was read, when, by which program and with which settings, and
// holds the verdicts with their notes, the frame statistics and the camera's acquisition data.
#include "pipeline/report_document.h"
#include "pipeline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

// Checks each expected fragment on its own and names it on failure, so one missing piece does not
// hide the others.
void ExpectHolds(const std::string& html, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        EXPECT_NE(html.find(part), std::string::npos) << part;
}

TEST_F(PipelineTest, TheReportHoldsTheFileTheSettingsTheVerdictsAndTheirNotes)
{
    WriteSpectrometerFile(dir / "r_spectrometer_1.txt", Synthetic(300, 420, 1200, kLines));
    Session& p = Start();
    p.OpenSpectrum((dir / "r_spectrometer_1.txt").string());
    ASSERT_TRUE(p.Analysed());
    ReportInput input;
    // The file name is matched in escaped form below, as HtmlEscaped would print it.
    input.Files = (dir / "r_spectrometer_1.txt").string();
    input.Date = "2026-12-14 10:00:00";
    input.ChartImage = "chart.png";
    const std::string html = ReportHtml(p, input);
    ExpectHolds(
        html, {"<th align=\"left\">File</th><td>" + HtmlEscaped(input.Files) + "</td>", "<td>2026-12-14 10:00:00</td>",
               "<th align=\"left\">Program</th><td>Orvessa ", "<th align=\"left\">Verdicts</th><td>verified</td>",
               "<td>air</td>", "<th align=\"left\">Enabled elements</th><td>Na, Fe, Cu</td>", "Wavelength offset",
               "<img src=\"chart.png\"", "<th>Element</th><th>Status</th>", "<td>Copper (Cu)</td>", "<th>Note</th>"});
    // With neither Frames nor Unmixed set in the input, the report writes no frames or unmixing
    // section.
    EXPECT_EQ(html.find("<h3>Frames"), std::string::npos);
    EXPECT_EQ(html.find("<h3>Unmixing"), std::string::npos);

    // The unmixer's weights, a spread that could not be taken shown as such.
    const ReportUnmix weights{
        "sample_spectrometer_1.txt, 6000 points", 5, {"Medium", "steel<1>"}, {0.75, 0.25}, {0.0125, std::nan("")}};
    // Pointing Unmixed at these weights adds the unmixing table. The NaN spread prints as "-" and
    // the name steel<1> comes out escaped.
    input.Unmixed = &weights;
    ExpectHolds(ReportHtml(p, input), {"<h3>Unmixing of sample_spectrometer_1.txt, 6000 points, 5 acquisitions</h3>",
                                       "<tr><td>Medium</td><td>0.75</td><td>0.0125</td></tr>",
                                       "<tr><td>steel&lt;1&gt;</td><td>0.25</td><td>-</td></tr>"});
    // The ampersand is escaped once; the entities HtmlEscaped produces for <, > and " are not
    // escaped again.
    EXPECT_EQ(HtmlEscaped("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

TEST_F(PipelineTest, TheReportOfACameraFileGivesItsAcquisitionAndItsFrames)
{
    Session& p = Start();
    const std::string file = (SharedDir() / "testdata" / "sif" / "sifparser_issue33_measurement.sif").string();
    p.OpenSpectrum(file);
    // Opening the camera file is expected to leave frame statistics in the recorder. input.Frames
    // points into that optional, so the recorder must outlive the ReportHtml call.
    ASSERT_TRUE(recorder.Frames);
    ReportInput input;
    input.Files = file;
    input.Date = "now";
    input.Frames = &*recorder.Frames;
    const std::string html = ReportHtml(p, input);
    // The detector, exposure and accumulation rows come from the SIF file's acquisition data, and
    // the frame count of 20 from the recorder's statistics.
    ExpectHolds(html, {"<th align=\"left\">Detector</th>", "<th align=\"left\">Exposure, s</th>",
                       "<th align=\"left\">Accumulations</th>", "<h3>Frames: 20</h3>", "<td>Fe</td>"});
    EXPECT_EQ(html.find("<img"), std::string::npos);  // no chart asked for
}

}  // namespace

}  // namespace orvessa
