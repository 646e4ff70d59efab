/*
 * Turns an identification into the results window's text: the summary lines, the table's captions
 * and cells, and the clipboard copy. The Column enum indexes the kColumns table, which gives each
 * column's caption and width. BuildColumns picks the columns to show. TableRows puts a caption row
 * above one row per result, calling CellText for each cell. CopyText joins SummaryLines and those
 * rows, leaving out the mark column. Nothing is kept between calls: each function reads only the
 * identification it is given.
 */
#include "report/result_text.h"

#include "base/number_format.h"
#include "elements/element.h"
#include "engine/identification.h"
#include "report/cathode.h"

namespace orvessa {

namespace {

struct ColumnInfo {
    const char* Caption;
    int Width;
};

// Indexed by the Column value as an integer, so its entries must stay in the enum's order; a
// column added to the enum without an entry at the same position makes ColumnCaption and
// ColumnWidth read the wrong entry or past the end.
constexpr ColumnInfo kColumns[] = {
    {"", 20},      {"Element", 100},   {"Role", 180},     {"Status", 75}, {"Signal %", 55},
    {"Lines", 80}, {"Confidence", 70}, {"Key line", 125}, {"Height", 55}, {"Note", 230},
};

// Two decimals from FormatFixed: 0.123 gives "+0.12", -0.05 gives "-0.05", and zero gets no plus.
std::string Signed(double offset)
{
    // A negative number carries its own minus; a positive one gets a plus.
    std::string text = offset > 0 ? "+" : "";
    text += FormatFixed(offset, 2);
    return text;
}

// Cells from index `from` on, joined by tabs: {"", "Fe", "Detected"} from 1 gives "Fe\tDetected";
// a `from` at or past the end gives an empty string.
std::string JoinLine(const std::vector<std::string>& cells, size_t from)
{
    std::string line;
    for (size_t i = from; i < cells.size(); ++i) {
        if (i > from)
            line += '\t';
        line += cells[i];
    }
    return line;
}

// Which verdicts the table shows.
std::string VerdictsLine(const Identification& a)
{
    if (a.Verdicts == VerdictMode::Literal)
        return "Verdicts: literal, every element tested on its own against chance";
    // Adds the comparison as 0 or 1, counting every result except those out of range.
    int tested = 0;
    for (const auto& r : a.Results)
        tested += r->Status != ElementStatus::OutOfRange;
    std::string line = "Verdicts: verified, weighing lines shared with other elements, the " + std::to_string(tested) +
                       " elements tested and missing strong lines";
    if (a.Gas != AmbientGas::None)
        line += std::string("; the ambient gas is ") + AmbientGasName(a.Gas);
    return line;
}

}  // namespace

const char* ColumnCaption(Column column)
{
    return kColumns[static_cast<int>(column)].Caption;
}

int ColumnWidth(Column column)
{
    return kColumns[static_cast<int>(column)].Width;
}

// Walks the enum as integers from Check to Note, so it relies on the enumerators being contiguous;
// that gives 9 columns without black mass and 10 with it.
std::vector<Column> BuildColumns(bool blackMass)
{
    std::vector<Column> columns;
    for (int c = static_cast<int>(Column::Check); c <= static_cast<int>(Column::Note); ++c)
        if (static_cast<Column>(c) != Column::Role || blackMass)
            columns.push_back(static_cast<Column>(c));
    return columns;
}

std::string CellText(const Identification& /*analysis*/, const ElementResult& r, Column column)
{
    switch (column) {
    case Column::Check: return "";
    case Column::Element: return r.Analyte ? r.Analyte->ShownName() + " (" + r.Analyte->Symbol() + ")" : "";
    case Column::Role: return r.Role;
    case Column::Status: return StatusText(r.Status);
    // Relies on ElementStatus being ordered so that Possible and every stronger status compare
    // greater; a Share of 0.237 shows as "23.7".
    case Column::Signal: return r.Status >= ElementStatus::Possible ? FormatFixed(r.Share * 100, 1) : "";
    case Column::Lines: return r.LinesText();
    case Column::Confidence:
        // A Confidence of 0.874 shows as "87 %".
        return r.Status != ElementStatus::OutOfRange ? FormatFixed(r.Confidence * 100, 0) + " %" : "";
    case Column::KeyLine: return r.KeyLineText();
    case Column::Height: {
        const LineMatch key = r.KeyLine();
        return key.Found ? FormatFixed(key.Height, 0) : "";
    }
    case Column::Note: return r.Note;
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::vector<std::string> SummaryLines(const Identification& a)
{
    // Either early return gives one line of advice in place of the whole summary.
    if (a.PeakCount() == 0)
        return {"Nothing to analyse: open a spectrum with peaks first."};
    if (a.Count() == 0)
        return {
            "No element is enabled in the periodic table: enable the ones to look for, or tick Black mass for "
            "the elements of a black mass."};

    std::vector<std::string> lines;
    const std::string n = std::to_string(a.Count());
    lines.push_back(a.Defaulted ? "Elements: the " + n + " a black mass is made of (none chosen in the periodic table)"
                                : "Elements: the " + n + " enabled in the periodic table");
    lines.push_back(VerdictsLine(a));
    // A doubtful offset takes precedence and shows that none was applied; only without one is the
    // applied Offset, or its absence, reported.
    if (a.DoubtfulOffset != 0)
        lines.push_back("Wavelength offset: none used; the best one found, " + Signed(a.DoubtfulOffset) +
                        " nm, lies near the search limit of 0.5 nm and is doubtful");
    else
        lines.push_back(a.Offset != 0 ? "Wavelength offset: " + Signed(a.Offset) +
                                            " nm, found from the key lines and corrected for this analysis"
                                      : "Wavelength offset: none found");
    if (a.RedShift != 0)
        lines.push_back("Red spectrometer: its lines sat " + Signed(-a.RedShift) +
                        " nm off the blue one's; its wavelengths were moved by " + Signed(a.RedShift) + " nm");
    lines.push_back(std::to_string(a.PeakCount()) +
                    " peaks above the noise. A key line is found when a peak is within " +
                    FormatFixed(a.Peaks.Tolerance, 2) + " nm of it; a random line would land on one with " +
                    FormatFixed(a.Chance * 100, 0) + " % chance, Confidence is measured against that");
    lines.push_back(FormatFixed(a.Accounted * 100, 0) + " % of the peak signal is on the lines of the elements found");
    std::string detected, traces;
    for (const auto& r : a.Results) {
        // The list is picked before the status test; results below Trace pick `traces` but add
        // nothing to it.
        std::string& list = r->Status == ElementStatus::Detected ? detected : traces;
        if (r->Status >= ElementStatus::Trace && r->Analyte)
            list += (list.empty() ? "" : ", ") + r->Analyte->Symbol();
    }
    // The line appears only when at least one trace exists; with detected elements alone, no such
    // line is written.
    if (!traces.empty())
        lines.push_back("Detected: " + (detected.empty() ? std::string("none") : detected) +
                        "; traces, their lines real but weak against the majors: " + traces);
    if (a.BlackMass)
        lines.push_back("Cathode: " + Cathode(a));
    if (!a.Unassigned.empty()) {
        std::string s = "Strongest peaks left unexplained, nm: ";
        // Peaks are separated by ";  ", each with its candidates in parentheses when it has any,
        // e.g. "396.15 (Al, Ca);  422.67".
        for (size_t i = 0; i < a.Unassigned.size(); ++i) {
            const UnassignedPeak& u = a.Unassigned[i];
            if (i > 0)
                s += ";  ";
            s += FormatFixed(u.WL, 2);
            if (!u.Candidates.empty())
                s += " (" + u.Candidates + ")";
        }
        lines.push_back(s);
    }
    lines.push_back(
        "Signal is the part of the peak signal on the lines of the element, not of the mass: elements emit "
        "with different efficiency. Height is that of its strongest key line, to compare samples by.");
    return lines;
}

std::vector<std::vector<std::string>> TableRows(const Identification& a, const std::vector<Column>& columns)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> captions;
    for (Column c : columns)
        captions.push_back(ColumnCaption(c));
    rows.push_back(std::move(captions));
    // The empty row has one empty string per column, so it lines up with the caption row.
    if (a.Count() == 0)
        rows.emplace_back(columns.size());  // the grid keeps one empty data row
    for (int i = 0; i < a.Count(); ++i) {
        std::vector<std::string> cells;
        for (Column c : columns)
            cells.push_back(CellText(a, a[i], c));
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::string CopyText(const Identification& a, const std::string& lineEnd)
{
    std::string text;
    for (const std::string& line : SummaryLines(a))
        text += line + lineEnd;
    // This second line end makes the empty line between the summary and the table.
    text += lineEnd;
    // The first column is the mark column: left out.
    for (const auto& row : TableRows(a, BuildColumns(a.BlackMass)))
        text += JoinLine(row, 1) + lineEnd;
    return text;
}

}  // namespace orvessa
