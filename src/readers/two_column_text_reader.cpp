/*
 * Reads whitespace-separated two-column text. Each line that is exactly two numbers, once empty
 * fields are dropped, becomes one point. Every other line is skipped silently, because
 * TryReadStoredFloat is used instead of ConvertField.
 */
#include "readers/two_column_text_reader.h"

#include "readers/text_fields.h"

namespace orvessa {

namespace {

constexpr CharSet kSeparators("\t ");

// The two numbers of a data line; blanks and tabs in a row count as one separator.
bool TwoNumbers(std::string_view line, std::vector<std::string_view>& fields, double& x, double& y)
{
    SplitFields(TrimField(line), kSeparators, fields);
    // Dropping empty fields makes runs of blanks and tabs act as one separator: "500  \t 3" gives
    // the two fields "500" and "3".
    std::erase_if(fields, [](std::string_view f) { return f.empty(); });
    return fields.size() == 2 && TryReadStoredFloat(fields[0], x) && TryReadStoredFloat(fields[1], y);
}

}  // namespace

void TwoColumnTextReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext&) const
{
    const std::string& fileName = source.FileName();
    const TextLines& lines = source.Lines();
    StartPoints(into, lines.size());
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        double y = 0;
        if (!TwoNumbers(lines[i], fields, x, y))
            continue;
        CheckRoomForPoint(fileName, into.Wavelengths.size());
        into.Wavelengths.push_back(x);
        into.Intensity.push_back(y);
    }
    into.FileName = fileName;
}

}  // namespace orvessa
