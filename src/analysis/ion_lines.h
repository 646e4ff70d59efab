#pragma once
#include "elements/element.h"

#include <algorithm>
#include <cstddef>

namespace orvessa {

// Number of lines of an ion that have a wavelength, an accuracy and a value of the chosen measure.
inline size_t LineCount(const Ion& ion, const FloatVector& value)
{
    return std::min({ion.WL.size(), ion.Accuracy.size(), value.size()});
}

// The ion's lines by falling value of the measure (equal values by position) when the line index
// left that order for it, else null.
inline const std::vector<uint32_t>* StrengthOrderOf(const Ion& ion, uint8_t spectrumType, const FloatVector& value)
{
    const bool known = ion.StrengthOrderType == spectrumType && ion.StrengthOrder.size() == value.size() &&
                       LineCount(ion, value) == value.size();
    return known ? &ion.StrengthOrder : nullptr;
}

}  // namespace orvessa
