/*
 * Writes a map's results as a table of points, either CSV or JSON Lines, and WriteMapTable picks
 * the form from the file's extension. Both writers go through EachPoint. It parses the damage
 * entries once into a lookup by (column, row), skips rows not marked done, and gives each point
 * its flat index into every quantity's value vector. Positions in µm are written only when both
 * position vectors are non-empty. Non-finite values become empty CSV fields or JSON nulls.
 */
#include "mapping/map_table.h"

#include "base/errors.h"
#include "base/file_names.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace orvessa {

namespace {

// The damage reasons by point, from the result file's "x=<c> y=<r>: <reason>" entries.
std::map<std::pair<int, int>, std::string> DamageByPoint(const MapResults& results)
{
    // Keyed by (x, y) to match the lookup in EachPoint; a later entry for the same point replaces
    // an earlier one.
    std::map<std::pair<int, int>, std::string> byPoint;
    for (const std::string& entry : results.Damaged) {
        int x = 0;
        int y = 0;
        const size_t colon = entry.find(": ");
        // An entry without ": " or without both numbers is skipped; "x=3 y=1: saturated" maps (3,
        // 1) to "saturated".
        if (colon != std::string::npos && std::sscanf(entry.c_str(), "x=%d y=%d", &x, &y) == 2)
            byPoint[{x, y}] = entry.substr(colon + 2);
    }
    return byPoint;
}

std::string CsvField(const std::string& text)
{
    // Text without a comma, quote or newline is written bare; otherwise it is quoted with each
    // quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

template <typename Row>
void EachPoint(const MapResults& results, Row row)
{
    const auto damage = DamageByPoint(results);
    for (int y = 0; y < results.Rows; ++y) {
        // Unfinished rows are left out entirely, so a partial map yields only its completed rows.
        if (!results.RowsDone[static_cast<size_t>(y)])
            continue;
        for (int x = 0; x < results.Columns; ++x) {
            const auto it = damage.find({x, y});
            // The index is row-major: with 10 columns, point (3, 2) reads element 23 of each
            // quantity's vector.
            row(x, y, static_cast<size_t>(y) * static_cast<size_t>(results.Columns) + static_cast<size_t>(x),
                it == damage.end() ? std::string() : it->second);
        }
    }
}

}  // namespace

void WriteMapCsv(const MapResults& results, std::ostream& out)
{
    const bool positions = !results.XMicrons.empty() && !results.YMicrons.empty();
    out << "x,y" << (positions ? ",x_um,y_um" : "");
    for (const MapQuantity& q : results.Quantities)
        out << ',' << CsvField(q.Label());
    out << ",damaged\n";
    // Seven significant digits, about what a float holds.
    out.precision(7);
    EachPoint(results, [&](int x, int y, size_t at, const std::string& damage) {
        out << x << ',' << y;
        if (positions)
            out << ',' << results.XMicrons[static_cast<size_t>(x)] << ',' << results.YMicrons[static_cast<size_t>(y)];
        for (const std::vector<float>& values : results.Values) {
            out << ',';
            // A NaN or infinite value leaves the field empty, so the column count stays the same.
            if (std::isfinite(values[at]))
                out << values[at];
        }
        out << ',' << CsvField(damage) << '\n';
    });
}

void WriteMapJsonLines(const MapResults& results, std::ostream& out)
{
    const bool positions = !results.XMicrons.empty() && !results.YMicrons.empty();
    EachPoint(results, [&](int x, int y, size_t at, const std::string& damage) {
        nlohmann::ordered_json point = {{"x", x}, {"y", y}};
        if (positions) {
            point["x_um"] = results.XMicrons[static_cast<size_t>(x)];
            point["y_um"] = results.YMicrons[static_cast<size_t>(y)];
        }
        for (size_t q = 0; q < results.Quantities.size(); ++q) {
            const float v = results.Values[q][at];
            point[results.Quantities[q].Label()] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
        }
        // Unlike the CSV column, the key appears only for points with a reason.
        if (!damage.empty())
            point["damaged"] = damage;
        out << point.dump() << '\n';
    });
}

void WriteMapTable(const MapResults& results, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw FileError(path + " cannot be written");
    // Any other extension, or none, gives CSV.
    if (HasExtension(path, ".jsonl") || HasExtension(path, ".json"))
        WriteMapJsonLines(results, out);
    else
        WriteMapCsv(results, out);
    // Flushes before the last state check, so a failed buffered write raises FileError instead of
    // going unnoticed when the stream closes.
    out.flush();
    if (!out)
        throw FileError(path + " could not be written completely");
}

}  // namespace orvessa
