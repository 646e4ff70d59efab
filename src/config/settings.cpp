#include "config/settings.h"

namespace orvessa {

void Settings::SetGrid(double minWl, double maxWl, int32_t dim)
{
    MinWaveLength = minWl;
    MaxWaveLength = maxWl;
    SpectrumDim = dim;
}

}  // namespace orvessa
