/*
 * Walks outward from the top until each side falls to half its value, then interpolates the
 * half-height wavelength on each side.
 */
#include "quantification/half_height.h"

namespace orvessa {

std::optional<HalfHeight> HalfHeightOf(const Vector& wl, const Vector& v, size_t top)
{
    const double half = v[top] / 2;
    size_t left = top, right = top;
    while (left > 0 && v[left] > half)
        --left;
    while (right + 1 < v.size() && v[right] > half)
        ++right;
    // An unmoved side (a top at an edge, or one not above half) or an edge still above half gives
    // nothing.
    if (left == top || right == top || v[left] > half || v[right] > half)
        return std::nullopt;
    const auto cross = [&](size_t a, size_t b) { return wl[a] + (half - v[a]) * (wl[b] - wl[a]) / (v[b] - v[a]); };
    return HalfHeight{left, right, cross(left, left + 1), cross(right, right - 1)};
}

}  // namespace orvessa
