/*
 * Builds the common grid from the settings and maps a wavelength to its nearest grid index.
 */
#include "spectrum/wavelength_grid.h"

#include <cmath>

namespace orvessa {

WavelengthGrid WavelengthGrid::Of(const Settings& settings)
{
    return {settings.MinWaveLength, settings.MaxWaveLength, settings.SpectrumDim, settings.Step()};
}

int WavelengthGrid::WaveIndex(double x) const
{
    // With Min 200 and Step 0.5, x 200.75 gives 1.5, which rounds to 2.
    const double position = std::nearbyint((x - Min) / Step);  // default rounding: half to even
    if (!(position > 0))
        return 0;  // also NaN
    if (position >= Dim - 1)
        return Dim - 1;
    return static_cast<int>(position);
}

}  // namespace orvessa
