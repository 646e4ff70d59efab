#include "core/options.h"

#include <cmath>

namespace {
constexpr TOptions kDefaults{};

// The record before LoadOptions already has a usable grid.
constexpr TOptions WithStep(TOptions o)
{
    o.Step = (o.MaxWaveLength - o.MinWaveLength) / (o.SpectrumDim - 1);
    return o;
}
}  // namespace

thread_local TOptions Options = WithStep(kDefaults);
thread_local TOptions DefaultOptions = kDefaults;

int TOptions::WaveIndex(double x) const
{
    const double position = std::nearbyint((x - MinWaveLength) / Step);  // default rounding: half to even
    if (!(position > 0))
        return 0;  // also NaN
    if (position >= SpectrumDim - 1)
        return SpectrumDim - 1;
    return static_cast<int>(position);
}

