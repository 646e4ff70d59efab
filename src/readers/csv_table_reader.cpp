#include "readers/csv_table_reader.h"

#include "readers/text_fields.h"
#include "spectrum/spectrum.h"

namespace orvessa {

namespace {
constexpr CharSet kSeparators("\t,;");
}  // namespace

void CsvTableReader::Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const
{
    target.Clear();
    target.Frames.Clear();
    target.LoadedWL.reserve(lines.size());
    target.Int.reserve(lines.size());
    std::vector<std::string_view> fields;
    std::vector<double> values;
    size_t size = 0;  // intensity columns, fixed by the first row that has any
    for (size_t i = 0; i < lines.size(); ++i) {
        SplitFields(lines[i], kSeparators, fields);
        double x = 0;
        if (fields.size() < 2 || !TryStrToFloat(fields[0], x, kInvariantFormat))
            continue;
        values.clear();
        bool numeric = true;
        for (size_t k = 1; k < fields.size() && numeric; ++k) {
            if (fields[k].empty())
                continue;
            double v = 0;
            numeric = TryStrToFloat(fields[k], v, kInvariantFormat);
            values.push_back(v);
        }
        if (!numeric || values.empty())
            continue;
        if (size == 0) {
            size = values.size();
            for (size_t c = 0; c < (size > 1 ? size + 1 : 1); ++c)
                target.Frames.Add({});
        }
        if (values.size() != size)
            continue;
        double sum = 0;
        for (const double v : values)
            sum += v;
        const double mean = sum / static_cast<double>(size);
        target.LoadedWL.push_back(x);
        target.Int.push_back(mean);
        target.Frames[0].push_back(mean);
        if (size > 1)
            for (size_t c = 0; c < size; ++c)
                target.Frames[static_cast<int>(c) + 1].push_back(values[c]);
    }
    target.FileName = fileName;
    target.SetShift(0);
}

}  // namespace orvessa
