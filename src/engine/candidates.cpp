#include "engine/candidates.h"

#include "elements/element_table.h"
#include "engine/black_mass_table.h"

namespace orvessa {

ResultList CreateResults(const ElementTable& elements, bool blackMass, bool& defaulted)
{
    int withIons = 0;
    int enabled = 0;
    for (const auto& e : elements.Items)
        if (!e->Ions.empty()) {
            ++withIons;
            if (e->Enabled())
                ++enabled;
        }
    ResultList results;
    // Only elements with ions are counted, so 3 enabled out of 3 with lines counts as no choice,
    // just as 0 enabled does.
    defaulted = blackMass && (enabled == 0 || enabled == withIons);
    if (defaulted) {
        for (const BlackMassRow& row : kBlackMassTable)
            for (const auto& e : elements.Items)
                if (e->Symbol() == row.Symbol && !e->Ions.empty())
                    results.push_back(std::make_unique<ElementResult>(e.get()));
    } else {
        for (const auto& e : elements.Items)
            if (e->Enabled())
                results.push_back(std::make_unique<ElementResult>(e.get()));
    }
    // An element with stages above II only has nothing to test.
    for (size_t i = results.size(); i-- > 0;)
        if (results[i]->Ions.empty())
            results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
    return results;
}

}  // namespace orvessa
