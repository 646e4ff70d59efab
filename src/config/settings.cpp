#include "config/settings.h"

void Settings::SetGrid(double minWl, double maxWl, int32_t dim)
{
    MinWaveLength = minWl;
    MaxWaveLength = maxWl;
    SpectrumDim = dim;
}
