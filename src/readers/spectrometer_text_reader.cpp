#include "readers/spectrometer_text_reader.h"

#include "readers/text_fields.h"
#include "spectrum/spectrum.h"

namespace orvessa {

namespace {
constexpr CharSet kLineChars(" +,-.0123456789Ee");
constexpr CharSet kSeparators(",");
}  // namespace

void SpectrometerTextReader::Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const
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
            // The whole line converts before anything is stored, so a failing line adds nothing.
            const double x = ConvertField(fields[0], fs, fileName, i);
            double sum = 0;
            for (size_t k = 1; k < fields.size(); ++k)
                sum += ConvertField(fields[k], fs, fileName, i);
            CheckRoomForPoint(fileName, target.LoadedWL.size());
            target.LoadedWL.push_back(x);
            target.Int.push_back(sum / static_cast<double>(fields.size() - 1));
        }
    } catch (...) {
        // The lines read so far stay, with WL matching LoadedWL.
        target.SetShift(target.Shift());
        throw;
    }
    // A shift set before loading (the red spectrometer's merge shift) applies to the new data.
    target.SetShift(target.Shift());
}

}  // namespace orvessa
