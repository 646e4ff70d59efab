#include "readers/andor_ascii_reader.h"

#include "readers/text_fields.h"
#include "spectrum/spectrum.h"

namespace orvessa {

namespace {
constexpr CharSet kLineChars("\t +,-.0123456789Ee");
constexpr CharSet kSeparators("\t ,");
}  // namespace

void AndorAsciiReader::Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const
{
    target.Clear();
    target.LoadedWL.reserve(lines.size());
    target.Int.reserve(lines.size());
    const NumberFormat& fs = UserNumberFormat();
    std::vector<std::string_view> fields;
    try {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!IsDataLine(lines[i], kLineChars))
                continue;
            SplitFields(lines[i], kSeparators, fields);
            if (fields.size() < 2)
                continue;
            const double x = ConvertField(fields[0], fs, fileName, i);
            double sum = ConvertField(fields[1], fs, fileName, i);
            int n = 1;
            // Exports end their lines with a separator and may leave columns empty: those are no values.
            for (size_t k = 2; k < fields.size(); ++k) {
                if (fields[k].empty())
                    continue;
                sum += ConvertField(fields[k], fs, fileName, i);
                ++n;
            }
            CheckRoomForPoint(fileName, target.LoadedWL.size());
            target.LoadedWL.push_back(x);
            target.Int.push_back(sum / n);
        }
    } catch (...) {
        target.SetShift(0);
        throw;
    }
    target.SetShift(0);
}

}  // namespace orvessa
