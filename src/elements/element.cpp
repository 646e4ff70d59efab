#include "elements/element.h"

#include <algorithm>

void TElement::SetEnabled(bool v)
{
    FEnabled = v && !Ions.empty();
    if (!FEnabled)
        Selected = false;
}

int TElement::IonCheckedCount() const
{
    return static_cast<int>(std::count_if(Ions.begin(), Ions.end(), [](const auto& ion) { return ion->Checked; }));
}

void TElement::NormAll()
{
    for (auto& ion : Ions)
        ion->NormAll();
}
