#include "config/settings.h"

#include "base/number_format.h"

namespace orvessa {

// Wider, and the table near the cursor lists a good part of the whole line database.
const SettingRange kToleranceRange{"Tolerance", 0, 10};

std::string RangeRefusal(const char* key, double min, double max, const std::string& value)
{
    return std::string(key) + " = " + value + " is outside " + FloatToStr(min) + " ... " + FloatToStr(max);
}

std::string RangeRefusal(const SettingRange& range, const std::string& value)
{
    return RangeRefusal(range.Key, range.Min, range.Max, value);
}

void Settings::SetGrid(double minWl, double maxWl, int32_t dim)
{
    MinWaveLength = minWl;
    MaxWaveLength = maxWl;
    SpectrumDim = dim;
}

}  // namespace orvessa
