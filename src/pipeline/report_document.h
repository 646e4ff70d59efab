#pragma once
// The traceable report of an analysis as one HTML document: what was read (the files and their
// acquisition data), when and by which program, the settings that shaped the result, the chart,
// the verdicts with their notes, and the frame statistics and quantification where there are any.
// The desktop prints it to PDF.
#include <string>
#include <vector>

namespace orvessa {

class Session;
struct FrameStatistics;

// The unmixer's last weights: the sample, then each basis spectrum's mean weight and its spread
// over the sample's acquisitions (NaN: none).
struct ReportUnmix {
    std::string Sample;
    int Acquisitions = 0;
    std::vector<std::string> Labels;
    std::vector<double> Mean;
    std::vector<double> Spread;
};

struct ReportInput {
    std::string Files;       // the file or files the spectrum on show came from
    std::string Date;        // when the report was made, as the reader should see it
    std::string ChartImage;  // the document's name of the chart picture; empty: none
    const FrameStatistics* Frames = nullptr;
    const ReportUnmix* Unmixed = nullptr;  // when the unmixer ran
};

std::string ReportHtml(const Session& session, const ReportInput& input);

// The local time now as reports and copied tables give it: "2026-12-14 10:00:00".
std::string DateNow();

// Text as HTML: &, <, > and " escaped.
std::string HtmlEscaped(const std::string& text);

}  // namespace orvessa
