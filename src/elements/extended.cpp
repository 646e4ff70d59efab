#include "elements/byte_stream.h"

#include <bit>
#include <cmath>
#include <limits>

namespace orvessa {

// value = (-1)^sign * mantissa * 2^(exponent - 16383 - 63), the exponent field 0 standing for 1
// (denormals). The mantissa is rounded once, half to even, to the bits a double keeps at that
// magnitude (53, fewer when the result is subnormal); the final scaling by a power of two is exact.
double ExtendedToDouble(const unsigned char bytes[10])
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const unsigned signExp = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = static_cast<int>(signExp & 0x7FFF);

    double value;
    if (exponent == 0x7FFF) {
        // Infinity when the fraction bits (all but the integer bit) are zero, else not a number.
        value =
            (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa == 0) {
        value = 0.0;
    } else {
        int scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        const int top = 63 - std::countl_zero(mantissa);  // position of the leading one
        // Significant bits a double holds for a leading one at 2^(top + scale).
        int keep = 53;
        if (top + scale < -1022)
            keep = 53 - (-1022 - (top + scale));
        const int drop = top + 1 - keep;
        if (drop > 0) {
            if (drop > 64) {
                mantissa = 0;  // far below the smallest subnormal
            } else {
                const uint64_t kept = drop == 64 ? 0 : mantissa >> drop;
                const uint64_t rest = drop == 64 ? mantissa : mantissa & ((uint64_t{1} << drop) - 1);
                const uint64_t half = uint64_t{1} << (drop - 1);
                mantissa = kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
            }
            scale += drop;
        }
        // At most 54 significant bits after a carry, and a power of two then: exact as a double.
        value = std::ldexp(static_cast<double>(mantissa), scale);
    }
    return negative ? -value : value;
}

}  // namespace orvessa
