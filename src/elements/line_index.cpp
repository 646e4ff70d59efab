#include "elements/element.h"
#include "elements/index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
int AtomicNumber(const IndexedLine& item)
{
    return item.e ? item.e->Number() : 0;
}

// Rounds to single precision; values beyond its range become infinities.
float ToSingle(double x)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (x > kMax)
        return std::numeric_limits<float>::infinity();
    if (x < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}
}  // namespace

bool LineOrder(const IndexedLine& a, const IndexedLine& b)
{
    if (a.wl < b.wl)
        return true;
    if (b.wl < a.wl)
        return false;
    // A wavelength that is not a number (a damaged line file) sorts after all others, which keeps
    // the order strict for the sort.
    const bool aNan = std::isnan(a.wl);
    const bool bNan = std::isnan(b.wl);
    if (aNan != bNan)
        return bNan;
    const int na = AtomicNumber(a);
    const int nb = AtomicNumber(b);
    if (na != nb)
        return na < nb;
    return a.IonInd < b.IonInd;
}

void LineIndex::Sort()
{
    std::sort(Items.begin(), Items.end(), LineOrder);
}

void ElementTable::CreateIndex()
{
    Index.Clear();
    size_t total = 0;
    for (const auto& element : Items)
        for (const auto& ion : element->Ions)
            total += static_cast<size_t>(ion->Count());
    Index.Items.reserve(total);
    for (const auto& element : Items) {
        for (int i = 0; i < element->IonCount(); ++i) {
            const Ion& ion = element->IonAt(i);
            const FloatVector& value = ion.Value();
            for (size_t k = 0; k < ion.WL.size(); ++k)
                Index.Add({ion.WL[k], value[k], element.get(), i});
        }
    }
    Index.Sort();
}

LineIndex ElementTable::GetElements(double wl, double tolerance) const
{
    const float lo = ToSingle(wl - tolerance);
    const float hi = ToSingle(wl + tolerance);
    LineIndex result;
    // The index is in ascending wavelength: start at the first line not below lo.
    auto it = std::partition_point(Index.Items.begin(), Index.Items.end(),
                                   [lo](const IndexedLine& item) { return item.wl < lo; });
    for (; it != Index.Items.end() && it->wl <= hi; ++it) {
        const Element* element = it->e;
        if (element && element->Enabled() && it->IonInd >= 0 && it->IonInd < element->IonCount() &&
            element->IonAt(it->IonInd).Checked)
            result.Add(*it);
    }
    return result;
}
