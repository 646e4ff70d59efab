/*
 * Checks RunningMedian and RunningMean against brute-force windows that are truncated at both
 * ends. It pins LargestNormalMedian at three sizes and compares NthSmallest with std::nth_element.
 * All random inputs come from fixed seeds, so each run tests the same data.
 */
#include "processing/order_statistic.h"
#include "processing/smoothing.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace orvessa {

namespace {
// The definition, sorting every window afresh.
Vector ReferenceMedian(const Vector& v, int h)
{
    // Window i-h to i+h, clipped to the vector. With h = 1 at i = 0 it holds only v[0] and v[1].
    const int n = static_cast<int>(v.size());
    Vector out(v.size());
    for (int i = 0; i < n; ++i) {
        Vector w(v.begin() + std::max(0, i - h), v.begin() + std::min(n - 1, i + h) + 1);
        std::sort(w.begin(), w.end());
        const size_t m = w.size() / 2;
        // Even-sized windows arise only where clipping cuts them. They take the mean of the two
        // middle values: {3,8} gives 5.5.
        out[static_cast<size_t>(i)] = w.size() % 2 ? w[m] : (w[m - 1] + w[m]) / 2;
    }
    return out;
}
}  // namespace

TEST(RunningMedian, EqualsSortedWindowsOnRandomData)
{
    std::mt19937 gen(2024);
    std::normal_distribution<double> real(100.0, 30.0);
    // Integers 0 to 4 make many equal values inside each window.
    std::uniform_int_distribution<int> small(0, 4);  // many ties
    // n = 41 equals 2 * 20 + 1, the full window for h = 20, and the sizes around it cover the
    // edges. h = 60 is wider than most n, so there every window is clipped.
    for (int n : {1, 2, 3, 5, 40, 41, 42, 43, 1000}) {
        for (int h : {0, 1, 2, 20, 60}) {
            for (bool ties : {false, true}) {
                Vector v(static_cast<size_t>(n));
                for (double& x : v)
                    x = ties ? small(gen) : real(gen);
                Vector got;
                RunningMedian(v, h, got);
                // Exact equality, so the averaging of an even window must match bit for bit.
                EXPECT_EQ(got, ReferenceMedian(v, h)) << "n=" << n << " h=" << h << " ties=" << ties;
            }
        }
    }
}

TEST(RunningMedian, SortedAndReversedRamps)
{
    // Monotone data sends every new value to the same heap: the worst case for the balancing.
    Vector up(300), down(300);
    for (size_t i = 0; i < up.size(); ++i) {
        up[i] = static_cast<double>(i);
        down[i] = -static_cast<double>(i);
    }
    for (const Vector& v : {up, down}) {
        Vector got;
        RunningMedian(v, 20, got);
        EXPECT_EQ(got, ReferenceMedian(v, 20));
    }
}

TEST(RunningMean, TruncatedWindows)
{
    Vector got;
    // With q = 1: i = 0 gives (1+2)/2 = 1.5, i = 3 gives (3+4+10)/3 = 17/3, and i = 4 gives
    // (4+10)/2 = 7.
    RunningMean({1, 2, 3, 4, 10}, 1, got);
    EXPECT_EQ(got, (Vector{1.5, 2, 3, 17.0 / 3, 7}));
}

TEST(RunningMean, EqualsWindowSumsInIndexOrder)
{
    std::mt19937 gen(7);
    // Sigma 4 spreads the values over many orders of magnitude. A running sum that adds and drops
    // terms would then differ in the last bits from a fresh sum.
    std::lognormal_distribution<double> wide(0.0, 4.0);  // magnitudes where the order of additions shows
    for (int n : {1, 9, 20, 21, 22, 37, 1001}) {
        for (int q : {0, 1, 10, 30}) {
            Vector v(static_cast<size_t>(n));
            for (double& x : v)
                x = wide(gen);
            Vector expected(v.size());
            for (int i = 0; i < n; ++i) {
                const int lo = std::max(0, i - q), hi = std::min(n - 1, i + q);
                double sum = 0;
                for (int k = lo; k <= hi; ++k)
                    sum += v[static_cast<size_t>(k)];
                // Each window is summed from lo up to hi and divided by its own point count. This
                // is the order and divisor that RunningMean must reproduce exactly.
                expected[static_cast<size_t>(i)] = sum / (hi - lo + 1);
            }
            Vector got;
            RunningMean(v, q, got);
            EXPECT_EQ(got, expected) << "n=" << n << " q=" << q;
        }
    }
}

TEST(LargestNormalMedian, KnownValues)
{
    EXPECT_NEAR(LargestNormalMedian(8000), 3.755, 1e-3);
    EXPECT_NEAR(LargestNormalMedian(1024), 3.204, 1e-3);
    // A single point gives 0.
    EXPECT_NEAR(LargestNormalMedian(1), 0.0, 1e-12);
}

TEST(NthSmallest, SameAsNthElement)
{
    std::mt19937 gen(99);
    std::normal_distribution<double> real(0.0, 30.0);
    std::uniform_int_distribution<int> small(-2, 2);
    for (int n : {1, 2, 3, 10, 199, 200}) {
        // Kind 0 normal, 1 heavy ties, 2 all equal, 3 already sorted.
        for (int kind = 0; kind < 4; ++kind) {
            Vector v(static_cast<size_t>(n));
            for (size_t i = 0; i < v.size(); ++i) {
                // Normal, heavy ties, all equal, already sorted.
                v[i] = kind == 0 ? real(gen) : kind == 1 ? small(gen) : kind == 2 ? 4.0 : static_cast<double>(i);
            }
            // The first, middle and last rank, so that both ends of the order are reached.
            for (int k : {0, n / 2, n - 1}) {
                // Each side gets its own copy, so neither sees the other's reordering.
                Vector expected = v, work = v;
                std::nth_element(expected.begin(), expected.begin() + k, expected.end());
                EXPECT_EQ(NthSmallest(work.data(), n, k), expected[static_cast<size_t>(k)])
                    << "n=" << n << " kind=" << kind << " k=" << k;
            }
        }
    }
}

}  // namespace orvessa
