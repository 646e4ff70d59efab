#pragma once
#include "config/settings.h"
#include "engine/peak_table.h"

#include <map>

namespace orvessa {

class Ion;
struct Settings;

// The value of an ion's strongest usable line inside the data range (accuracy within the limit),
// looked up once per ion and run: the measure a line's relative strength is taken against.
class LineValueCache {
public:
    LineValueCache(const DataRange& range, const Settings& settings);
    double MaxLineValue(const Ion& ion);

private:
    DataRange range_;
    double maxAccuracy_;
    LineMeasure spectrumType_;
    std::map<const Ion*, double> values_;
};

}  // namespace orvessa
