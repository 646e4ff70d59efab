/*
 * Helpers that the text readers share. A line counts as data by a per-character table test, is
 * split into trimmed views and has its fields converted, with errors that name the file and the
 * 1-based line. ReadDelimitedColumns chains them: StartPoints clears, a point is built per data
 * line, and CheckRoomForPoint runs before each push.
 */
#include "readers/text_fields.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "base/message_text.h"

namespace orvessa {

namespace {
bool IsBlank(char c)
{
    // Every byte up to and including the space counts as blank, so tabs, CR and other control
    // characters are trimmed; through the unsigned cast, bytes above 0x7F never are.
    return static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

bool IsDataLine(std::string_view line, const CharSet& allowed)
{
    if (line.empty())
        return false;
    for (const char c : line)
        if (!allowed.Has(c))
            return false;
    return true;
}

void SplitFields(std::string_view line, const CharSet& separators, std::vector<std::string_view>& fields)
{
    fields.clear();
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (separators.Has(line[i])) {
            fields.push_back(TrimField(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The text after the last separator is always a field, so with ',' as separator "1,2," gives
    // three fields, the last empty, and an empty line gives one empty field.
    fields.push_back(TrimField(line.substr(start)));
}

std::string_view TrimField(std::string_view field)
{
    while (!field.empty() && IsBlank(field.back()))
        field.remove_suffix(1);
    while (!field.empty() && IsBlank(field.front()))
        field.remove_prefix(1);
    return field;
}

double ConvertField(std::string_view field, const std::string& fileName, size_t lineIndex)
{
    double v = 0;
    if (!TryReadStoredFloat(field, v))
        throw ConvertError(fileName + ", line " + std::to_string(lineIndex + 1) + ": '" +
                           ShortForMessage(std::string(field)) + "' is not a valid floating point value");
    return v;
}

void CheckRoomForPoint(const std::string& fileName, size_t count)
{
    // count is the number already stored and the check runs before each push, so at most
    // kMaxSpectrumPoints points are ever stored.
    if (count >= kMaxSpectrumPoints)
        throw FileError("\"" + fileName + "\" holds more than " + std::to_string(kMaxSpectrumPoints) +
                        " points, the most a spectrum may have");
}

void StartPoints(Acquisition& into, size_t lines)
{
    into.Wavelengths.clear();
    into.Intensity.clear();
    into.Wavelengths.reserve(lines);
    into.Intensity.reserve(lines);
}

void ReadDelimitedColumns(const SpectrumSource& source, Acquisition& into, const DelimitedColumns& columns)
{
    const std::string& fileName = source.FileName();
    const TextLines& lines = source.Lines();
    StartPoints(into, lines.size());
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsDataLine(lines[i], columns.LineChars))
            continue;
        SplitFields(lines[i], columns.Separators, fields);
        if (fields.size() < 2)
            continue;
        const double x = ConvertField(fields[0], fileName, i);
        double sum = 0;
        int values = 0;
        for (size_t k = 1; k < fields.size(); ++k) {
            // Only value fields after the first may be skipped; an empty first value field always
            // goes through ConvertField.
            if (k >= 2 && columns.SkipEmptyValues && fields[k].empty())
                continue;
            sum += ConvertField(fields[k], fileName, i);
            ++values;
        }
        CheckRoomForPoint(fileName, into.Wavelengths.size());
        into.Wavelengths.push_back(x);
        // values is at least 1 here, since fields.size() >= 2 and k = 1 is never skipped; with ','
        // separating and skipping on, "500, 3, , 5" gives (3 + 5) / 2 = 4.
        into.Intensity.push_back(sum / values);
    }
}

}  // namespace orvessa
