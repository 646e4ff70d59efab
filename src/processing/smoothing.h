#pragma once
#include "base/vectors.h"

namespace orvessa {

// Building blocks of the smoothing: running statistics over windows that are truncated at the
// ends of the data, and the clipping factor of the noise estimate.

// out[i] := median of v[max(0, i - h)] .. v[min(n - 1, i + h)]; a window with an even count
// (only at the truncated ends) gives the mean of its two middle values. Sliding two heaps over
// the data: O(n log h), same values as sorting every window.
void RunningMedian(const Vector& v, int h, Vector& out);

// out[i] := mean of v[max(0, i - q)] .. v[min(n - 1, i + q)], each window summed afresh in index
// order so that no rounding accumulates along the data.
void RunningMean(const Vector& v, int q, Vector& out);

// The value that the largest of n standard normal samples stays below with probability one half:
// the inverse normal distribution at 0.5^(1/n). 0 for n = 1, about 3.755 for n = 8000.
double LargestNormalMedian(int n);

}  // namespace orvessa
