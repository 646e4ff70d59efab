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
    cell = Trim(cell);
    if (!cell.empty() && cell.front() == '=')
        cell = Trim(cell.substr(1));
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        std::string text;
        const std::string_view inner = cell.substr(1, cell.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            text += inner[i];
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"')
                ++i;  // "" stands for one quote
        }
        return std::string(Trim(text));
    }
    return std::string(cell);
}

std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        cells.push_back(Unquote(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A whole cell as a finite number.
std::optional<double> Number(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The number an intensity cell starts with once its leading marks are passed: "1000bl" gives 1000,
// "(30)" gives 30; none gives 0.
double NumericPart(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])) &&
           !(text[i] == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        ++i;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return ec == std::errc() && std::isfinite(value) ? value : 0;
}

struct Columns {
    int element = -1, stage = -1, wl = -1, ritz = -1, relInt = -1, aki = -1, s = -1, acc = -1;
};

int Find(const std::vector<std::string>& header, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        for (size_t i = 0; i < header.size(); ++i)
            if (Lower(header[i]) == Lower(name))
                return static_cast<int>(i);
    return -1;
}

std::string_view Cell(const std::vector<std::string>& cells, int column)
{
    if (column < 0 || static_cast<size_t>(column) >= cells.size())
        return {};
    return cells[static_cast<size_t>(column)];
}
}  // namespace

TableReport ReadLineTable(const std::filesystem::path& file, std::vector<LineRow>& rows)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError("Cannot open " + file.string());
    TableReport report;
    std::string line;
    if (!std::getline(in, line)) {
        report.problem = "the file is empty";
        return report;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.starts_with("\xEF\xBB\xBF"))  // a byte-order mark left by an editor
        line.erase(0, 3);
    const std::vector<std::string> header = SplitTabs(line);
    Columns c;
    c.element = Find(header, {"element"});
    c.stage = Find(header, {"sp_num"});
    c.wl = Find(header, {"wl_air_nm", "obs_wl_air(nm)"});
    c.ritz = Find(header, {"ritz_wl_air(nm)"});
    c.relInt = Find(header, {"rel_int", "intens"});
    c.aki = Find(header, {"aki", "Aki(s^-1)"});
    c.s = Find(header, {"s", "S(a.u.)"});
    c.acc = Find(header, {"acc"});
    if (c.element < 0 || c.stage < 0) {
        report.problem = "no element and sp_num columns";
        return report;
    }
    if (c.wl < 0 && c.ritz < 0) {
        report.problem = "no air wavelength in nm (wl_air_nm, obs_wl_air(nm) or ritz_wl_air(nm))";
        return report;
    }
    report.recognised = true;

    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Trim(line).empty())
            continue;
        const std::vector<std::string> cells = SplitTabs(line);
        LineRow row;
        row.symbol = std::string(Cell(cells, c.element));
        const auto stage = Number(Cell(cells, c.stage));
        auto wl = Number(Cell(cells, c.wl));
        if (!wl)
            wl = Number(Cell(cells, c.ritz));
        // Rows without a usable element, stage or wavelength (also a repeated header) are left out.
        if (row.symbol.empty() || !stage || *stage < 1 || *stage > 200 || *stage != std::floor(*stage) || !wl ||
            !(*wl > 0)) {
            ++report.skipped;
            continue;
        }
        row.stage = static_cast<int>(*stage);
        row.wl = *wl;
        row.relInt = NumericPart(Cell(cells, c.relInt));
        row.aki = Number(Cell(cells, c.aki)).value_or(0);
        row.s = Number(Cell(cells, c.s)).value_or(0);
        row.accuracy = std::string(Cell(cells, c.acc));
        rows.push_back(std::move(row));
        ++report.lines;
    }
    if (in.bad())
        throw FileError("Cannot read " + file.string());
    return report;
}

}  // namespace orvessa
