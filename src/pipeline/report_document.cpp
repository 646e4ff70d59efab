/*
 * Builds the analysis report as one HTML string from a session and its input. It starts with a
 * header table (file, date, program, chosen camera properties) and a settings table, then an
 * optional chart picture and the element results, or the axis refusal in their place. Frame
 * statistics, an unmixing table and quantification lines follow, each only when its data is
 * present. Every text taken from the session or the input goes through HtmlEscaped, and numbers go
 * through the library's formatters.
 */
#include "pipeline/report_document.h"

#include "base/number_format.h"
#include "base/program_version.h"
#include "elements/element_table.h"
#include "engine/identification.h"
#include "pipeline/session.h"
#include "report/quantification_report.h"
#include "report/result_text.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace orvessa {

namespace {

// The acquisition data of a camera file worth a reader's eye, with their captions.
constexpr std::pair<const char*, const char*> kAcquisition[] = {
    {"FormattedTime", "Taken"},      {"HeadModel", "Detector"},
    {"ExposureTime", "Exposure, s"}, {"NumberIntegrations", "Accumulations"},
    {"GateDelay", "Gate delay, s"},  {"GateWidth", "Gate width, s"},
    {"XAxisType", "x axis"},
};

void Row(std::string& html, const std::string& caption, const std::string& value)
{
    // Caption and value are both escaped, and each call adds one row with a left-aligned header
    // cell.
    html += "<tr><th align=\"left\">" + HtmlEscaped(caption) + "</th><td>" + HtmlEscaped(value) + "</td></tr>\n";
}

void Paragraphs(std::string& html, const std::vector<std::string>& lines)
{
    // Each line becomes its own paragraph; an empty list adds nothing.
    for (const std::string& line : lines)
        html += "<p>" + HtmlEscaped(line) + "</p>\n";
}

std::string EnabledElements(const Session& session)
{
    // Symbols are joined with ", " in the table's order of enabled elements, and "none" stands for
    // an empty list.
    std::string symbols;
    for (const Element* e : session.Elements().GetEnabledElements())
        symbols += (symbols.empty() ? "" : ", ") + e->Symbol();
    return symbols.empty() ? "none" : symbols;
}

}  // namespace

std::string DateNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Only &, <, > and " are replaced, so "a<b&c" becomes "a&lt;b&amp;c"; every other byte, UTF-8
    // included, is copied as it is.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ReportHtml(const Session& session, const ReportInput& input)
{
    const Settings& settings = session.CurrentSettings();
    const Identification& analysis = session.Analysis();
    std::string html = "<html><body>\n<h2>Orvessa analysis report</h2>\n<table cellspacing=\"2\">\n";
    // An empty file list is shown as "none".
    Row(html, "File", input.Files.empty() ? "none" : input.Files);
    Row(html, "Date", input.Date);
    Row(html, "Program", "Orvessa " + ProgramVersion());
    // For each key, in the table's order, every property of the form key=value with a non-empty
    // value adds a row. For example, "ExposureTime=0.5" gives "Exposure, s" with 0.5, and "="
    // after the key keeps "GateDelayX" from matching "GateDelay".
    for (const auto& [key, caption] : kAcquisition)
        for (const std::string& property : session.Current().SifProperties)
            if (property.starts_with(std::string(key) + "=") && property.size() > std::string(key).size() + 1)
                Row(html, caption, property.substr(std::string(key).size() + 1));
    html += "</table>\n<h3>Settings</h3>\n<table cellspacing=\"2\">\n";
    const WavelengthGrid grid = session.Grid();
    Row(html, "Grid",
        std::to_string(grid.Dim) + " points from " + FloatToStr(grid.Min) + " nm to " + FloatToStr(grid.Max) +
            " nm, step " + FloatToStr(grid.Step) + " nm");
    Row(html, "Line width (LineSigma)", FloatToStr(settings.LineSigma) + " nm");
    Row(html, "Verdicts", VerdictModeName(settings.Verdicts));
    Row(html, "Ambient gas", AmbientGasName(settings.Gas));
    Row(html, "Enabled elements", EnabledElements(session));
    // The offset is shown only after an analysis, and a non-zero doubtful offset takes precedence,
    // reported as no offset used.
    if (session.Analysed())
        Row(html, "Wavelength offset",
            analysis.DoubtfulOffset != 0
                ? "none used (" + FormatFixed(analysis.DoubtfulOffset, 2) + " nm found near the search limit, doubtful)"
                : FormatFixed(analysis.Offset, 2) + " nm");
    // The red spectrometer's shift is reported only when AlignRedSpectrometer moved it, that is,
    // when it is non-zero.
    if (session.Analysed() && analysis.RedShift != 0)
        Row(html, "Red spectrometer moved by", FormatFixed(analysis.RedShift, 2) + " nm onto the blue one's lines");
    html += "</table>\n";
    // The picture tag is written only when the input names a chart image, at a fixed width of 640.
    if (!input.ChartImage.empty())
        html += "<p><img src=\"" + HtmlEscaped(input.ChartImage) + "\" width=\"640\"></p>\n";

    html += "<h3>Elements</h3>\n";
    // A file whose x axis is not a wavelength gets the refusal in place of the summary and the
    // element table.
    if (const std::string refusal = session.AxisRefusal(); !refusal.empty()) {
        Paragraphs(html, {refusal});
    } else {
        Paragraphs(html, SummaryLines(analysis));
        const std::vector<Column> columns = BuildColumns(session.BlackMass());
        html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
        bool caption = true;
        // The first row TableRows returns is written as header cells and the rest as data cells;
        // column 0 is left out of every row.
        for (const std::vector<std::string>& row : TableRows(analysis, columns)) {
            html += "<tr>";
            for (size_t c = 1; c < row.size(); ++c)  // the first column is the window's mark
                html += (caption ? "<th>" : "<td>") + HtmlEscaped(row[c]) + (caption ? "</th>" : "</td>");
            html += "</tr>\n";
            caption = false;
        }
        html += "</table>\n";
    }
    // A single frame has no spread worth a table, so the section needs at least two frames.
    if (input.Frames && input.Frames->Frames >= 2) {
        html += "<h3>Frames: " + std::to_string(input.Frames->Frames) +
                "</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr><th>Element</th><th>Mean "
                "signal %</th><th>Spread</th></tr>\n";
        for (size_t i = 0; i < input.Frames->Labels.size(); ++i)
            html += "<tr><td>" + HtmlEscaped(input.Frames->Labels[i]) + "</td><td>" +
                    FormatFixed(input.Frames->Mean[i], 2) + "</td><td>" + FormatFixed(input.Frames->Spread[i], 2) +
                    "</td></tr>\n";
        html += "</table>\n";
    }
    if (const ReportUnmix* u = input.Unmixed) {
        // The heading says "acquisition" for exactly one and "acquisitions" otherwise.
        html += "<h3>Unmixing of " + HtmlEscaped(u->Sample) + ", " + std::to_string(u->Acquisitions) +
                (u->Acquisitions == 1 ? " acquisition" : " acquisitions") +
                "</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr><th>Spectrum</th><th>Weight</th>"
                "<th>Spread</th></tr>\n";
        for (size_t i = 0; i < u->Labels.size() && i < u->Mean.size(); ++i) {
            // The loop stops at the shorter of Labels and Mean. A missing or non-finite spread
            // prints "-", and weights get 4 significant digits, spreads 3.
            const bool spread = i < u->Spread.size() && std::isfinite(u->Spread[i]);
            html += "<tr><td>" + HtmlEscaped(u->Labels[i]) + "</td><td>" +
                    PrintedNumber(u->Mean[i], std::chars_format::general, 4) + "</td><td>" +
                    (spread ? PrintedNumber(u->Spread[i], std::chars_format::general, 3) : std::string("-")) +
                    "</td></tr>\n";
        }
        html += "</table>\n";
    }
    // The quantification section appears only when the session holds a quantification.
    if (const Quantification* q = session.Quantified()) {
        html += "<h3>Quantification</h3>\n";
        Paragraphs(html, QuantificationLines(*q));
    }
    return html + "</body></html>\n";
}

}  // namespace orvessa
