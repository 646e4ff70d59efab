#pragma once
#include "elements/element.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace orvessa {

// Number of lines of an ion that have a wavelength, an accuracy and a value of the chosen measure.
inline size_t LineCount(const Ion& ion, const FloatVector& value)
{
    return std::min({ion.WL.size(), ion.Accuracy.size(), value.size()});
}

// The ion's lines by falling value of the measure (equal values by position) when the line index
// left that order for it, else null.
inline const std::vector<uint32_t>* StrengthOrderOf(const Ion& ion, LineMeasure spectrumType, const FloatVector& value)
{
    const bool known = ion.StrengthOrderType == spectrumType && ion.StrengthOrder.size() == value.size() &&
                       LineCount(ion, value) == value.size();
    return known ? &ion.StrengthOrder : nullptr;
}

// The positions [first, last) of the lines that may lie within lo .. hi nm: all of them unless the
// line index found the wavelengths ascending, then those within lo .. hi and a small margin. The
// caller still tests each line; the margin only keeps rounding from losing one.
inline std::pair<size_t, size_t> LinesNear(const Ion& ion, LineMeasure spectrumType, const FloatVector& value,
                                           double lo, double hi)
{
    const size_t count = LineCount(ion, value);
    if (StrengthOrderOf(ion, spectrumType, value) == nullptr || !ion.StrengthOrderAscending || !(lo <= hi))
        return {0, count};
    constexpr double kMargin = 0.01;  // nm, far above a float's rounding of a wavelength
    const auto begin = ion.WL.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    const auto first = std::lower_bound(begin, end, lo - kMargin, [](float w, double x) { return w < x; });
    const auto last = std::upper_bound(first, end, hi + kMargin, [](double x, float w) { return x < w; });
    return {static_cast<size_t>(first - begin), static_cast<size_t>(last - begin)};
}

}  // namespace orvessa
