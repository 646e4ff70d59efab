#pragma once

namespace orvessa {

// The value that would stand at position k (0-based) if v[0] .. v[n - 1] were sorted ascending,
// as std::nth_element finds it, for 0 <= k < n. Reorders v. Its partitions move the values
// without branching on them, which on noisy data is several times faster than nth_element.
double NthSmallest(double* v, int n, int k);

}  // namespace orvessa
