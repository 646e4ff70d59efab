/*
 * Sparse vectors over the wavelength grid, stored as sorted, non-overlapping spans of grid indices
 * with their values packed one span after another. A SpanProfile keeps Spans, the offset of each
 * span's values in Starts, and Values. LayOut fills them with merged spans and zeroed values, and
 * Gather fills them with values copied from a dense vector. The dot products walk two span lists
 * together, and FillGram builds the Gram matrix of many profiles, recomputing only the entries
 * that involve changed profiles.
 */
#include "engine/grid_spans.h"

#include <algorithm>

namespace orvessa {

void MergeSpans(std::vector<GridSpan>& spans)
{
    std::sort(spans.begin(), spans.end(), [](const GridSpan& a, const GridSpan& b) { return a.First < b.First; });
    size_t kept = 0;
    for (const GridSpan& s : spans) {
        // Touching spans merge too: {2..4} and {5..7} become {2..7}, since 5 <= 4 + 1.
        if (kept > 0 && s.First <= spans[kept - 1].Last + 1)
            spans[kept - 1].Last = std::max(spans[kept - 1].Last, s.Last);
        else
            spans[kept++] = s;
    }
    spans.resize(kept);
}

double SpanDot(const Vector& a, const std::vector<GridSpan>& sa, const Vector& b, const std::vector<GridSpan>& sb)
{
    double sum = 0;
    size_t i = 0;
    size_t k = 0;
    // Both span lists must be sorted and disjoint, and a and b must cover their indices. The span
    // that ends first advances, so each overlap is visited once.
    while (i < sa.size() && k < sb.size()) {
        const int first = std::max(sa[i].First, sb[k].First);
        const int last = std::min(sa[i].Last, sb[k].Last);
        for (int j = first; j <= last; ++j)
            sum += a[static_cast<size_t>(j)] * b[static_cast<size_t>(j)];
        if (sa[i].Last < sb[k].Last)
            ++i;
        else
            ++k;
    }
    return sum;
}

double SpanProfile::At(int g) const
{
    // upper_bound finds the first span starting after g. Only the span before it can hold g, and a
    // g past that span's Last falls in a gap and gives 0.
    auto it = std::upper_bound(Spans.begin(), Spans.end(), g, [](int x, const GridSpan& s) { return x < s.First; });
    if (it == Spans.begin())
        return 0;
    --it;
    if (g > it->Last)
        return 0;
    return Values[Position(static_cast<size_t>(it - Spans.begin()), g)];
}

double SpanProfile::MaxOver(int first, int last) const
{
    // The first span that may reach into first..last is the first one not ending before it.
    auto it = std::lower_bound(Spans.begin(), Spans.end(), first, [](const GridSpan& s, int x) { return s.Last < x; });
    size_t span = static_cast<size_t>(it - Spans.begin());
    return MaxOverRising(first, last, span);
}

double SpanProfile::MaxOverRising(int first, int last, size_t& span) const
{
    // span is both a starting hint and an output, so calls over rising windows skip the spans
    // already passed. The result is 0 when nothing overlaps, since best starts at 0.
    while (span < Spans.size() && Spans[span].Last < first)
        ++span;
    double best = 0;
    for (size_t s = span; s < Spans.size() && Spans[s].First <= last; ++s)
        for (int j = std::max(first, Spans[s].First); j <= std::min(last, Spans[s].Last); ++j)
            best = std::max(best, Values[Position(s, j)]);
    return best;
}

void SpanProfile::LayOut()
{
    // Merging first makes Starts and the packed Values follow the merged spans. Example: spans
    // {3..5} and {10..11} give Starts {0, 3} and 5 zeroed values.
    MergeSpans(Spans);
    Starts.resize(Spans.size());
    size_t size = 0;
    for (size_t s = 0; s < Spans.size(); ++s) {
        Starts[s] = size;
        size += static_cast<size_t>(Spans[s].Last - Spans[s].First + 1);
    }
    Values.assign(size, 0.0);
}

SpanProfile SpanProfile::Gather(const Vector& dense, const std::vector<GridSpan>& spans)
{
    SpanProfile p;
    // Spans are copied as given, not merged, so they must already be sorted, disjoint and inside
    // dense for At and Dot to work.
    p.Spans = spans;
    p.Starts.reserve(spans.size());
    for (const GridSpan& s : spans) {
        p.Starts.push_back(p.Values.size());
        p.Values.insert(p.Values.end(), dense.begin() + s.First, dense.begin() + s.Last + 1);
    }
    return p;
}

double Dot(const SpanProfile& a, const SpanProfile& b)
{
    double sum = 0;
    size_t i = 0, k = 0;
    while (i < a.Spans.size() && k < b.Spans.size()) {
        const int first = std::max(a.Spans[i].First, b.Spans[k].First);
        const int last = std::min(a.Spans[i].Last, b.Spans[k].Last);
        if (first <= last) {
            const double* x = a.Values.data() + a.Position(i, first);
            const double* y = b.Values.data() + b.Position(k, first);
            // Reads each overlap contiguously from its start in both packed arrays.
            for (int j = 0; j <= last - first; ++j)
                sum += x[j] * y[j];
        }
        if (a.Spans[i].Last < b.Spans[k].Last)
            ++i;
        else
            ++k;
    }
    return sum;
}

double Dot(const SpanProfile& a, const Vector& b)
{
    double sum = 0;
    size_t at = 0;
    // at walks the packed values in step with the grid index; grid points beyond b count as 0.
    for (const GridSpan& s : a.Spans)
        for (int j = s.First; j <= s.Last; ++j, ++at)
            if (static_cast<size_t>(j) < b.size())
                sum += a.Values[at] * b[static_cast<size_t>(j)];
    return sum;
}

void FillGram(const std::vector<const SpanProfile*>& profiles, const std::vector<bool>& changed,
              std::vector<Vector>& gram)
{
    const size_t n = profiles.size();
    gram.resize(n);
    for (Vector& row : gram)
        row.resize(n, 0.0);
    // Per grid point, the profiles (in ascending order) and their values there: a counting sort of
    // all profile points by grid index.
    int last = -1;
    for (const SpanProfile* p : profiles)
        if (!p->Spans.empty())
            last = std::max(last, p->Spans.back().Last);
    // One slot per grid point 0..last plus one, counted one place up, so the prefix sum below
    // leaves begin[j] as the first entry of point j. With no spans, last is -1 and nothing is
    // sorted.
    std::vector<size_t> begin(static_cast<size_t>(last + 2), 0);
    for (const SpanProfile* p : profiles)
        for (const GridSpan& s : p->Spans)
            for (int j = s.First; j <= s.Last; ++j)
                ++begin[static_cast<size_t>(j) + 1];
    for (size_t j = 1; j < begin.size(); ++j)
        begin[j] += begin[j - 1];
    struct Entry {
        unsigned Profile;
        double Value;
    };
    std::vector<Entry> entries(begin.back());
    // next is each point's insertion cursor. Filling the profiles in ascending order keeps every
    // point's entries sorted by profile index.
    std::vector<size_t> next(begin.begin(), begin.end() - 1);
    for (size_t p = 0; p < n; ++p) {
        size_t at = 0;
        for (const GridSpan& s : profiles[p]->Spans)
            for (int j = s.First; j <= s.Last; ++j, ++at)
                entries[next[static_cast<size_t>(j)]++] = {static_cast<unsigned>(p), profiles[p]->Values[at]};
    }

    // Each pair meets at most once per grid point, so every sum still adds its terms in grid order.
    Vector sums(n * n, 0.0);        // row i, column j at i * n + j
    std::vector<size_t> changedAt;  // the entries of the point whose profile changed
    for (size_t g = 0; g + 1 < begin.size(); ++g) {
        const size_t end = begin[g + 1];
        changedAt.clear();
        for (size_t a = begin[g]; a < end; ++a)
            if (changed[entries[a].Profile])
                changedAt.push_back(a);
        if (changedAt.empty())
            continue;
        size_t c = 0;  // the first changed entry after a
        for (size_t a = begin[g]; a < end; ++a) {
            const Entry& x = entries[a];
            double* row = sums.data() + size_t{x.Profile} * n;
            // A changed profile pairs with every entry from itself onward; an unchanged one pairs
            // only with later changed entries. Only the upper triangle gets filled, and pairs of
            // two unchanged profiles get nothing.
            if (changed[x.Profile]) {
                ++c;
                for (size_t b = a; b < end; ++b)
                    row[entries[b].Profile] += x.Value * entries[b].Value;
            } else {
                for (size_t k = c; k < changedAt.size(); ++k)
                    row[entries[changedAt[k]].Profile] += x.Value * entries[changedAt[k]].Value;
            }
        }
    }
    // Mirrors the upper triangle only for pairs with a changed member. Other entries keep what
    // gram already held, and newly added rows start at 0.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j < n; ++j)
            if (changed[i] || changed[j])
                gram[i][j] = gram[j][i] = sums[i * n + j];
}

}  // namespace orvessa
