#pragma once
#include "base/vectors.h"

#include <vector>

namespace orvessa {

// Probability that at least m of n independent events with the probabilities p occur (the upper
// tail of the Poisson-binomial distribution). 1 for m <= 0, 0 for m > n.
double ChanceAtLeast(int m, const std::vector<double>& p);

// Sum of a[i] * b[i] over the indices of a; an index missing from b ends the sum.
double DotProduct(const Vector& a, const Vector& b);

// A non-negative x that minimises the quadratic form of the normal equations gram x = b, by projected
// Gauss-Seidel sweeps (at most 10000; stops when no entry moves by more than 1e-9 of the largest).
// gram is square with rows of b's size; an unknown with a non-positive diagonal entry stays 0.
// maxSweeps and tolerance (of the largest entry) give other limits.
Vector SolveNonNegative(const std::vector<Vector>& gram, const Vector& b, int maxSweeps = 10000,
                        double tolerance = 1e-9);

}  // namespace orvessa
