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

}  // namespace orvessa
