#include "readers/csv_table_reader.h"

#include "base/file_names.h"
#include "readers/text_fields.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace orvessa {

namespace {

constexpr CharSet kSeparators("\t,;");

// Starts the frames of a table of `columns` intensity columns: the mean, then each column when
// there are several.
void StartFrames(Acquisition& target, size_t columns)
{
    for (size_t c = 0; c < (columns > 1 ? columns + 1 : 1); ++c)
        target.Frames.Add({});
}

// One row of a table: its wavelength and the value of each column.
void AddRow(Acquisition& target, double x, const std::vector<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    target.Wavelengths.push_back(x);
    target.Intensity.push_back(mean);
    target.Frames[0].push_back(mean);
    if (values.size() > 1)
        for (size_t c = 0; c < values.size(); ++c)
            target.Frames[static_cast<int>(c) + 1].push_back(values[c]);
}

// Rows of the table that were left out once its data had begun: the user hears of each kind.
struct LeftOutRows {
    size_t Count = 0;
    size_t FirstLine = 0;  // 0-based

    void Add(size_t line)
    {
        if (Count++ == 0)
            FirstLine = line;
    }
    void Tell(const ReadContext& context, const std::string& fileName, const std::string& why) const
    {
        if (Count > 0)
            context.Show(NameWithoutFolder(fileName) + ": " + std::to_string(Count) + (Count == 1 ? " row" : " rows") +
                         " left out (line " + std::to_string(FirstLine + 1) + (Count == 1 ? "" : " first") +
                         "): " + why);
    }
};

// A spectrum as a row needs this many wavelengths in its header to be told from a row of data.
constexpr size_t kMinRowPoints = 8;

// Where the wavelengths of a header row begin: the first field from which every field to the end
// is a number and they ascend, when there are at least kMinRowPoints of them; else none.
std::optional<size_t> WavelengthsFrom(const std::vector<std::string_view>& fields, std::vector<double>& wavelengths)
{
    wavelengths.clear();
    size_t from = fields.size();
    while (from > 0) {
        double x = 0;
        if (!TryStrToFloat(fields[from - 1], x, kInvariantFormat) ||
            (!wavelengths.empty() && !(x < wavelengths.back())))
            break;
        wavelengths.push_back(x);
        --from;
    }
    if (wavelengths.size() < kMinRowPoints)
        return std::nullopt;
    std::reverse(wavelengths.begin(), wavelengths.end());
    return from;
}

// Fields of a line without the empty ones at its end (a trailing separator).
void SplitTrimmed(std::string_view line, std::vector<std::string_view>& fields)
{
    SplitFields(line, kSeparators, fields);
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
}

// A table of spectra as rows: a header row whose last fields are ascending wavelengths, then one
// row per spectrum with a number under each wavelength; the fields before them (a sample's name,
// its composition) are not read. Returns whether such a header and a row were found.
bool ReadSpectraAsRows(const TextLines& lines, const std::string& fileName, Acquisition& into,
                       const ReadContext& context)
{
    std::vector<std::string_view> fields;
    std::vector<double> wavelengths;
    size_t from = 0, header = 0;
    bool found = false;
    for (; header < lines.size() && !found; ++header) {
        SplitTrimmed(lines[header], fields);
        if (const auto start = WavelengthsFrom(fields, wavelengths)) {
            from = *start;
            found = true;
        }
    }
    if (!found)
        return false;
    const size_t width = from + wavelengths.size();
    std::vector<Vector> rows;
    LeftOutRows leftOut;
    for (size_t i = header; i < lines.size(); ++i) {
        SplitTrimmed(lines[i], fields);
        if (fields.empty())
            continue;
        std::vector<double> row(wavelengths.size());
        bool numeric = fields.size() == width;
        for (size_t k = 0; k < row.size() && numeric; ++k)
            numeric = TryStrToFloat(fields[from + k], row[k], kInvariantFormat);
        if (!numeric) {
            leftOut.Add(i);
            continue;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return false;
    CheckRoomForPoint(fileName, wavelengths.size() * rows.size());
    into = TableAcquisition(fileName, wavelengths, rows);
    leftOut.Tell(
        context, fileName,
        "not a number under each of the " + std::to_string(wavelengths.size()) + " wavelengths of the header row");
    return true;
}

}  // namespace

void CsvTableReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const
{
    const std::string& fileName = source.FileName();
    const TextLines& lines = source.Lines();
    StartPoints(into, lines.size());
    into.Frames.Clear();
    std::vector<std::string_view> fields;
    std::vector<double> values;
    size_t size = 0;  // intensity columns, fixed by the first row that has any
    LeftOutRows otherColumns;
    LeftOutRows notNumbers;
    for (size_t i = 0; i < lines.size(); ++i) {
        SplitFields(lines[i], kSeparators, fields);
        double x = 0;
        const bool blank = fields.size() == 1 && fields[0].empty();
        if (fields.size() < 2 || !TryStrToFloat(fields[0], x, kInvariantFormat)) {
            if (size > 0 && !blank)
                notNumbers.Add(i);
            continue;
        }
        values.clear();
        bool numeric = true;
        for (size_t k = 1; k < fields.size() && numeric; ++k) {
            if (fields[k].empty())
                continue;
            double v = 0;
            numeric = TryStrToFloat(fields[k], v, kInvariantFormat);
            values.push_back(v);
        }
        if (!numeric || values.empty()) {
            if (size > 0)
                notNumbers.Add(i);
            continue;
        }
        if (size == 0) {
            size = values.size();
            StartFrames(into, size);
        }
        if (values.size() != size) {
            otherColumns.Add(i);
            continue;
        }
        CheckRoomForPoint(fileName, into.Wavelengths.size());
        AddRow(into, x, values);
    }
    // No spectrum as a column: the spectra may be rows under a header of wavelengths.
    if (size == 0 && ReadSpectraAsRows(lines, fileName, into, context))
        return;
    otherColumns.Tell(context, fileName,
                      "not " + std::to_string(size) + (size == 1 ? " value" : " values") +
                          " after the wavelength, as in the first row of data");
    notNumbers.Tell(context, fileName, "not a row of numbers");
    into.FileName = fileName;
}

Acquisition TableAcquisition(const std::string& name, const Vector& wavelengths, const std::vector<Vector>& columns)
{
    for (const Vector& column : columns)
        if (column.size() != wavelengths.size())
            throw std::invalid_argument("every acquisition needs one intensity per wavelength");
    Acquisition target;
    if (!columns.empty()) {
        StartFrames(target, columns.size());
        std::vector<double> values(columns.size());
        for (size_t i = 0; i < wavelengths.size(); ++i) {
            for (size_t c = 0; c < columns.size(); ++c)
                values[c] = columns[c][i];
            AddRow(target, wavelengths[i], values);
        }
    }
    target.FileName = name;
    return target;
}

}  // namespace orvessa
