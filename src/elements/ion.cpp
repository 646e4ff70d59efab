#include "elements/ion.h"

#include "base/stable_order.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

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

void Ion::OrderByStrength(LineMeasure spectrumType)
{
    StrengthOrderType = spectrumType;
    StrengthOrder.clear();
    StrengthOrderAscending = std::is_sorted(WL.begin(), WL.end());
    const FloatVector& value = Value(spectrumType);
    if (std::any_of(value.begin(), value.end(), [](float v) { return std::isnan(v); }))
        return;
    // Falling value, equal values by position.
    std::vector<uint32_t> keys(value.size());
    std::transform(value.begin(), value.end(), keys.begin(), DescendingKey);
    StrengthOrder = StableOrder(keys);
}

void Ion::SetCount(int n)
{
    StrengthOrder.clear();
    const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
    WL.resize(size);
    IntensityObserved.resize(size);
    Aki.resize(size);
    Strength.resize(size);
    Accuracy.resize(size);
}

const FloatVector& Ion::Value(LineMeasure spectrumType) const
{
    switch (spectrumType) {
    case LineMeasure::Probability: return Aki;
    case LineMeasure::Strength: return Strength;
    case LineMeasure::Intensity: break;
    }
    return IntensityObserved;
}

double Ion::Scale(LineMeasure spectrumType) const
{
    switch (spectrumType) {
    case LineMeasure::Probability: return ScaleAki;
    case LineMeasure::Strength: return ScaleStrength;
    case LineMeasure::Intensity: break;
    }
    return ScaleInt;
}

void Ion::NormAll()
{
    StrengthOrder.clear();
    ScaleInt = NormalizeToUnitNorm(IntensityObserved);
    ScaleAki = NormalizeToUnitNorm(Aki);
    ScaleStrength = NormalizeToUnitNorm(Strength);
}

}  // namespace orvessa
