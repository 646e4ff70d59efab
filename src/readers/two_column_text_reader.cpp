#include "readers/two_column_text_reader.h"

#include "readers/text_fields.h"
#include "spectrum/spectrum.h"

namespace orvessa {

namespace {

constexpr CharSet kSeparators("\t ");

bool ToNumber(std::string_view field, double& value)
{
    return TryStrToFloat(field, value, kInvariantFormat) || TryStrToFloat(field, value, UserNumberFormat());
}

// The two numbers of a data line; blanks and tabs in a row count as one separator.
bool TwoNumbers(std::string_view line, std::vector<std::string_view>& fields, double& x, double& y)
{
    SplitFields(TrimField(line), kSeparators, fields);
    std::erase_if(fields, [](std::string_view f) { return f.empty(); });
    return fields.size() == 2 && ToNumber(fields[0], x) && ToNumber(fields[1], y);
}

}  // namespace

void TwoColumnTextReader::Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const
{
    target.Clear();
    target.LoadedWL.reserve(lines.size());
    target.Int.reserve(lines.size());
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        double y = 0;
        if (!TwoNumbers(lines[i], fields, x, y))
            continue;
        CheckRoomForPoint(fileName, target.LoadedWL.size());
        target.LoadedWL.push_back(x);
        target.Int.push_back(y);
    }
    target.FileName = fileName;
    target.SetShift(target.Shift());
}

}  // namespace orvessa
