/*
 * Caches, per ion address, the largest line value within the data range and accuracy limit. The
 * first call for an ion computes it, and later calls return the stored number.
 */
#include "engine/line_value_cache.h"

#include "config/settings.h"
#include "engine/ion_lines.h"

#include <algorithm>

namespace orvessa {

LineValueCache::LineValueCache(const DataRange& range, const Settings& settings)
    : range_(range), maxAccuracy_(settings.MaxAccuracy), spectrumType_(settings.SpectrumType)
{
}

double LineValueCache::MaxLineValue(const Ion& ion)
{
    const auto found = values_.find(&ion);
    if (found != values_.end())
        return found->second;
    const FloatVector& value = ion.Value(spectrumType_);
    // Only lines inside the data range count.
    const auto [from, to] = LinesNear(ion, spectrumType_, value, range_.Min, range_.Max);
    double v = 0;
    for (size_t k = from; k < to; ++k)
        if (range_.Contains(ion.WL[k]) && ion.Accuracy[k] <= maxAccuracy_)
            v = std::max(v, static_cast<double>(value[k]));
    // An ion with no usable line caches 0 too, so it is not scanned again.
    values_.emplace(&ion, v);
    return v;
}

}  // namespace orvessa
