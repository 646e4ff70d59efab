#include "config/settings.h"

#include <cmath>

int Settings::WaveIndex(double x) const
{
    const double position = std::nearbyint((x - MinWaveLength) / Step);  // default rounding: half to even
    if (!(position > 0))
        return 0;  // also NaN
    if (position >= SpectrumDim - 1)
        return SpectrumDim - 1;
    return static_cast<int>(position);
}
