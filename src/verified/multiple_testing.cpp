#include "verified/multiple_testing.h"

#include <algorithm>
#include <numeric>

namespace orvessa {

std::vector<double> AdjustForManyTests(const std::vector<double>& p)
{
    const size_t n = p.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
    std::vector<double> q(n, 1.0);
    // From the largest p down: q(k) = min over j >= k of p(j) n / j, capped at 1.
    double running = 1.0;
    for (size_t k = n; k-- > 0;) {
        const size_t i = order[k];
        running = std::min(running, p[i] * static_cast<double>(n) / static_cast<double>(k + 1));
        q[i] = std::min(1.0, running);
    }
    return q;
}

}  // namespace orvessa
