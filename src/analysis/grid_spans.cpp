/*
 * Sorts and merges grid index ranges, and takes a dot product over only the indices that two
 * merged span lists share. SpanDot walks both lists together, so each list must first go through
 * MergeSpans to be ascending and disjoint.
 */
#include "analysis/grid_spans.h"

#include <algorithm>

namespace orvessa {

void MergeSpans(std::vector<GridSpan>& spans)
{
    std::sort(spans.begin(), spans.end(), [](const GridSpan& a, const GridSpan& b) { return a.First < b.First; });
    size_t kept = 0;
    for (const GridSpan& s : spans) {
        // Touching ranges merge as well as overlapping ones: [2,4] followed by [5,7] becomes
        // [2,7], since 5 <= 4 + 1.
        if (kept > 0 && s.First <= spans[kept - 1].Last + 1)
            spans[kept - 1].Last = std::max(spans[kept - 1].Last, s.Last);
        else
            spans[kept++] = s;
    }
    // Drops the slots freed by merging; an empty input stays empty.
    spans.resize(kept);
}

double SpanDot(const Vector& a, const std::vector<GridSpan>& sa, const Vector& b, const std::vector<GridSpan>& sb)
{
    double sum = 0;
    size_t i = 0;
    size_t k = 0;
    while (i < sa.size() && k < sb.size()) {
        const int first = std::max(sa[i].First, sb[k].First);
        const int last = std::min(sa[i].Last, sb[k].Last);
        for (int j = first; j <= last; ++j)
            sum += a[static_cast<size_t>(j)] * b[static_cast<size_t>(j)];
        // Advances past the span that ends first; the other span may still overlap the next span
        // of the other list.
        if (sa[i].Last < sb[k].Last)
            ++i;
        else
            ++k;
    }
    return sum;
}

}  // namespace orvessa
