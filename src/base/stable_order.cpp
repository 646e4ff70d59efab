#include "base/stable_order.h"

#include <bit>
#include <cmath>

#include <boost/sort/spreadsort/integer_sort.hpp>

namespace orvessa {

uint32_t AscendingKey(float x)
{
    if (std::isnan(x))
        return ~0u;
    if (x == 0)
        x = 0.0f;  // -0 compares equal to +0
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    // Negative numbers: all bits flipped, so larger magnitudes come first; positive ones above.
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

void RadixSort(std::vector<uint64_t>& values)
{
    boost::sort::spreadsort::integer_sort(values.begin(), values.end());
}

std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keys)
{
    // The position in the low half makes every packed key unique, so the sort cannot reorder equal
    // keys and the unstable radix sort gives the stable order.
    std::vector<uint64_t> packed(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        packed[i] = (uint64_t{keys[i]} << 32) | i;
    RadixSort(packed);
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < packed.size(); ++i)
        order[i] = static_cast<uint32_t>(packed[i]);
    return order;
}

}  // namespace orvessa
