/*
 * Parses a tab-separated line table into LineRow values. The first line is the header: its cells
 * are matched, ignoring case, against known column names to find each column's index. Every later
 * line is split on tabs, each cell is unquoted, and the fields are read through those indices. A
 * column the header lacks reads as an empty cell, so its field stays 0 or empty. Rows are appended
 * to the caller's vector, and the returned TableReport counts the rows read and skipped or, when
 * the header is not understood, says why and reads nothing more.
 */
#include "line_table.h"

#include "base/errors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace orvessa {

namespace {
// Strips whitespace at both ends by narrowing the view, so the result points into the same
// characters as `s` and must not outlive them.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// A cell as the export writes it: ="371.9935" or "Fe" or plain text.
std::string Unquote(std::string_view cell)
{
    // Trimming first lets a '=' that follows spaces still be found. For example, ` ="371.9935" `
    // becomes `="371.9935"`, then `"371.9935"`, then 371.9935 in the quoted branch.
    cell = Trim(cell);
    if (!cell.empty() && cell.front() == '=')
        cell = Trim(cell.substr(1));
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        std::string text;
        const std::string_view inner = cell.substr(1, cell.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            text += inner[i];
            // Of a doubled quote, the first is kept and the second skipped, so the inner text a""b
            // gives a"b; a lone quote inside is kept as it is.
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"')
                ++i;  // "" stands for one quote
        }
        return std::string(Trim(text));
    }
    // Not a quoted cell: plain text such as Fe, or a cell with a quote at only one end, is
    // returned trimmed but otherwise as it stands.
    return std::string(cell);
}

std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        // Each tab ends one cell, so n tabs give n + 1 cells: two adjacent tabs or a trailing tab
        // give an empty cell, and a line without tabs is a single cell. For the last cell, npos
        // makes substr take the rest of the line.
        const size_t tab = line.find('\t', start);
        cells.push_back(Unquote(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char so that tolower is never given a negative value for bytes
    // above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A whole cell as a finite number.
std::optional<double> Number(std::string_view text)
{
    double value = 0;
    // from_chars skips no whitespace and takes no leading '+', and the end check rejects trailing
    // text. So "371.99nm", "" and "+5" give no number, and neither does an infinite result. Cells
    // arrive already trimmed by Unquote.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The number an intensity cell starts with once its leading marks are passed: "1000bl" gives 1000,
// "(30)" gives 30; none gives 0.
double NumericPart(std::string_view text)
{
    // Skips every character until a digit, or a '.' followed by a digit, so "(30)" starts at 3 and
    // ".5" keeps its point.
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])) &&
           !(text[i] == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        ++i;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Trailing text is ignored because `end` is not checked, so "1000bl" gives 1000. When nothing
    // numeric is left, from_chars fails and the result is 0.
    return ec == std::errc() && std::isfinite(value) ? value : 0;
}

// The index of each field's column in the header; -1 means the header lacks it, and Cell then
// reads an empty cell on every row.
struct Columns {
    int Element = -1, Stage = -1, WL = -1, Ritz = -1, RelInt = -1, Aki = -1, S = -1, Acc = -1;
};

// The names are tried in the order given, and the first name that matches any header cell wins, so
// that order sets the priority between layouts. Among duplicate header cells, the leftmost is
// taken.
int Find(const std::vector<std::string>& header, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        for (size_t i = 0; i < header.size(); ++i)
            if (Lower(header[i]) == Lower(name))
                return static_cast<int>(i);
    return -1;
}

// A missing column (-1) or a row shorter than the header reads as an empty view, which Number
// turns into nullopt. The view points into `cells` and lives only as long as it does.
std::string_view Cell(const std::vector<std::string>& cells, int column)
{
    if (column < 0 || static_cast<size_t>(column) >= cells.size())
        return {};
    return cells[static_cast<size_t>(column)];
}
}  // namespace

TableReport ReadLineTable(const std::filesystem::path& file, std::vector<LineRow>& rows)
{
    // Binary mode keeps the '\r' of CRLF lines in the text, where it is removed by hand below, the
    // same way on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError("Cannot open " + file.string());
    TableReport report;
    std::string line;
    // An empty file is not an error: the report stays unrecognised and carries the reason.
    if (!std::getline(in, line)) {
        report.Problem = "the file is empty";
        return report;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A byte-order mark can only precede the first line. Without removing it, the first header
    // cell would not equal "element".
    if (line.starts_with("\xEF\xBB\xBF"))  // a byte-order mark left by an editor
        line.erase(0, 3);
    const std::vector<std::string> header = SplitTabs(line);
    Columns c;
    c.Element = Find(header, {"element"});
    c.Stage = Find(header, {"sp_num"});
    // The prepared tables' name is listed first, then the export's name.
    c.WL = Find(header, {"wl_air_nm", "obs_wl_air(nm)"});
    c.Ritz = Find(header, {"ritz_wl_air(nm)"});
    c.RelInt = Find(header, {"rel_int", "intens"});
    c.Aki = Find(header, {"aki", "Aki(s^-1)"});
    c.S = Find(header, {"s", "S(a.u.)"});
    c.Acc = Find(header, {"acc"});
    // Only the element, the stage and one of the two wavelengths are required; every other column
    // may be missing and then reads as 0 or "".
    if (c.Element < 0 || c.Stage < 0) {
        report.Problem = "no element and sp_num columns";
        return report;
    }
    if (c.WL < 0 && c.Ritz < 0) {
        report.Problem = "no air wavelength in nm (wl_air_nm, obs_wl_air(nm) or ritz_wl_air(nm))";
        return report;
    }
    report.Recognised = true;

    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Trim(line).empty())
            continue;
        const std::vector<std::string> cells = SplitTabs(line);
        LineRow row;
        row.Symbol = std::string(Cell(cells, c.Element));
        const auto stage = Number(Cell(cells, c.Stage));
        auto wl = Number(Cell(cells, c.WL));
        // The Ritz wavelength is used only when the observed cell is empty or not a whole number.
        if (!wl)
            wl = Number(Cell(cells, c.Ritz));
        // Rows without a usable element, stage or wavelength (also a repeated header) are left out.
        if (row.Symbol.empty() || !stage || *stage < 1 || *stage > 200 || *stage != std::floor(*stage) || !wl ||
            !(*wl > 0)) {
            ++report.Skipped;
            continue;
        }
        // The checks above let through only whole stages from 1 to 200, so this cast is exact: "2"
        // and "2.0" give 2, while "2.5" was skipped.
        row.Stage = static_cast<int>(*stage);
        row.WL = *wl;
        // The intensity is never a reason to skip a row: codes are stripped, and an empty cell
        // gives 0.
        row.RelInt = NumericPart(Cell(cells, c.RelInt));
        row.Aki = Number(Cell(cells, c.Aki)).value_or(0);
        row.S = Number(Cell(cells, c.S)).value_or(0);
        row.Accuracy = std::string(Cell(cells, c.Acc));
        rows.push_back(std::move(row));
        ++report.Lines;
    }
    // getline stops at end of file by setting eofbit and failbit; only badbit marks a real read
    // error.
    if (in.bad())
        throw FileError("Cannot read " + file.string());
    return report;
}

}  // namespace orvessa
