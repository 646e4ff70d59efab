#pragma once
// Profiles on the grid that are zero outside a few narrow ranges: their products run over those
// ranges only.
#include "base/vectors.h"

#include <vector>

namespace orvessa {

// A range of grid indices, first to last inclusive.
struct GridSpan {
    int First = 0;
    int Last = 0;
};

// Merges grid index ranges [first, last] into ascending, disjoint ranges.
void MergeSpans(std::vector<GridSpan>& spans);

// The sum of a[j] * b[j] over the indices of both span lists, in ascending order. Outside its
// spans a profile is 0, so this is the full dot product without its zero terms.
double SpanDot(const Vector& a, const std::vector<GridSpan>& sa, const Vector& b, const std::vector<GridSpan>& sb);

}  // namespace orvessa
