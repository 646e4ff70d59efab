/*
 * Small Element methods: enabling, counting checked ions, normalising ions and the shown name.
 */
#include "elements/element.h"

#include <algorithm>

namespace orvessa {

void Element::SetEnabled(bool v)
{
    enabled_ = v && !Ions.empty();
}

int Element::IonCheckedCount() const
{
    return static_cast<int>(std::count_if(Ions.begin(), Ions.end(), [](const auto& ion) { return ion->Checked; }));
}

void Element::NormAll()
{
    // Each ion rescales its three measures to unit norm and keeps the factors.
    for (auto& ion : Ions)
        ion->NormAll();
}

std::string Element::ShownName() const
{
    return Name == "Wolfram" ? "Tungsten" : Name;
}

}  // namespace orvessa
