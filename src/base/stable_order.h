#pragma once
// Stable orderings by a 32-bit key, for the large sorts of the start-up (the line index, every
// ion's lines by strength): a radix sort of packed keys, far faster than comparison sorts.
#include <cstdint>
#include <vector>

namespace orvessa {

// An unsigned key that orders as the float does: -0 and +0 equal, every NaN above +infinity.
uint32_t AscendingKey(float x);
// The reverse order: largest first, every NaN before all numbers.
inline uint32_t DescendingKey(float x)
{
    return ~AscendingKey(x);
}

// Ascending, by a radix sort.
void RadixSort(std::vector<uint64_t>& values);

// The positions 0 ... keys.size() - 1 by ascending key; equal keys keep the order of their
// positions, as std::stable_sort would. At most 2^32 keys.
std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keys);

}  // namespace orvessa
