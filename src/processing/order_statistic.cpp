#include "processing/order_statistic.h"

#include <utility>

namespace orvessa {

double NthSmallest(double* v, int n, int k)
{
    int lo = 0;
    int hi = n - 1;
    while (lo < hi) {
        // Median of three as the pivot, parked at hi.
        const int mid = lo + (hi - lo) / 2;
        if (v[mid] < v[lo])
            std::swap(v[mid], v[lo]);
        if (v[hi] < v[lo])
            std::swap(v[hi], v[lo]);
        if (v[hi] < v[mid])
            std::swap(v[hi], v[mid]);
        std::swap(v[mid], v[hi]);
        const double pivot = v[hi];

        // Values below the pivot to the front: every value is swapped, only the boundary moves
        // by the comparison.
        int below = lo;
        for (int i = lo; i < hi; ++i) {
            const double x = v[i];
            v[i] = v[below];
            v[below] = x;
            below += x < pivot;
        }
        std::swap(v[below], v[hi]);
        if (k < below) {
            hi = below - 1;
            continue;
        }

        // Values equal to the pivot right after it, so that long runs of ties end the search.
        int equal = below + 1;
        for (int i = below + 1; i <= hi; ++i) {
            const double x = v[i];
            v[i] = v[equal];
            v[equal] = x;
            equal += !(pivot < x);
        }
        if (k < equal)
            return pivot;
        lo = equal;
    }
    return v[k];
}

}  // namespace orvessa
