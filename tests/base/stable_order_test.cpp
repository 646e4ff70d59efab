/*
 * Tests the mapping of floats to 32-bit keys whose integer order follows the float order,
 * ascending or descending. It also tests that StableOrder returns the indices sorted by key with
 * equal keys left in input order.
 */
#include "base/stable_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace orvessa {

TEST(StableOrder, KeysOrderAsTheFloatsDo)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Ascending; NaN of either sign last.
    const std::vector<float> ascending = {-inf, -3e38f, -2.5f, -tiny, 0.0f, tiny, 1.0f, 401.5f, 3e38f, inf};
    for (size_t i = 1; i < ascending.size(); ++i) {
        EXPECT_LT(AscendingKey(ascending[i - 1]), AscendingKey(ascending[i])) << ascending[i];
        EXPECT_GT(DescendingKey(ascending[i - 1]), DescendingKey(ascending[i])) << ascending[i];
    }
    // Negative and positive zero share one key and so tie.
    EXPECT_EQ(AscendingKey(-0.0f), AscendingKey(0.0f));
    for (float nan : {std::nanf(""), -std::nanf("")}) {
        // NaN of either sign comes after infinity in both orders: above it with ascending keys,
        // and below it with descending keys.
        EXPECT_GT(AscendingKey(nan), AscendingKey(inf));
        EXPECT_LT(DescendingKey(nan), DescendingKey(inf));
    }
}

TEST(StableOrder, MatchesStdStableSort)
{
    // Few distinct keys, so most have equals; large enough for the radix sort's own passes.
    std::mt19937 random(7);
    for (size_t n : {0u, 1u, 2u, 50u, 20000u}) {
        std::vector<float> values(n);
        for (float& v : values)
            v = static_cast<float>(random() % 40) - 20.0f;
        std::vector<uint32_t> keys(n);
        std::transform(values.begin(), values.end(), keys.begin(), DescendingKey);
        std::vector<uint32_t> expected(n);
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](uint32_t a, uint32_t b) { return values[a] > values[b]; });
        // StableOrder sorts by ascending key. With DescendingKey this puts the largest value
        // first, which matches the stable_sort by greater.
        EXPECT_EQ(StableOrder(keys), expected) << n << " keys";
    }
}

}  // namespace orvessa
