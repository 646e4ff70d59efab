#include "config/settings.h"
#include "elements/element.h"

#include <cmath>

namespace {
// Divides the entries by their Euclidean norm (summed in double) and returns the norm; an empty or
// all-zero array has no norm to divide by and keeps its values with a factor of 1.
double NormalizeToUnitNorm(FloatVector& a)
{
    double sum = 0;
    for (float x : a)
        sum += static_cast<double>(x) * x;
    const double s = std::sqrt(sum);
    if (!(s > 0))
        return 1;
    for (float& x : a)
        x = static_cast<float>(x / s);
    return s;
}
}  // namespace

void Ion::SetCount(int n)
{
    const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
    WL.resize(size);
    IntensityObserved.resize(size);
    aki.resize(size);
    strength.resize(size);
    accuracy.resize(size);
}

const FloatVector& Ion::Value() const
{
    switch (Options.SpectrumType) {
    case 1:
        return aki;
    case 2:
        return strength;
    default:
        return IntensityObserved;
    }
}

double Ion::Scale() const
{
    switch (Options.SpectrumType) {
    case 1:
        return ScaleAki;
    case 2:
        return ScaleStrength;
    default:
        return ScaleInt;
    }
}

void Ion::NormAll()
{
    ScaleInt = NormalizeToUnitNorm(IntensityObserved);
    ScaleAki = NormalizeToUnitNorm(aki);
    ScaleStrength = NormalizeToUnitNorm(strength);
}
