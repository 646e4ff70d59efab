#pragma once
// Profiles on the grid that are zero outside a few narrow ranges: they keep only those ranges, and
// their products run over them only.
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

// A profile that is zero outside its spans (ascending, disjoint); Values holds the points of all
// spans in order.
struct SpanProfile {
    std::vector<GridSpan> Spans;
    std::vector<size_t> Starts;  // of every span in Values
    Vector Values;

    double At(int g) const;  // 0 outside the spans
    // The largest of At(first) .. At(last), and 0; one search for a few neighbouring points.
    double MaxOver(int first, int last) const;
    // The same for ranges asked in rising order: `span` is where the last range's search ended
    // (start at 0), so a walk along the grid passes every span once.
    double MaxOverRising(int first, int last, size_t& span) const;
    // Merges Spans into ascending, disjoint ones and makes Values all zeros on them.
    void LayOut();
    // The index in Values of grid index g, which lies in span s.
    size_t Position(size_t s, int g) const { return Starts[s] + static_cast<size_t>(g - Spans[s].First); }
    // The points of `dense` on `spans`, which are ascending and disjoint.
    static SpanProfile Gather(const Vector& dense, const std::vector<GridSpan>& spans);
};

// The sums of the products point by point in ascending grid order, as SpanDot forms them.
double Dot(const SpanProfile& a, const SpanProfile& b);
double Dot(const SpanProfile& a, const Vector& b);

// The products of the profiles with each other, Dot(profile i, profile j), into gram (n x n,
// symmetric), for the pairs of which at least one profile is marked `changed`; the other entries
// keep their values. One sweep over the grid visits only the pairs that meet at a point, so the cost
// follows the overlaps rather than the number of pairs.
void FillGram(const std::vector<const SpanProfile*>& profiles, const std::vector<bool>& changed,
              std::vector<Vector>& gram);

}  // namespace orvessa
