/*
 * Numerical helpers: the Poisson-binomial upper tail by dynamic programming, a dot product over
 * the shorter vector, and a projected Gauss-Seidel solver whose unknowns start at 0 and are
 * clipped at 0.
 */
#include "engine/analysis_math.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

double ChanceAtLeast(int m, const std::vector<double>& p)
{
    // exactly[c]: probability that exactly c of the events seen so far occurred.
    const size_t n = p.size();
    std::vector<double> exactly(n + 1, 0.0);
    exactly[0] = 1;
    for (size_t i = 0; i < n; ++i)
        for (size_t c = i + 2; c-- > 0;) {  // c from i + 1 down to 0
            exactly[c] = exactly[c] * (1 - p[i]);
            if (c > 0)
                exactly[c] = exactly[c] + exactly[c - 1] * p[i];
        }
    double sum = 0;
    // An m above n leaves this loop empty and returns 0; an m at or below 0 sums every entry.
    for (size_t c = static_cast<size_t>(std::max(m, 0)); c <= n; ++c)
        sum += exactly[c];
    return sum;
}

double DotProduct(const Vector& a, const Vector& b)
{
    const size_t n = std::min(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

Vector SolveNonNegative(const std::vector<Vector>& gram, const Vector& b, int maxSweeps, double tolerance)
{
    const size_t n = std::min(gram.size(), b.size());
    Vector x(b.size(), 0.0);
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        double change = 0;
        double top = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vector& row = gram[i];
            if (row.size() < n || !(row[i] > 0))
                continue;
            double r = b[i];
            double s = 0;
            for (size_t k = 0; k < n; ++k)
                s += row[k] * x[k];
            r -= s;
            // Moves x[i] to where row i's residual is zero, given the other unknowns, then clips
            // it at 0. Because x[k] values already updated in this sweep are used, this is
            // Gauss-Seidel.
            const double next = std::max(0.0, x[i] + r / row[i]);
            change = std::max(change, std::abs(next - x[i]));
            x[i] = next;
            top = std::max(top, x[i]);
        }
        // Stops when the largest move in the sweep is within tolerance times the largest entry. An
        // all-zero x that did not move also stops, since 0 <= 0.
        if (change <= top * tolerance)
            break;
    }
    return x;
}

}  // namespace orvessa
