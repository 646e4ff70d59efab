/*
 * Builds the plain-text report of one analysed file for the command line. TextReport writes a
 * header from the file view, then the analysis summary and results table (or a note that nothing
 * was analysed), the frame statistics, and the quantification and calibrated amounts when the
 * session has them, each block after a blank line. With aligned set, tables go through
 * AlignedTable and are padded with blanks; otherwise the analysis uses the copy text with line
 * breaks and the frame rows are tab-separated.
 */
#include "cli/report.h"

#include "base/number_format.h"
#include "engine/identification.h"
#include "pipeline/session.h"
#include "report/quantification_report.h"
#include "report/result_text.h"

#include <algorithm>

namespace orvessa {

namespace {

// Pads every column but the last to its widest cell, two blanks apart.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows)
{
    // The widths grow as rows show more columns, so rows of different lengths are handled;
    // width[c] ends as the longest cell of column c. For cells "Fe" and "Iron" in column 0 the
    // width is 4, so "Fe" is followed by 4 - 2 + 2 = 4 blanks.
    std::vector<size_t> width;
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            if (width.size() <= c)
                width.push_back(0);
            width[c] = std::max(width[c], row[c].size());
        }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line += std::string(width[c] - row[c].size() + 2, ' ');
        }
        // Drops trailing blanks, for example from an empty or blank-ended last cell. For a line of
        // only blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole line is
        // cleared.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

std::string AnalysisText(const Identification& a, bool aligned)
{
    if (!aligned)
        return CopyText(a, "\n");
    std::string text;
    for (const std::string& line : SummaryLines(a))
        text += line + '\n';
    text += '\n';
    auto rows = TableRows(a, BuildColumns(a.BlackMass));
    for (auto& row : rows)
        row.erase(row.begin());  // the mark column
    return text + AlignedTable(rows);
}

std::string FramesText(const FrameStatistics& f, int frames, bool aligned)
{
    std::string text =
        "Frame statistics over " + std::to_string(frames) + " frames, Signal % of each enabled element:\n";
    std::vector<std::vector<std::string>> rows{{"Element", "Mean", "Spread"}};
    for (size_t i = 0; i < f.Labels.size(); ++i)
        rows.push_back({f.Labels[i], FormatFixed(f.Mean[i], 2), FormatFixed(f.Spread[i], 2)});
    if (aligned)
        return text + AlignedTable(rows);
    for (const auto& row : rows)
        text += row[0] + '\t' + row[1] + '\t' + row[2] + '\n';
    return text;
}

}  // namespace

std::string TextReport(const FileView& view, bool aligned)
{
    const Session& p = *view.Pipeline;
    std::string text = "File: " + view.File + '\n';
    if (!view.Seen->Title.empty())
        text += "Chart title: " + view.Seen->Title + '\n';
    if (view.Seen->Blue || view.Seen->Red)
        text += "Standard Deviation " + view.Seen->Blue.value_or("") + "  " + view.Seen->Red.value_or("") + '\n';
    text += '\n';
    if (p.Analysed())
        text += AnalysisText(p.Analysis(), aligned);
    else
        text += "No element is enabled: the frames were not analysed.\n";
    if (HasFrameStatistics(view))
        text += '\n' + FramesText(*view.Seen->Frames, p.Current().FrameCount() - 1, aligned);
    // Both blocks are optional: each is added only when the session hands back a non-null result.
    if (const Quantification* q = p.Quantified()) {
        text += '\n';
        for (const std::string& line : QuantificationLines(*q))
            text += line + '\n';
    }
    if (const std::vector<CalibratedAmount>* c = p.Calibrated()) {
        text += '\n';
        for (const std::string& line : CalibratedLines(*c))
            text += line + '\n';
    }
    return text;
}

}  // namespace orvessa
