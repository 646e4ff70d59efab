#pragma once
// Where a peak falls through half its height, for its width: the profile's own (the instrument's)
// or a broadened line's.
#include "base/vectors.h"

#include <cstddef>
#include <optional>

namespace orvessa {

struct HalfHeight {
    size_t Left = 0, Right = 0;      // the first points at or below half the top on either side
    double LeftWL = 0, RightWL = 0;  // the crossings, linear between those points and the next inward
};

// The half-height crossings of the peak whose top is v[top] (wavelengths wl); none where it does not
// fall to half on both sides within the points.
std::optional<HalfHeight> HalfHeightOf(const Vector& wl, const Vector& v, size_t top);

}  // namespace orvessa
